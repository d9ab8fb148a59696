// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>

namespace vantrel::cli {

// The help of "export-audio"; in the text program too, which does not link
// the export.
QString exportAudioCommandUsage();

// "vantrel-cli export-audio ...": text to a sound file with optional spoken
// answers. Returns the exit status.
int runExportAudioCommand(const QStringList &args, std::FILE *in, std::FILE *err);

} // namespace vantrel::cli

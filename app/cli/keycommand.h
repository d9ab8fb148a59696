// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <cstdio>

namespace vantrel::cli {

// `vantrel-cli key [--speed=30|60|75] [--frequency=HZ] [--wav=FILE|-] [TEXT]`.
// `args` are the words after "key". Needs a QCoreApplication (the sound
// device and the waits between symbols run on its event loop). Returns the
// exit status.
int runKeyCommand(const QStringList &args, std::FILE *in, std::FILE *out, std::FILE *err);
// The usage lines of the key command for --help.
QString keyCommandUsage();

} // namespace vantrel::cli

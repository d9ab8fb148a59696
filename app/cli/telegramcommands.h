// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <cstdio>

namespace vantrel::cli {

// `vantrel-cli key --telegraph ...`: `args` are the words after "key", the
// --telegraph switch among them. Plays on the sound device unless --wav is
// given, so it runs in the sound program. Returns the exit status.
int runTelegraphKeyCommand(const QStringList &args, std::FILE *in, std::FILE *out, std::FILE *err);
// `vantrel-cli telegraph cards [--top=N]`: `args` are the words after
// "cards". Text only: it needs no application object.
int runTelegraphCardsCommand(const QStringList &args, std::FILE *out, std::FILE *err);
// The usage lines of `telegraph cards` for --help.
QString telegraphCardsUsage();

} // namespace vantrel::cli

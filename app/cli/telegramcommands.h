#pragma once

#include <QStringList>
#include <cstdio>

namespace vantrel::cli {

// `vantrel-cli key --telegraph ...`: `args` are the words after "key", the
// --telegraph switch among them. Returns the exit status.
int runTelegraphKeyCommand(const QStringList &args, std::FILE *in, std::FILE *out, std::FILE *err);
// `vantrel-cli telegraph cards [--top=N]`: `args` are the words after "cards".
int runTelegraphCardsCommand(const QStringList &args, std::FILE *out, std::FILE *err);
// Their usage lines for --help.
const char *telegramCommandsUsage();

} // namespace vantrel::cli

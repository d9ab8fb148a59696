// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <cstdio>

namespace vantrel::cli {

// `vantrel-cli decode-keying [--wpm=HINT] [--report]`: key-down/key-up times
// on `in`, one mark a line, read as Morse text. `args` are the words after
// "decode-keying". Needs no QCoreApplication. Returns the exit status.
int runDecodeKeyingCommand(const QStringList &args, std::FILE *in, std::FILE *out, std::FILE *err);
// Its usage lines for --help.
QString decodeKeyingCommandUsage();

} // namespace vantrel::cli

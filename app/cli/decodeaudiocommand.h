// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <cstdio>

namespace vantrel::cli {

// `vantrel-cli decode-audio [--pitch=HZ] [--report] FILE|-`: Morse code
// read from the sound of a WAV file, or of standard input (`in`) as it
// streams. `args` are the words after "decode-audio". Needs no
// QCoreApplication. Returns the exit status.
int runDecodeAudioCommand(const QStringList &args, std::FILE *in, std::FILE *out, std::FILE *err);
// Its usage lines for --help.
QString decodeAudioCommandUsage();

} // namespace vantrel::cli

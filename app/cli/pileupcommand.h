// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>

namespace vantrel::cli {

// `vantrel-cli pileup --stations=N [--seed=S] [--wpm=W] [--snr=DB]
// [--wav=FILE|-]`: the answer of N stations to one CQ, played or written as
// a WAV, and what each sent as one JSON object. Needs a QCoreApplication.
int runPileupCommand(const QStringList &args, std::FILE *out, std::FILE *err);
// Its usage lines, for --help (in the text program too).
QString pileupCommandUsage();

} // namespace vantrel::cli

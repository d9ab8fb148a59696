// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#include <cstdio>

namespace vantrel::cli {

// `vantrel-cli callsigns --count=N [--seed=S] [--china]`: N call signs, one
// a line.
int runCallsignsCommand(const QStringList &args, std::FILE *out, std::FILE *err);
const char *callsignsCommandUsage();

} // namespace vantrel::cli

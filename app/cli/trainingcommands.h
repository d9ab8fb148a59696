// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#include <cstdio>

// The training commands of vantrel-cli: scoring a copy, the Koch course's
// lessons, drill texts, and keying at a speed in words per minute.
namespace vantrel::cli {

// `vantrel-cli score SENT COPIED`, or the two texts as the first two lines of
// standard input. Prints one JSON object.
int runScoreCommand(const QStringList &args, std::FILE *in, std::FILE *out, std::FILE *err);
// `vantrel-cli koch --lesson=N`: the lesson's characters in course order.
int runKochCommand(const QStringList &args, std::FILE *out, std::FILE *err);
// `vantrel-cli drill --lesson=N|--chars=SET|--material=NAME [--groups=K]
// [--group-length=L] [--seed=S]`: a drill text.
int runDrillCommand(const QStringList &args, std::FILE *out, std::FILE *err);

// Whether the words after "key" ask for keying by words per minute.
bool isWpmKeyCommand(const QStringList &args);
// `vantrel-cli key --wpm=C [--effective-wpm=S] [--frequency=HZ] [--wav=FILE]
// [TEXT]`.
int runWpmKeyCommand(const QStringList &args, std::FILE *in, std::FILE *out, std::FILE *err);

// The usage lines of each command for --help.
const char *scoreCommandUsage();
const char *kochCommandUsage();
const char *drillCommandUsage();

} // namespace vantrel::cli

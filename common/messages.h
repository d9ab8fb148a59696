// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Messages that more than one operation or program shows, each worded once.
namespace vantrel {

// A data file the program looks for beside itself is not there:
// "软件所在文件夹不存在文件： NAME ，请重新下载软件！".
QString missingDataFileMessage(const QString &fileName);

// A file the user named is not there, or is no regular file (a folder, a
// device, a pipe). Names the file as the user gave it; downloading the program
// again would not help.
QString missingFileMessage(const QString &path);

// A file exists but cannot be read; `name` as the user knows it.
QString unreadableFileMessage(const QString &name);

// The text or table of an operation does not fit in the memory available.
QString outOfMemoryMessage();

// A typed tone frequency outside kLowestToneHz..kHighestToneHz (tonerange.h)
// or not a number.
QString toneRangeMessage();

} // namespace vantrel

// SPDX-License-Identifier: GPL-3.0-or-later
#include "messages.h"

#include "tonerange.h"

namespace vantrel {

// Returns fixed Chinese sentences, with the caller's file name or path put in where one is needed.
// The tone message takes its limits from the shared constants, so changing a limit changes the
// text too.
QString missingDataFileMessage(const QString &fileName)
{
    return QStringLiteral("软件所在文件夹不存在文件： %1 ，请重新下载软件！").arg(fileName);
}

QString missingFileMessage(const QString &path)
{
    return QStringLiteral("找不到文件： %1 （不存在，或不是普通文件），请检查文件名！").arg(path);
}

QString unreadableFileMessage(const QString &name)
{
    return QStringLiteral("无法读取文件： %1 ，请检查文件是否可读！").arg(name);
}

QString outOfMemoryMessage()
{
    return QStringLiteral("文字或码表太大，可用内存不足，请缩短后再试！");
}

QString toneRangeMessage()
{
    return QStringLiteral("频率必须是 %1 到 %2 之间的数字（单位：赫兹），请重新输入！")
        .arg(kLowestToneHz)
        .arg(kHighestToneHz);
}

} // namespace vantrel

// SPDX-License-Identifier: GPL-3.0-or-later
#include "codetable.h"

#include "datafile.h"

namespace vantrel::telegram {

namespace {

// Turns the text of a code table into two hashes, character to code and code to character. load()
// reads the file and joins its lines, and fromText() scans the result once from left to right,
// using the digit helpers to decide where an entry stands. A failed load returns an empty table
// that carries only the error.
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool fourDigitsAt(QStringView text, qsizetype at)
{
    // The caller passes the position just after a character, which at the end of the text equals
    // its size.
    if (at + 4 > text.size())
        return false;
    for (qsizetype i = at; i < at + 4; ++i) {
        if (!isAsciiDigit(text.at(i)))
            return false;
    }
    return true;
}

} // namespace

QString CodeTable::defaultPath()
{
    return dataFilePath(QStringLiteral("千字码.txt"));
}

CodeTable CodeTable::load(const QString &path)
{
    if (!dataFileExists(path)) {
        CodeTable table;
        table.m_error = QStringLiteral("找不到电码表文件：%1").arg(path);
        return table;
    }
    const AnsiLines read = readAnsiLines(path);
    if (!read.ok) {
        CodeTable table;
        table.m_error = read.error;
        return table;
    }
    // Entries may run across line breaks, so the lines are joined first.
    return fromText(read.lines.join(QString()));
}

CodeTable CodeTable::fromText(QStringView text)
{
    CodeTable table;
    table.m_codeOf.reserve(text.size() / 5 + 1);
    table.m_characterOf.reserve(text.size() / 5 + 1);
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        const qsizetype width =
            c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        // A digit never serves as an entry's character, so a stray digit after a code is passed
        // over: "A00012B0003" gives A and B, and the 2 is skipped.
        if (isAsciiDigit(c) || !fourDigitsAt(text, i + width)) {
            i += width;
            continue;
        }
        const QString character = text.sliced(i, width).toString();
        const QString code = text.sliced(i + width, 4).toString();
        if (!table.m_codeOf.contains(character))
            table.m_codeOf.insert(character, code);
        // Checked apart from the character: "A0001A0002" keeps 0001 as A's code, yet 0002 still
        // leads back to A.
        if (!table.m_characterOf.contains(code))
            table.m_characterOf.insert(code, character);
        i += width + 4;
    }
    return table;
}

QStringList splitCharacters(QStringView text)
{
    QStringList characters;
    characters.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate without its partner is taken as one character of width 1, so the loop moves
        // on with broken text too.
        const qsizetype width =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        characters << text.sliced(i, width).toString();
        i += width;
    }
    return characters;
}

} // namespace vantrel::telegram

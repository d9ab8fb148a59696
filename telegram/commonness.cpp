// SPDX-License-Identifier: GPL-3.0-or-later
#include "commonness.h"

#include "datafile.h"

namespace vantrel::telegram {

// Reads the character frequency list and picks decks from it. load() fetches the lines and
// fromLines() checks them, keeping file order as the order of commonness; nothing is sorted by the
// frequency field. mostCommonCoded() then walks that order and takes the characters the code table
// knows.
QString Commonness::defaultPath()
{
    return dataFilePath(QStringLiteral("字频.txt"));
}

Commonness Commonness::load(const QString &path)
{
    Commonness result;
    if (!dataFileExists(path)) {
        result.m_error = QStringLiteral("找不到字频文件：%1").arg(path);
        return result;
    }
    const AnsiLines read = readAnsiLines(path);
    if (!read.ok) {
        result.m_error = read.error;
        return result;
    }
    result = fromLines(read.lines);
    return result;
}

Commonness Commonness::fromLines(const QStringList &lines)
{
    Commonness result;
    result.m_characters.reserve(lines.size());
    for (const QString &line : lines) {
        // Empty fields are kept by the split, so a line that ends in a tab still has three fields
        // and gets grade 0.
        const QStringList fields = line.split(u'\t');
        if (fields.size() != 3 || splitCharacters(fields.at(0)).size() != 1)
            continue;
        bool frequencyOk = false;
        const int frequency = fields.at(1).toInt(&frequencyOk);
        bool gradeOk = fields.at(2).isEmpty();
        const int grade = gradeOk ? 0 : fields.at(2).toInt(&gradeOk);
        if (!frequencyOk || frequency < 1 || frequency > 5 || !gradeOk || grade < 0 || grade > 6)
            continue;
        if (result.m_rank.contains(fields.at(0)))
            continue;
        // The size before the append is the index the character is about to get, so ranks have no
        // gaps where lines were skipped.
        result.m_rank.insert(fields.at(0), result.m_characters.size());
        result.m_characters.append(CommonCharacter{fields.at(0), frequency, grade});
    }
    return result;
}

QList<CommonCharacter> Commonness::mostCommonCoded(const CodeTable &table, qsizetype count) const
{
    QList<CommonCharacter> chosen;
    for (const CommonCharacter &c : m_characters) {
        // Tested before each append, so a count of zero or less gives an empty list.
        if (chosen.size() >= count)
            break;
        if (table.contains(c.character))
            chosen.append(c);
    }
    return chosen;
}

} // namespace vantrel::telegram

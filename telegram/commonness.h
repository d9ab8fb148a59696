// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "codetable.h"

#include <QHash>
#include <QList>
#include <QString>

// How common Chinese characters are, from the Unicode Han database's
// kFrequency (1 = most common .. 5) and kGradeLevel (school grade 1..6).
namespace vantrel::telegram {

struct CommonCharacter {
    QString character;
    int frequency = 5; // 1 most common .. 5
    int grade = 0; // 1..6, 0 when the character is not taught in a grade
};

class Commonness {
public:
    // Reads the GBK file ("字频.txt" beside the executable unless a path is
    // given): one character a line, most common first, as
    // character TAB frequency TAB grade (grade may be empty). ok() is false
    // with a message when it is missing or unreadable; malformed lines are
    // skipped, so a damaged file still gives what it can.
    static Commonness load(const QString &path = defaultPath());
    static Commonness fromLines(const QStringList &lines);
    static QString defaultPath();

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    // Most common first.
    const QList<CommonCharacter> &characters() const { return m_characters; }
    // 0 for the most common; -1 when the character is not listed.
    qsizetype rankOf(const QString &character) const { return m_rank.value(character, -1); }

    // The first `count` characters (most common first) that the code table
    // holds: the deck of the code cards and the pool of random drills.
    QList<CommonCharacter> mostCommonCoded(const CodeTable &table, qsizetype count) const;

private:
    QList<CommonCharacter> m_characters;
    QHash<QString, qsizetype> m_rank;
    QString m_error;
};

} // namespace vantrel::telegram

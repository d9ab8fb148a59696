// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The Chinese telegraph code table as an index both ways, for drills that
// look up thousands of characters per session (the translator window keeps
// its own read-on-every-call lookup).
namespace vantrel::telegram {

class CodeTable {
public:
    // Reads the GBK table file ("千字码.txt" beside the executable unless a
    // path is given). ok() is false, with a message in error(), when the file
    // is missing or unreadable; the table is then empty.
    static CodeTable load(const QString &path = defaultPath());
    // Parses table text already in memory: a run of entries, each one
    // character (a surrogate pair counts as one) immediately followed by four
    // ASCII digits. Anything that does not form an entry is skipped; a
    // character or code listed twice keeps its first entry, as the
    // translator's first-occurrence search does.
    static CodeTable fromText(QStringView text);
    static QString defaultPath();

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    qsizetype size() const { return m_codeOf.size(); }
    bool isEmpty() const { return m_codeOf.isEmpty(); }

    // Empty when the table does not hold it.
    QString codeOf(const QString &character) const { return m_codeOf.value(character); }
    QString characterOf(const QString &code) const { return m_characterOf.value(code); }
    bool contains(const QString &character) const { return m_codeOf.contains(character); }

private:
    QHash<QString, QString> m_codeOf;
    QHash<QString, QString> m_characterOf;
    QString m_error;
};

// The characters of a text, a surrogate pair kept together, in order.
QStringList splitCharacters(QStringView text);

} // namespace vantrel::telegram

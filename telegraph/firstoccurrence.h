// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QStringView>

#include <vector>

namespace qzm {

// Codes of any length but four, all found in one pass: an Aho-Corasick
// automaton over the reversed codes reads the reversed table once.
class ManyCodeFinder {
public:
    // Registers the code input[start, end), 0 < end - start, and returns its
    // ticket. Codes arrive in input order.
    int add(QStringView input, qsizetype start, qsizetype end);
    void run(QStringView table);
    // The code's first position in the table (from 0), or -1.
    qsizetype firstPosition(int ticket) const;

private:
    static quint64 key(int node, char16_t unit) { return quint64(node) << 16 | unit; }
    int child(int node, char16_t unit) const { return m_children.value(key(node, unit), -1); }
    int childOrNew(int node, char16_t unit);
    std::vector<int> byDepth() const;

    // Node 0 is the root.
    std::vector<int> m_parent{-1};
    std::vector<char16_t> m_unit{0};
    std::vector<qsizetype> m_depth{0};
    QHash<quint64, int> m_children;
    std::vector<int> m_fail;
    std::vector<qsizetype> m_lastEnd;
    qsizetype m_tableSize = 0;
    std::vector<int> m_path;
    qsizetype m_pathEnd = -1;
};

// Where many texts first occur in one long table text, all found in a single
// pass over the table, with memory that grows with the texts looked for and
// not with the table: a table of hundreds of megabytes gets no index of its
// own. The answers are exactly those of one plain search per text from the
// start of the table.
//
// The texts are the codes of a code list: pieces of one input that each run to
// a space, so that codes ending at the same space are suffixes of one another.
class FirstOccurrenceSearch {
public:
    // Registers input[start, end) and returns its ticket. Codes arrive in
    // input order.
    int add(QStringView input, qsizetype start, qsizetype end);

    // Searches the table for every registered code.
    void run(QStringView table);

    // The code's first position in the table (from 0), or -1. The empty code
    // and codes longer than the table are never found.
    qsizetype firstPosition(int ticket) const;

private:
    enum class Kind : quint8 { Never, FourUnits, Other };
    struct Ticket {
        Kind kind;
        qsizetype key; // the packed code, or the finder's ticket
    };

    std::vector<Ticket> m_tickets;
    // Four units, the usual code, packed into one number -> first position
    // (-1 until found). Holds only the input's codes.
    QHash<quint64, qsizetype> m_fourUnitFirst;
    ManyCodeFinder m_finder;
    bool m_finderUsed = false;
};

} // namespace qzm

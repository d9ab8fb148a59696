// SPDX-License-Identifier: GPL-3.0-or-later
#include "firstoccurrence.h"

#include <algorithm>

namespace qzm {

// The codes go reversed into a trie, which becomes an Aho-Corasick automaton
// that reads the reversed table once; the last place where a reversed code
// ends in the reversed table is the first place where the code starts in the
// table. Codes that end at the same space are suffixes of one another, so they
// share one path of the trie: the trie never outgrows the input, even when a
// long run without spaces yields many long codes.
int ManyCodeFinder::add(QStringView input, qsizetype start, qsizetype end)
{
    if (end != m_pathEnd) {
        m_pathEnd = end;
        m_path.assign(1, 0);
    }
    const qsizetype depth = end - start;
    while (qsizetype(m_path.size()) <= depth) {
        const qsizetype reached = qsizetype(m_path.size()) - 1;
        m_path.push_back(childOrNew(m_path.back(), input.at(end - 1 - reached).unicode()));
    }
    return m_path[depth];
}

void ManyCodeFinder::run(QStringView table)
{
    m_tableSize = table.size();
    const std::vector<int> order = byDepth();
    m_fail.assign(m_parent.size(), 0);
    for (int v : order) {
        const int u = m_parent[v];
        if (u <= 0)
            continue;
        int f = m_fail[u];
        for (;;) {
            const int g = child(f, m_unit[v]);
            if (g >= 0) {
                m_fail[v] = g;
                break;
            }
            if (f == 0)
                break;
            f = m_fail[f];
        }
    }

    m_lastEnd.assign(m_parent.size(), -1);
    int state = 0;
    for (qsizetype i = 0; i < m_tableSize; ++i) {
        const char16_t c = table.at(m_tableSize - 1 - i).unicode();
        for (;;) {
            const int g = child(state, c);
            if (g >= 0) {
                state = g;
                break;
            }
            if (state == 0)
                break;
            state = m_fail[state];
        }
        m_lastEnd[state] = i;
    }
    // Whatever ends at a position, so does each shorter suffix of it on the
    // failure chain.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const int f = m_fail[*it];
        if (m_lastEnd[*it] > m_lastEnd[f])
            m_lastEnd[f] = m_lastEnd[*it];
    }
}

qsizetype ManyCodeFinder::firstPosition(int ticket) const
{
    const qsizetype end = m_lastEnd[ticket];
    return end < 0 ? -1 : m_tableSize - 1 - end;
}

int ManyCodeFinder::childOrNew(int node, char16_t unit)
{
    auto it = m_children.find(key(node, unit));
    if (it != m_children.end())
        return it.value();
    const int created = int(m_parent.size());
    m_parent.push_back(node);
    m_unit.push_back(unit);
    m_depth.push_back(m_depth[node] + 1);
    m_children.insert(key(node, unit), created);
    return created;
}

// Every node but the root, shallow before deep (a counting sort).
std::vector<int> ManyCodeFinder::byDepth() const
{
    qsizetype maxDepth = 0;
    for (qsizetype d : m_depth)
        maxDepth = std::max(maxDepth, d);
    std::vector<qsizetype> slot(maxDepth + 2, 0);
    for (qsizetype d : m_depth)
        ++slot[d + 1];
    for (qsizetype d = 1; d < qsizetype(slot.size()); ++d)
        slot[d] += slot[d - 1];
    std::vector<int> order(m_depth.size());
    for (int v = 0; v < int(m_depth.size()); ++v)
        order[slot[m_depth[v]]++] = v;
    order.erase(order.begin()); // the root, the only node of depth 0
    return order;
}

namespace {

// A cheap filter in front of the hash: most windows of a table are not among
// the input's codes, and one bit per mixed window tells most of them apart.
constexpr int kFilterBits = 16;

std::size_t filterSlot(quint64 packed)
{
    return std::size_t((packed * 0x9E3779B97F4A7C15ULL) >> (64 - kFilterBits));
}

quint64 appendUnit(quint64 packed, QChar unit)
{
    return packed << 16 | unit.unicode();
}

} // namespace

int FirstOccurrenceSearch::add(QStringView input, qsizetype start, qsizetype end)
{
    const qsizetype length = end - start;
    Ticket ticket{Kind::Never, 0};
    if (length == 4) {
        quint64 packed = 0;
        for (qsizetype i = start; i < end; ++i)
            packed = appendUnit(packed, input.at(i));
        m_fourUnitFirst.insert(packed, -1);
        ticket = {Kind::FourUnits, qsizetype(packed)};
    } else if (length > 0) {
        ticket = {Kind::Other, m_finder.add(input, start, end)};
        m_finderUsed = true;
    }
    m_tickets.push_back(ticket);
    return int(m_tickets.size()) - 1;
}

void FirstOccurrenceSearch::run(QStringView table)
{
    if (!m_fourUnitFirst.isEmpty()) {
        std::vector<bool> maybe(std::size_t(1) << kFilterBits);
        for (auto it = m_fourUnitFirst.cbegin(); it != m_fourUnitFirst.cend(); ++it)
            maybe[filterSlot(it.key())] = true;
        // The search stops once every code has been found, which for a few
        // codes is usually early in the table.
        qsizetype left = m_fourUnitFirst.size();
        quint64 window = 0;
        for (qsizetype i = 0; i < table.size() && left > 0; ++i) {
            window = appendUnit(window, table.at(i));
            if (i < 3 || !maybe[filterSlot(window)])
                continue;
            const auto it = m_fourUnitFirst.find(window);
            if (it != m_fourUnitFirst.end() && *it < 0) {
                *it = i - 3;
                --left;
            }
        }
    }
    if (m_finderUsed)
        m_finder.run(table);
}

qsizetype FirstOccurrenceSearch::firstPosition(int ticket) const
{
    const Ticket &t = m_tickets[std::size_t(ticket)];
    switch (t.kind) {
    case Kind::FourUnits: return m_fourUnitFirst.value(quint64(t.key), -1);
    case Kind::Other: return m_finder.firstPosition(int(t.key));
    case Kind::Never: break;
    }
    return -1;
}

} // namespace qzm

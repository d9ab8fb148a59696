// SPDX-License-Identifier: GPL-3.0-or-later
#include "recognition.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vantrel::recognition {

Answer judge(bool correct, double reactionMs, double quickMs)
{
    if (!correct)
        return Answer::Wrong;
    return reactionMs <= quickMs ? Answer::Fast : Answer::Slow;
}

Scheduler::Scheduler(const QStringList &characters)
{
    for (const QString &c : characters) {
        if (c.isEmpty() || std::any_of(m_entries.cbegin(), m_entries.cend(), [&c](const Entry &e) {
                return e.character == c;
            }))
            continue;
        // All start due, in course order: the newest characters come last
        // in a lesson's list, so they are asked first (the most overdue
        // order reversed).
        m_entries.append(Entry{c, 0, kFirstIntervalMs, m_entries.size()});
    }
}

QString Scheduler::next()
{
    if (m_entries.isEmpty())
        return {};
    // The earliest due wins, due yet or not: the drill never waits.
    const Entry *best = nullptr;
    for (const Entry &e : m_entries) {
        if (m_entries.size() > 1 && e.character == m_last)
            continue;
        if (!best)
            best = &e;
        else if (e.dueMs < best->dueMs || (e.dueMs == best->dueMs && e.order > best->order))
            best = &e;
    }
    m_last = best->character;
    return best->character;
}

void Scheduler::answered(const QString &character, Answer answer, double reactionMs, double nowMs)
{
    const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                 [&character](const Entry &e) { return e.character == character; });
    if (it == m_entries.end())
        return;
    CharacterStats &s = m_stats[character];
    ++s.asked;
    switch (answer) {
    case Answer::Fast:
        ++s.correct;
        s.reactionSumMs += std::max(0.0, reactionMs);
        it->dueMs = nowMs + it->intervalMs;
        it->intervalMs = std::min(kLongestIntervalMs, it->intervalMs * 2);
        break;
    case Answer::Slow:
        ++s.correct;
        s.reactionSumMs += std::max(0.0, reactionMs);
        it->intervalMs = kFirstIntervalMs;
        it->dueMs = nowMs + kSlowIntervalMs;
        break;
    case Answer::Wrong:
        // Ahead of everything merely due; wrong ones among themselves in
        // the order they were missed.
        it->intervalMs = kFirstIntervalMs;
        it->dueMs = nowMs - kWrongPriorityMs;
        break;
    }
}

double Scheduler::dueAt(const QString &character) const
{
    for (const Entry &e : m_entries) {
        if (e.character == character)
            return e.dueMs;
    }
    return std::numeric_limits<double>::quiet_NaN();
}

std::optional<double> toneEndTime(const QList<PlayedAt> &reports, qint64 toneEndSample, int sampleRate)
{
    if (reports.isEmpty() || sampleRate <= 0)
        return std::nullopt;
    // A count taken while the tone played places its end exactly: the
    // latest such one has the least of the engine's buffering between its
    // count and the moment it stands for. A count at or past the end may
    // have been held there (a player does not count beyond its piece) and
    // says only that the tone had ended by then; nor does one of nothing
    // say when it began. They serve only when there is no other, and then
    // the nearest to the end.
    const PlayedAt *best = nullptr;
    for (const PlayedAt &r : reports) {
        if (r.playedSamples > 0 && r.playedSamples < toneEndSample && (!best || r.atMs > best->atMs))
            best = &r;
    }
    if (!best) {
        best = &reports.first();
        for (const PlayedAt &r : reports) {
            if (std::llabs(r.playedSamples - toneEndSample) < std::llabs(best->playedSamples - toneEndSample))
                best = &r;
        }
    }
    return best->atMs + double(toneEndSample - best->playedSamples) * 1000.0 / sampleRate;
}

} // namespace vantrel::recognition

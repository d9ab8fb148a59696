// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

// Instant recognition: one character at a time, answered by pressing its
// key. What matters is how soon after the sound the key comes, so that a
// character is known by its sound and not worked out from dots and dashes.
namespace vantrel::recognition {

// How an answer went, as the scheduler weighs it.
enum class Answer {
    Fast, // right, within the quick limit
    Slow, // right, but after the quick limit
    Wrong,
};

// A reaction above this (ms after the end of the tone) counts as slow.
inline constexpr double kQuickReactionMs = 800;

Answer judge(bool correct, double reactionMs, double quickMs = kQuickReactionMs);

// What has been seen of one character.
struct CharacterStats {
    int asked = 0;
    int correct = 0;
    double reactionSumMs = 0; // over the right answers
    double meanReactionMs() const { return correct > 0 ? reactionSumMs / correct : 0; }
};

// Picks the next character to play. Every character has a time at which it
// is due again: a fast answer puts it off longer each time, a slow one
// brings it back soon, a wrong one at once (after one other character, so
// that the answer is not simply the last sound again). Among the due ones
// the most overdue comes first; when none is due, the one due soonest, so
// the drill never waits. Time is given by the caller (ms on any clock), so
// the order can be checked without waiting.
class Scheduler {
public:
    explicit Scheduler(const QStringList &characters);

    // Intervals before a character comes back, in ms.
    static constexpr double kFirstIntervalMs = 8000;
    static constexpr double kSlowIntervalMs = 3000;
    static constexpr double kLongestIntervalMs = 120000;
    // How far ahead of the clock a wrong answer puts its character: more
    // than any wait, so it is never behind a character merely due.
    static constexpr double kWrongPriorityMs = 1e9;

    // The character to play next; empty when there are none.
    QString next();
    // Records the answer to the character last given by next().
    void answered(const QString &character, Answer answer, double reactionMs, double nowMs);

    const QMap<QString, CharacterStats> &stats() const { return m_stats; }
    double dueAt(const QString &character) const;

private:
    struct Entry {
        QString character;
        double dueMs = 0;
        double intervalMs = kFirstIntervalMs;
        qsizetype order = 0; // course order, for ties
    };
    QList<Entry> m_entries;
    QMap<QString, CharacterStats> m_stats;
    QString m_last;
};

// When the tone ended, in the time of the key events, from what the sound
// engine reported: moments (event time, samples played by then) seen while
// it played. The latest moment inside the tone is carried to the end at the
// sample rate, so the answer is as exact as the engine's count, however
// late the report came; counts held at the end (or at nothing, before the
// start) are used only when there is no other. Nothing when there was no
// report.
struct PlayedAt {
    double atMs = 0;
    qint64 playedSamples = 0;
};
std::optional<double> toneEndTime(const QList<PlayedAt> &reports, qint64 toneEndSample, int sampleRate);

} // namespace vantrel::recognition

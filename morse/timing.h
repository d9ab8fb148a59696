// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "alphabet.h"
#include "samplerate.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <vector>

// Morse timing by words per minute (PARIS, 50 dot units a word) with
// Farnsworth spacing, and the keying of signs into tones at exact sample
// positions.
namespace vantrel::morse {

inline constexpr double kMinCharacterWpm = 5;
inline constexpr double kMaxCharacterWpm = 60;
inline constexpr double kMinEffectiveWpm = 2;

// The character speed sets the elements and the gaps inside a character; the
// effective speed, at most the character speed, stretches the gaps between
// characters and words so that the text as a whole goes at that speed.
struct Speed {
    double characterWpm = 20;
    double effectiveWpm = 20;
};

// Lengths in milliseconds.
struct ElementTimes {
    double dotMs = 0;
    double dashMs = 0;
    double elementGapMs = 0;
    double characterGapMs = 0;
    double wordGapMs = 0;
};

// dot = 1200 / c ms; dash three dots; one dot between elements. With the
// effective speed s below c the ARRL formula spreads the rest of the time:
// ta = (60c - 37.2s) / (c s) seconds, character gap 3 ta / 19, word gap
// 7 ta / 19; at s = c these are exactly three and seven dots. An effective
// speed above the character speed (or not above zero) counts as the
// character speed. The character speed must be above zero.
ElementTimes elementTimes(const Speed &speed);

// Characters per minute for a speed in words per minute (five characters a
// word), the figure shown beside WPM as 字/分.
constexpr double charactersPerMinute(double wpm)
{
    return 5 * wpm;
}

// One tone of a plan: samples [start, end) from the plan's start, and the
// index of the item it keys.
struct PlannedTone {
    qint64 start = 0;
    qint64 end = 0;
    qsizetype item = 0;
};

// A keyed message. Every boundary is rounded from the exact time once, so
// lengths never drift however long the message: each element and gap is
// within one sample of its exact length.
struct KeyingPlan {
    int sampleRate = kSampleRate;
    std::vector<PlannedTone> tones;
    // For each item, where it has been heard in full: the end of its last
    // tone; for an item without tones, the end of the gap before the next
    // item (or of the tones so far, at the end).
    std::vector<qint64> itemEnds;
    // Up to the end of the last tone; a caller wanting a tail adds it.
    qint64 length = 0;
};

// What a plan keys: a code in '.' and '-' (empty: no tone, only the gap),
// then a gap before the next item.
struct PlanItem {
    QString code;
    double gapAfterMs = 0;
};

// The items' tones with the given element lengths; the gap after the last
// item is not part of the plan. Any other character in a code counts as a
// dot. Negative lengths count as zero.
KeyingPlan planItems(const QList<PlanItem> &items, double dotMs, double dashMs, double elementGapMs,
                     int sampleRate = kSampleRate);

// Plans items one at a time, with exactly the sample positions planItems()
// gives for all of them at once, so that a long message can be keyed a part
// at a time: take the tones planned so far with takeTones() and key them
// while the rest is still text.
class PlanBuilder {
public:
    // Without `keepItemEnds` the builder keeps nothing per item, so its
    // memory stays flat however many items pass through it.
    PlanBuilder(double dotMs, double dashMs, double elementGapMs, int sampleRate = kSampleRate,
                bool keepItemEnds = true);

    void reserveItems(qsizetype count)
    {
        if (m_keepItemEnds)
            m_plan.itemEnds.reserve(size_t(count));
    }
    void add(const PlanItem &item);
    // The tones planned since the last call, in order; they leave the builder.
    std::vector<PlannedTone> takeTones();
    // The plan so far: up to the end of its last tone.
    qint64 length() const;
    // The whole plan (the tones not yet taken, and the item ends if kept).
    KeyingPlan finish();

private:
    qint64 at(double ms) const;

    double m_dotMs;
    double m_dashMs;
    double m_elementGapMs;
    double m_samplesPerMs;
    bool m_keepItemEnds;
    KeyingPlan m_plan;
    qsizetype m_items = 0;
    double m_now = 0; // exact time where the next element may start
    double m_lastToneEnd = 0; // exact end of the last tone keyed
    bool m_any = false;
    // Items without tones wait for the next tone to learn where they end.
    qsizetype m_waiting = 0;
};

// The keying of tokens fed one at a time, as planTokens() keys them all:
// the gap after a sign depends on what follows it, so each sign waits in
// here until the next keyed sign (or the end) settles it.
class TokenPlanner {
public:
    TokenPlanner(const Speed &speed, int sampleRate = kSampleRate, bool keepItemEnds = true);

    void add(const Token &token);
    // No more tokens: the last sign goes to the builder.
    void finish();
    PlanBuilder &builder() { return m_builder; }

private:
    void flush(double gapAfterMs);

    ElementTimes m_times;
    PlanBuilder m_builder;
    QString m_pendingCode; // the last sign, not yet planned
    bool m_pending = false;
    qsizetype m_emptyAfterPending = 0; // tokens without code after it
    bool m_breakSince = false;
};

// The tokens of tokenize() at a speed: the character gap between signs, the
// word gap at a word break. A token with no code keys nothing and adds no
// gap. One plan item per token, so plan.itemEnds[i] belongs to tokens[i].
KeyingPlan planTokens(const QList<Token> &tokens, const Speed &speed, int sampleRate = kSampleRate);

} // namespace vantrel::morse

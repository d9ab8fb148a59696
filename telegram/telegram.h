// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "codetable.h"

#include "timing.h"

#include <QList>
#include <QString>

// Chinese text keyed as a telegram: one four-digit group per character,
// digits in the short telegraph codes by default, a wider gap between groups.
namespace vantrel::telegram {

struct TelegramGroup {
    QString character;
    QString code; // empty: the table has no code for the character, so it is not keyed
    bool keyed() const { return !code.isEmpty(); }
};

// One group per character of the text, in order; white space is dropped.
// Characters the table lacks stay in the list with an empty code, so a drill
// can show them as skipped instead of losing them silently.
QList<TelegramGroup> encodeTelegram(QStringView text, const CodeTable &table);

// How a character without a code is shown among the groups.
QString skippedMark(const QString &character);

// The groups as a telegram clerk writes them: codes separated by spaces,
// characters without a code as skippedMark().
QString groupsText(const QList<TelegramGroup> &groups);

// The characters of the groups that were keyed, in order.
QString keyedCharacters(const QList<TelegramGroup> &groups);

inline constexpr int kMinGroupGapDots = 3;
inline constexpr int kMaxGroupGapDots = 7;
inline constexpr int kDefaultGroupGapDots = 5;

struct TelegramKeying {
    morse::Speed speed;
    bool shortDigits = true;
    int groupGapDots = kDefaultGroupGapDots; // held to kMin..kMaxGroupGapDots
};

// A digit's code: the telegraph's short form (0 -, 1 .-, 2 ..-, 8 -.., 9 -.)
// or the five-element one. Empty for anything else.
QString digitCode(QChar digit, bool shortDigits);

// The keyed groups as tones: one plan item per digit, so item 4 g + d is
// digit d of the g-th keyed group (groups without a code are left out). One
// dot between elements, the character gap between digits and groupGapDots
// between groups; with an effective speed below the character speed both
// gaps are stretched by the same factor as the training center's gaps.
morse::KeyingPlan planTelegram(const QList<TelegramGroup> &groups, const TelegramKeying &keying,
                               int sampleRate = kSampleRate);

// The groups' keying fed one group at a time, with the positions
// planTelegram() gives them all at once (see morse::PlanBuilder).
class TelegramPlanner {
public:
    explicit TelegramPlanner(const TelegramKeying &keying, int sampleRate = kSampleRate,
                             bool keepItemEnds = true);

    // A group the table has no code for keys nothing.
    void add(const TelegramGroup &group);
    morse::PlanBuilder &builder() { return m_builder; }

private:
    TelegramKeying m_keying;
    morse::ElementTimes m_times;
    double m_groupGapMs;
    morse::PlanBuilder m_builder;
};

// The pause between two groups at the keying's speed and group gap.
double groupGapMs(const TelegramKeying &keying);

// Groups per minute (组/分) for an average group of the chosen digit codes
// (every digit equally likely), its gaps included.
double groupsPerMinute(const TelegramKeying &keying);

} // namespace vantrel::telegram

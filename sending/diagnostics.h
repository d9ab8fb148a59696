// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "decoder.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace vantrel::sending {

// Timing faults a learner makes, with their limits in dots of the local
// speed (see diagnose()).
enum class Fault {
    DotLong, // a dot longer than 1.3
    DotShort, // a dot shorter than 0.7
    DashShort, // a dash shorter than 2.6
    DashLong, // a dash longer than 4
    ElementGapLong, // a space inside a character longer than 1.6
    CharacterGapShort, // a space between characters shorter than 2.5
    WordGapShort, // a space between words shorter than 6
    SpeedUnsteady, // the dot of the characters varies by more than 20 %
};
inline constexpr int kFaultCount = 8;

// The name a fault has in reports: "dot_long", "char_gap_short"...
QString faultName(Fault fault);

struct FaultReport {
    int count = 0;
    // Indexes into the decoder's characters, once each, in order.
    QList<qsizetype> characters;
    // The mean of the offending lengths in dots; for SpeedUnsteady the
    // coefficient of variation of the characters' dots.
    double mean = 0;
};

struct Diagnostics {
    int marks = 0;
    // The dot of the message as a whole: the median of what each mark and
    // each space inside a character says the dot is.
    double unitMs = 0;
    double wpm = 0;
    double dotMs = 0, dashMs = 0; // mean lengths
    double dotUnits = 0, dashUnits = 0; // mean lengths in local dots
    double dotSpread = 0, dashSpread = 0; // their coefficients of variation
    double dashDotRatio = 0; // mean dash over mean dot
    double elementGapUnits = 0, characterGapUnits = 0, wordGapUnits = 0;
    double unitVariation = 0; // coefficient of variation of the characters' dots
    int timedParts = 0; // marks and spaces looked at
    int faultyParts = 0; // of those, the ones with a fault
    std::array<FaultReport, kFaultCount> faults{};

    const FaultReport &fault(Fault f) const { return faults[std::size_t(f)]; }
    // Share of marks and spaces within their limits, 0..100; 0 with no marks.
    int score() const;
};

// Measures a decoded message. Each mark and space is measured against the
// local dot, taken from the character and its neighbours (four on each
// side), so a sender who drifts slowly is not faulted for it, while a dash
// that is always short still is. Speed steadiness compares the characters'
// own dots (keyed time over length in dots).
Diagnostics diagnose(const std::vector<ReadMark> &marks, const std::vector<ReadCharacter> &characters);

// The diagnostics as short sentences for a learner in Chinese, faults first,
// most frequent first; "where" names the characters by their text.
QStringList describe(const Diagnostics &diagnostics, const std::vector<ReadCharacter> &characters);

} // namespace vantrel::sending

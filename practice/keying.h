// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "timing.h"
#include "tonerange.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace vantrel::practice {

// What shapes a run's sound. The practice window owns and sets these; the
// sender only reads them.
struct KeyingTimes {
    qint16 FrequencyHz = 0; // pitch of every tone
    qint16 DotMs = 0; // a dot tone, and the gap between two elements of a character
    qint16 DashMs = 0; // a dash tone, and the pause after a character
    qint16 WordGapMs = 0; // the pause of a word break
};

// A typed frequency in whole hertz: the text read as a decimal number and
// rounded half away from zero; full-width digits and point count as their
// ASCII forms. Nothing when it does not read as a number or
// falls outside the tone's range.
std::optional<int> readFrequencyHz(const QString &text);

// The three speed presets, named by the figure in their captions: characters
// per minute. A dot of 200, 100 or 80 ms is 6, 12 or 15 words per minute
// (1200 / dot), and at five characters a word exactly 30, 60 or 75 characters
// a minute. Only the dot follows from the figure: the dash and the word gap
// are each preset's own (the fast dash is 200 ms, two and a half dots).
// Returns false for any other figure.
bool speedPreset(int charactersPerMinute, KeyingTimes &times);

// The symbols the sender encodes with.
inline constexpr QChar kDot = QChar(0x00B7); // "·"
inline constexpr QChar kDash = QChar(0x2014); // "—"
inline constexpr QChar kWordBreak = QChar(u'/');

// How one code unit of a code text sounds. The step plays `gapMs` of silence,
// then `soundMs` of tone (when `tone`) or of silence, and then `unit` is shown.
//
// The gap is the one-dot space between two elements of one character. It
// belongs to the second element, ahead of its tone, so that every element is
// shown the moment its own tone ends and no element waits on the silence after
// it: "··" is shown as "·" after the first tone, then a dot of silence and the
// second tone, then the second "·".
struct KeyStep {
    QChar unit;
    int gapMs = 0;
    int soundMs = 0;
    bool tone = false;
    friend bool operator==(const KeyStep &, const KeyStep &) = default;
};

// The keying of a code text, one step per code unit, in order:
//   "·"  tone of DotMs       "—"  tone of DashMs   (a DotMs gap before either
//                                                   when it follows an element)
//   " "  silence of DashMs   "/"  silence of WordGapMs
//   anything else: shown without sound or pause (the letters of a no-code
//   marker; its spaces pause like any space).
// Negative durations count as zero.
QList<KeyStep> keyingSchedule(const QString &code, const KeyingTimes &times);

// Total length of a schedule in milliseconds.
qint64 scheduleMs(const QList<KeyStep> &steps);

// A schedule as tones at sample positions, one plan item per step: item i
// has been heard at the end of step i, its silence included. The plan's
// length ends with its last tone; the schedule's own length is scheduleMs().
vantrel::morse::KeyingPlan keyingPlan(const QList<KeyStep> &steps);

} // namespace vantrel::practice

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marks.h"

#include <QRandomGenerator>
#include <QString>
#include <QStringView>

namespace vantrel::sending {

// How a hand keys: the lengths it gives each element and space, in dots,
// and how much it wanders.
struct HandStyle {
    double dot = 1;
    double dash = 3;
    double elementGap = 1;
    double characterGap = 3;
    double wordGap = 7;
    // Every length is multiplied by a factor drawn evenly from
    // [1 - jitter, 1 + jitter].
    double jitter = 0;
    // The dot goes evenly from (1 - drift) to (1 + drift) times its length
    // at the given speed across the message: the sender slows down as it
    // goes (a negative drift speeds up).
    double drift = 0;
};

// The marks of a text keyed by such a hand at `wpm`, starting at startMs.
// Signs as morse::tokenize() reads them; characters without a code are
// skipped. Used to try the decoder and the diagnostics on keying whose
// every fault is known.
Marks keyByHand(QStringView text, double wpm, const HandStyle &style, QRandomGenerator &random,
                double startMs = 0);

// A text of `words` random words of 1 to 6 signs drawn evenly from the
// whole training alphabet, prosigns included.
QString randomMorseText(int words, QRandomGenerator &random);

// What a faultless reading of a keyed text gives: each sign as the first
// sign with its code (so "<AR>" reads "+"), words split by one space.
QString readBack(QStringView text);

// How much of `sent` a reading got right: 1 - d / n for the edit distance d
// between the two (spaces included, so words run together count) and the
// length n of `sent`, at least 0.
double readingAccuracy(QStringView sent, QStringView read);

} // namespace vantrel::sending

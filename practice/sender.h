// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "keying.h"
#include "keyingoutput.h"
#include "notifier.h"

#include <QString>
#include <QTime>
#include <functional>
#include <random>

// The practice sender: plays Morse code as tones for receiving practice,
// either one message drawn from the practice file or random characters until
// the practice window asks it to stop.
namespace vantrel::practice {

// Uniform values in [0, 1). Every source starts from the same fixed state, so
// each start of the program draws the same sequence.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual double next();

private:
    std::mt19937 m_engine; // default seed, never reseeded
};

// The one source the program's runs share.
RandomSource &processRandom();

// What the sender uses of the practice window, handed in by it.
struct SenderHooks {
    std::function<void(const QString &)> showSymbol; // a keyed symbol, as it is heard
    std::function<void(int ms)> setClockInterval; // 1000 starts the clock, 0 stops it
    std::function<bool()> stopRequested; // a random run stops at its next turn
    std::function<void()> pumpEvents; // run pending events
    std::function<void(int ms)> waitEvents; // wait about ms, running events (null: a nested event loop)
    std::function<QTime()> timeOfDay; // null: the local time
};

// Everything a run needs besides its KeyingTimes.
struct Practice {
    vantrel::Notifier &notifier;
    KeyingOutput &output;
    RandomSource &random;
    SenderHooks hooks;
    QString practiceFile; // empty: "发报.txt" beside the executable
};

// Plays one message drawn from the practice file and returns it as read; the
// empty text when the file is missing (after telling the user).
QString sendFromFile(const KeyingTimes &times, Practice &practice);

// Plays random letters, digits and pauses until a stop is asked for; returns
// every character drawn, pauses as spaces.
QString sendRandom(const KeyingTimes &times, Practice &practice);

// Encodes `message` with the sender's symbols and keys it as it encodes;
// returns how many code units were keyed (0 after the encoder's refusal).
// The clock is not touched.
qint64 keyMessage(const QString &message, const KeyingTimes &times, Practice &practice);

// Encodes a text with the sender's symbols ("·", "—", "/", long digits).
QString senderCode(const QString &text, vantrel::Notifier &notifier);

// The file name of the practice file.
QString practiceFileName();

} // namespace vantrel::practice

// The practice window's two calls.
namespace B {
inline QString SendFromFile(vantrel::practice::KeyingTimes times, vantrel::practice::Practice &practice)
{
    return vantrel::practice::sendFromFile(times, practice);
}
inline QString SendRandom(vantrel::practice::KeyingTimes times, vantrel::practice::Practice &practice)
{
    return vantrel::practice::sendRandom(times, practice);
}
} // namespace B

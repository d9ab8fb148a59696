// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "keying.h"
#include "keyingoutput.h"
#include "notifier.h"

#include <QString>

#include <deque>
#include <functional>

namespace vantrel::practice {

// Plays code texts on an output and shows each keyed symbol the moment it is
// heard. One player serves one run: the output's run is opened with the first
// sound and ended by finish().
//
// The player stays a little ahead of the listener (the output's lead), so the
// next sound is always queued before the last one ends; a symbol is shown
// only once the output reports it heard, so the display and the sound stay
// in step whatever the device's latency. While waiting it hands the time to
// `waitEvents`, so the program stays responsive without spinning.
class CodePlayer {
public:
    struct Hooks {
        std::function<void(const QString &)> show; // one keyed code unit, as heard
        std::function<void()> pumpEvents; // run pending events now
        std::function<void(int ms)> waitEvents; // wait about `ms`, running events
    };

    CodePlayer(KeyingOutput &output, vantrel::Notifier &notifier, Hooks hooks);
    ~CodePlayer();
    CodePlayer(const CodePlayer &) = delete;
    CodePlayer &operator=(const CodePlayer &) = delete;

    // For each code unit: run pending events, key it, show it once heard.
    void keyCode(const QString &code, const KeyingTimes &times);
    // A silence of `ms` that shows nothing.
    void pause(int ms, const KeyingTimes &times);
    // Waits until everything has been heard and shown, then ends the run.
    void finish();

private:
    void open(const KeyingTimes &times);
    void queue(const KeyStep &step);
    // Runs until at most `ahead` samples are queued but unheard; with
    // ahead < 0, until all of the run's own sound has been heard.
    void waitFor(qint64 ahead);
    void showHeard(qint64 played);
    void tellProblem(const QString &problem);

    KeyingOutput &m_output;
    vantrel::Notifier &m_notifier;
    Hooks m_hooks;
    bool m_open = false;
    qint64 m_end = 0; // run position where the last queued sound ends
    struct Pending {
        qint64 at;
        QChar unit;
    };
    std::deque<Pending> m_toShow;
};

// Waits `ms` milliseconds while running events (a nested event loop), so the
// thread sleeps instead of spinning.
void waitRunningEvents(int ms);

} // namespace vantrel::practice

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scoring.h"

#include <QList>
#include <QString>

// The call-sign speed ladder: a run of calls, each keyed once at the
// current speed; a right copy raises the speed, a wrong one lowers it.
namespace vantrel::ladder {

inline constexpr int kCallsPerRun = 50;
// The keying's own bounds: the settings may narrow them, never widen them.
inline constexpr double kSlowestWpm = 5;
inline constexpr double kFastestWpm = 60;
inline constexpr double kLowestStartWpm = 15;
// The same 5 % up and down: a learner at their limit, right about half the
// time, then stays near it instead of drifting away.
inline constexpr double kStepUp = 1.05;
inline constexpr double kStepDown = 1 / 1.05;

struct LadderSettings {
    double startWpm = 20; // kLowestStartWpm..kFastestWpm
    double lowestWpm = 10; // the speed never falls below it
    double highestWpm = kFastestWpm; // nor rises above it
    int calls = kCallsPerRun;

    // The settings brought into their bounds: start 15..60, the range inside
    // 5..60 and holding the start.
    LadderSettings normalized() const;
};

// One call of the run as it was keyed and copied.
struct CallResult {
    QString sent;
    QString copied;
    double wpm = 0; // the speed it was keyed at
    bool repeated = false; // the learner had it keyed again
    int signs = 0; // of the sent call
    int distance = 0; // edit distance between sent and copied
    bool right = false;
    int points = 0;
    QList<training::AlignedSign> alignment; // the comparison, sign by sign
};

// Points for one call: its signs times the speed, less the speed for each
// error, never below zero, i.e. round(wpm × signs × copyAccuracy(distance,
// signs)) = round(wpm × max(0, signs − distance)); a call keyed again earns
// nothing.
int callPoints(double wpm, int signs, int distance, bool repeated);

// The speed after a call: right and not repeated → × 1.05; wrong → ÷ 1.05;
// right after a repeat stays. Kept within the settings' range.
double nextSpeed(double wpm, bool right, bool repeated, const LadderSettings &settings);

class Ladder {
public:
    explicit Ladder(const LadderSettings &settings);

    const LadderSettings &settings() const { return m_settings; }
    // The speed the next call is keyed at.
    double speed() const { return m_speed; }
    int callsDone() const { return int(m_results.size()); }
    int callsLeft() const { return m_settings.calls - callsDone(); }
    bool finished() const { return callsLeft() <= 0; }

    // The learner asked for the current call again (F6).
    void repeat() { m_repeated = true; }
    bool repeated() const { return m_repeated; }

    // Scores the copy of the current call (case and blanks do not count) and
    // moves on; nothing once the run is finished.
    CallResult submit(const QString &sent, const QString &copied);

    int score() const { return m_score; }
    // The highest speed at which a call was copied right; 0 before one was.
    double topSpeed() const { return m_topSpeed; }
    int callsRight() const { return m_right; }
    const QList<CallResult> &results() const { return m_results; }

private:
    LadderSettings m_settings;
    double m_speed;
    bool m_repeated = false;
    int m_score = 0;
    double m_topSpeed = 0;
    int m_right = 0;
    QList<CallResult> m_results;
};

} // namespace vantrel::ladder

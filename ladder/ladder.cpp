// SPDX-License-Identifier: GPL-3.0-or-later
#include "ladder.h"

#include <algorithm>
#include <cmath>

namespace vantrel::ladder {

// Runs the ladder: settings are bounded once at construction, then each submit() scores a copy at
// the current speed, adds its points and sets the speed for the next call. The start speed is
// bounded first because it limits the other two: start 10, lowest 20, highest 12 all become 15.
LadderSettings LadderSettings::normalized() const
{
    LadderSettings s = *this;
    const auto bound = [](double v, double low, double high) {
        return std::isfinite(v) ? std::clamp(v, low, high) : low;
    };
    s.startWpm = bound(startWpm, kLowestStartWpm, kFastestWpm);
    s.lowestWpm = bound(lowestWpm, kSlowestWpm, s.startWpm);
    s.highestWpm = bound(highestWpm, s.startWpm, kFastestWpm);
    s.calls = std::max(1, calls);
    return s;
}

int callPoints(double wpm, int signs, int distance, bool repeated)
{
    if (repeated || signs <= 0)
        return 0;
    // One error in 5 signs at 20 WPM gives 20 × 5 × 0.8 = 80 points.
    return int(std::lround(wpm * signs * training::copyAccuracy(distance, signs)));
}

double nextSpeed(double wpm, bool right, bool repeated, const LadderSettings &settings)
{
    double next = wpm;
    if (!right)
        next = wpm * kStepDown;
    else if (!repeated)
        next = wpm * kStepUp;
    // A right call at 60 would give 63 and is held at 60. The clamp needs lowest <= highest, which
    // normalized() ensures.
    return std::clamp(next, settings.lowestWpm, settings.highestWpm);
}

Ladder::Ladder(const LadderSettings &settings)
    : m_settings(settings.normalized()), m_speed(m_settings.startWpm)
{}

CallResult Ladder::submit(const QString &sent, const QString &copied)
{
    if (finished())
        return {};
    const training::CopyScore score = training::scoreCopy(sent, copied);
    CallResult r;
    r.sent = sent;
    r.copied = copied;
    r.wpm = m_speed;
    r.repeated = m_repeated;
    r.signs = score.sentLength;
    r.distance = score.distance;
    // An empty call copied as nothing has distance 0 too, but must not count as right.
    r.right = score.distance == 0 && score.sentLength > 0;
    r.points = callPoints(m_speed, r.signs, r.distance, r.repeated);
    r.alignment = score.alignment;
    m_score += r.points;
    if (r.right) {
        ++m_right;
        m_topSpeed = std::max(m_topSpeed, m_speed);
    }
    // Comes after the points and the top speed, which both need the speed this call was keyed at.
    m_speed = nextSpeed(m_speed, r.right, r.repeated, m_settings);
    m_repeated = false;
    m_results << r;
    return r;
}

} // namespace vantrel::ladder

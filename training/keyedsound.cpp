// SPDX-License-Identifier: GPL-3.0-or-later
#include "keyedsound.h"

#include "tonegenerator.h"

#include <algorithm>

namespace vantrel::training {

// Walks the planned tones in order while `at` holds the sample position reached: each gap is
// filled with silence, then the tone is appended. A tone ending at 480 followed by one starting at
// 960 gets 480 silent samples.
std::vector<qint16> renderKeyingPlan(const morse::KeyingPlan &plan, int frequencyHz, double volume)
{
    std::vector<qint16> samples;
    samples.reserve(size_t(plan.length));
    B::ToneGenerator generator;
    qint64 at = 0;
    for (const morse::PlannedTone &t : plan.tones) {
        B::ToneGenerator::silence(t.start - at, samples);
        generator.tone(frequencyHz, t.end - t.start, samples);
        at = t.end;
    }
    // The gain is clamped, so scaling can only shrink a sample and never overflow qint16.
    const double gain = std::clamp(volume, 0.0, 1.0);
    if (gain < 1) {
        for (qint16 &s : samples)
            s = qint16(s * gain);
    }
    return samples;
}

} // namespace vantrel::training

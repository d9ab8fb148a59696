// SPDX-License-Identifier: GPL-3.0-or-later
#include "telegramsound.h"

#include "tonegenerator.h"

namespace vantrel::telegram {

std::vector<qint16> renderPlan(const morse::KeyingPlan &plan, int toneHz)
{
    std::vector<qint16> samples;
    samples.reserve(size_t(plan.length));
    B::ToneGenerator generator;
    qint64 at = 0;
    for (const morse::PlannedTone &tone : plan.tones) {
        // The silence starts where the previous tone ended, or at sample 0 for the first, so the
        // tones must be in order of time and must not overlap.
        B::ToneGenerator::silence(tone.start - at, samples);
        generator.tone(toneHz, tone.end - tone.start, samples);
        at = tone.end;
    }
    return samples;
}

} // namespace vantrel::telegram

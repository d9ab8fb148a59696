// SPDX-License-Identifier: GPL-3.0-or-later
#include "plantones.h"

#include <algorithm>

namespace vantrel::practice {

sound::TonePiece planPiece(const vantrel::morse::KeyingPlan &plan, qint64 length)
{
    sound::TonePiece piece;
    piece.tones.reserve(plan.tones.size());
    for (const auto &t : plan.tones)
        piece.tones.push_back(sound::keyedSpan(t.start, t.end));
    // The plan's length is the floor: asking for 100 with a plan of 4800 still gives 4800, and so
    // does the default 0.
    piece.length = std::max(length, plan.length);
    return piece;
}

std::vector<qint16> renderPlan(const vantrel::morse::KeyingPlan &plan, const sound::ToneSettings &settings,
                               qint64 length)
{
    const sound::TonePiece piece = planPiece(plan);
    // Only a negative length means the plan's own; a shorter one is passed on as it is, not raised
    // as in planPiece().
    return sound::renderSpans(piece.tones, length < 0 ? plan.length : length, settings);
}

} // namespace vantrel::practice

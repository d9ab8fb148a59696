// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "timing.h"
#include "tonegenerator.h"
#include "tonetrack.h"

#include <QtGlobal>

#include <vector>

// Where a Morse keying plan becomes sound: the sound library knows tones
// and pieces only, and every plan reaches it through here.
namespace vantrel::practice {

// The plan's tones with the keyed edges of every output, lasting `length`
// samples (at least up to its last tone).
sound::TonePiece planPiece(const vantrel::morse::KeyingPlan &plan, qint64 length = 0);

// The samples of a keying plan as the engine plays it, up to `length`
// (the plan's own length when negative).
std::vector<qint16> renderPlan(const vantrel::morse::KeyingPlan &plan, const sound::ToneSettings &settings,
                               qint64 length = -1);

} // namespace vantrel::practice

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "timing.h"

#include <QtGlobal>

#include <vector>

namespace vantrel::training {

// The samples of a keying plan at one pitch and loudness (0 to 1): every
// tone shaped by the practice generator's raised-cosine edges, exactly where
// the plan puts it. What the training window plays and the command line
// writes to a WAV file.
std::vector<qint16> renderKeyingPlan(const morse::KeyingPlan &plan, int frequencyHz, double volume = 1.0);

} // namespace vantrel::training

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "timing.h"

#include <QtGlobal>
#include <vector>

namespace vantrel::telegram {

// A keying plan as 16-bit samples at the plan's rate: a tone of `toneHz` with
// shaped edges for each planned tone, silence between, nothing after the last.
std::vector<qint16> renderPlan(const morse::KeyingPlan &plan, int toneHz);

} // namespace vantrel::telegram

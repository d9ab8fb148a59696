// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace vantrel {

// What a practice tone can be: below 37 Hz nothing is heard and the system
// tone call refuses it; above 20 kHz nobody hears it and the output could not
// carry it.
inline constexpr int kLowestToneHz = 37;
inline constexpr int kHighestToneHz = 20000;

} // namespace vantrel

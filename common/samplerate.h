// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace vantrel {

// The one stream format of every output and every file the program writes:
// 48 kHz, mono, signed 16-bit. Keying plans are laid out at this rate too, so
// a plan's sample positions are the stream's without any conversion.
inline constexpr int kSampleRate = 48000;

} // namespace vantrel

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

namespace vantrel {

// Reads text typed by the user as a decimal number: optional blanks, an
// optional sign, digits with an optional fraction, an optional exponent,
// optional blanks. Nothing else reads as a number (no hexadecimal, no
// thousands separators, no "inf" or "nan"); the empty text does not either.
std::optional<double> parseDecimal(const QString &text);

// Rounds to the nearest whole number, halves away from zero (2.5 -> 3,
// -2.5 -> -3), clamped to the range of a 64-bit integer.
qint64 roundHalfAwayFromZero(double value);

} // namespace vantrel

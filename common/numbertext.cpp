// SPDX-License-Identifier: GPL-3.0-or-later
#include "numbertext.h"

#include <cmath>
#include <limits>

namespace vantrel {

static bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

static bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

std::optional<double> parseDecimal(const QString &text)
{
    qsizetype i = 0;
    qsizetype end = text.size();
    while (i < end && isBlank(text.at(i)))
        ++i;
    while (end > i && isBlank(text.at(end - 1)))
        --end;
    const qsizetype start = i;
    if (i < end && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    qsizetype digits = 0;
    while (i < end && isDigit(text.at(i))) {
        ++i;
        ++digits;
    }
    if (i < end && text.at(i) == QLatin1Char('.')) {
        ++i;
        while (i < end && isDigit(text.at(i))) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (i < end && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        ++i;
        if (i < end && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
            ++i;
        qsizetype expDigits = 0;
        while (i < end && isDigit(text.at(i))) {
            ++i;
            ++expDigits;
        }
        if (expDigits == 0)
            return std::nullopt;
    }
    if (i != end)
        return std::nullopt;
    bool ok = false;
    const QStringView body = QStringView(text).mid(start, end - start);
    const double value = body.toDouble(&ok);
    // toDouble fails on a number out of the double range although the text is
    // a number: a huge one reads as infinity, a tiny one as zero. Qt hands
    // back the infinity on overflow and zero on underflow; the magnitude, not
    // the exponent's sign, tells them apart ("0.000…1" has no exponent at all).
    if (!ok) {
        if (std::isinf(value))
            return value;
        return body.startsWith(QLatin1Char('-')) ? -0.0 : 0.0;
    }
    return value;
}

qint64 roundHalfAwayFromZero(double value)
{
    // 2^63 is exact as a double; every double below it, rounded, fits.
    constexpr double kTwoTo63 = 9223372036854775808.0;
    if (std::isnan(value))
        return 0;
    if (value >= kTwoTo63)
        return std::numeric_limits<qint64>::max();
    if (value <= -kTwoTo63)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(std::round(value));
}

} // namespace vantrel

// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying.h"

#include "numbertext.h"
#include "tonegenerator.h"

#include <algorithm>

namespace vantrel::practice {

// Folds the text to ASCII, parses it, rounds it and only then checks the range, so a value just
// outside a limit passes if it rounds onto it. "８００．５" is read as 800.5 and gives 801.
std::optional<int> readFrequencyHz(const QString &text)
{
    // A Chinese input method types full-width digits and point ("８００．５");
    // they mean the same number.
    QString folded = text;
    for (QChar &c : folded) {
        if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19)
            c = QChar(u'0' + (c.unicode() - 0xFF10));
        else if (c.unicode() == 0xFF0E)
            c = QLatin1Char('.');
    }
    const auto hz = parseDecimal(folded);
    if (!hz)
        return std::nullopt;
    const qint64 rounded = roundHalfAwayFromZero(*hz);
    if (rounded < kLowestToneHz || rounded > kHighestToneHz)
        return std::nullopt;
    return int(rounded);
}

// Leaves FrequencyHz alone, and changes nothing at all when it returns false.
bool speedPreset(int charactersPerMinute, KeyingTimes &times)
{
    switch (charactersPerMinute) {
    case 30:
        times.DotMs = 200;
        times.DashMs = 600;
        times.WordGapMs = 1000;
        return true;
    case 60:
        times.DotMs = 100;
        times.DashMs = 300;
        times.WordGapMs = 500;
        return true;
    case 75:
        times.DotMs = 80;
        times.DashMs = 200;
        times.WordGapMs = 300;
        return true;
    default: return false;
    }
}

QList<KeyStep> keyingSchedule(const QString &code, const KeyingTimes &times)
{
    const int dot = std::max<int>(times.DotMs, 0);
    const int dash = std::max<int>(times.DashMs, 0);
    const int wordGap = std::max<int>(times.WordGapMs, 0);

    QList<KeyStep> steps;
    steps.reserve(code.size());
    bool afterElement = false;
    for (const QChar unit : code) {
        KeyStep step;
        step.unit = unit;
        const bool element = unit == kDot || unit == kDash;
        if (element) {
            step.tone = true;
            step.soundMs = unit == kDot ? dot : dash;
            // With a 100 ms dot, "··" becomes 100 ms of tone, a 100 ms gap and 100 ms of tone. The
            // first element after a space or any other symbol has no gap, since the pause already
            // separates it.
            if (afterElement)
                step.gapMs = dot;
        } else if (unit == u' ') {
            step.soundMs = dash;
        } else if (unit == kWordBreak) {
            step.soundMs = wordGap;
        }
        afterElement = element;
        steps.append(step);
    }
    return steps;
}

qint64 scheduleMs(const QList<KeyStep> &steps)
{
    qint64 total = 0;
    for (const KeyStep &s : steps)
        total += s.gapMs + s.soundMs;
    return total;
}

// Walks the steps with a running sample position. For a 100 ms dot followed by a 300 ms space, the
// items end at 100 and 400 ms, while the plan's length stops at 100 ms.
vantrel::morse::KeyingPlan keyingPlan(const QList<KeyStep> &steps)
{
    vantrel::morse::KeyingPlan plan;
    plan.sampleRate = kSampleRate;
    plan.itemEnds.reserve(size_t(steps.size()));
    qint64 at = 0;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const KeyStep &step = steps[i];
        const qint64 start = at + sound::msToSamples(step.gapMs);
        at = start + sound::msToSamples(step.soundMs);
        // A tone of zero length is left out of the tones, but its step still gets an item end, so
        // item numbers keep matching step numbers.
        if (step.tone && at > start) {
            plan.tones.push_back({start, at, i});
            plan.length = at;
        }
        plan.itemEnds.push_back(at);
    }
    return plan;
}

} // namespace vantrel::practice

// SPDX-License-Identifier: GPL-3.0-or-later
#include "timing.h"

#include <algorithm>
#include <cmath>

namespace vantrel::morse {

ElementTimes elementTimes(const Speed &speed)
{
    const double c = speed.characterWpm;
    const double s = speed.effectiveWpm > 0 && speed.effectiveWpm < c ? speed.effectiveWpm : c;
    ElementTimes t;
    t.dotMs = 1200.0 / c;
    t.dashMs = 3 * t.dotMs;
    t.elementGapMs = t.dotMs;
    if (s == c) {
        t.characterGapMs = 3 * t.dotMs;
        t.wordGapMs = 7 * t.dotMs;
    } else {
        const double taMs = 1000.0 * (60 * c - 37.2 * s) / (c * s);
        t.characterGapMs = 3 * taMs / 19;
        t.wordGapMs = 7 * taMs / 19;
    }
    return t;
}

KeyingPlan planItems(const QList<PlanItem> &items, double dotMs, double dashMs, double elementGapMs,
                     int sampleRate)
{
    dotMs = std::max(dotMs, 0.0);
    dashMs = std::max(dashMs, 0.0);
    elementGapMs = std::max(elementGapMs, 0.0);
    KeyingPlan plan;
    plan.sampleRate = sampleRate;
    plan.itemEnds.reserve(size_t(items.size()));
    const double samplesPerMs = sampleRate / 1000.0;
    const auto at = [samplesPerMs](double ms) { return qint64(std::llround(ms * samplesPerMs)); };

    double now = 0; // exact time where the next element may start
    double lastToneEnd = 0; // exact end of the last tone keyed
    bool any = false;
    // Items without tones wait for the next tone to learn where they end.
    qsizetype waiting = 0;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const PlanItem &item = items.at(i);
        for (qsizetype e = 0; e < item.code.size(); ++e) {
            if (e > 0)
                now += elementGapMs;
            const double length = item.code.at(e) == u'-' ? dashMs : dotMs;
            if (waiting > 0) {
                const qint64 reached = at(now);
                for (qsizetype w = plan.itemEnds.size() - waiting; w < qsizetype(plan.itemEnds.size()); ++w)
                    plan.itemEnds[size_t(w)] = reached;
                waiting = 0;
            }
            plan.tones.push_back(PlannedTone{at(now), at(now + length), i});
            now += length;
            lastToneEnd = now;
            any = true;
        }
        if (item.code.isEmpty()) {
            plan.itemEnds.push_back(at(any ? lastToneEnd : 0));
            ++waiting;
        } else {
            plan.itemEnds.push_back(at(now));
        }
        now += std::max(item.gapAfterMs, 0.0);
    }
    plan.length = any ? at(lastToneEnd) : 0;
    return plan;
}

KeyingPlan planTokens(const QList<Token> &tokens, const Speed &speed, int sampleRate)
{
    const ElementTimes t = elementTimes(speed);
    QList<PlanItem> items;
    items.reserve(tokens.size());
    // The gap after a sign depends on what follows it, so each sign's gap is
    // settled when the next keyed sign (or a word break) is seen.
    qsizetype lastSign = -1;
    bool breakSince = false;
    for (const Token &token : tokens) {
        if (token.wordBreak) {
            breakSince = lastSign >= 0;
            items.append(PlanItem{});
            continue;
        }
        if (token.code.isEmpty()) {
            items.append(PlanItem{});
            continue;
        }
        if (lastSign >= 0)
            items[lastSign].gapAfterMs = breakSince ? t.wordGapMs : t.characterGapMs;
        breakSince = false;
        lastSign = items.size();
        items.append(PlanItem{token.code, 0});
    }
    return planItems(items, t.dotMs, t.dashMs, t.elementGapMs, sampleRate);
}

} // namespace vantrel::morse

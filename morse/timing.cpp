// SPDX-License-Identifier: GPL-3.0-or-later
#include "timing.h"

#include <algorithm>
#include <cmath>

namespace vantrel::morse {

// Turns a speed into element lengths, then lays codes on one running clock and gives the tones as
// sample ranges. TokenPlanner holds each sign back until the next one shows whether a character or
// a word gap follows, then passes it to PlanBuilder, which advances m_now in exact milliseconds
// and rounds only when it writes a position. The planner's finish() must come before the
// builder's, or the last sign is missing from the plan.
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
        // At c = 20 and s = 10, taMs is 1000 * (1200 - 372) / 200 = 4140, so the gaps are about
        // 654 and 1525 ms, against 180 and 420 at full speed.
        const double taMs = 1000.0 * (60 * c - 37.2 * s) / (c * s);
        t.characterGapMs = 3 * taMs / 19;
        t.wordGapMs = 7 * taMs / 19;
    }
    return t;
}

PlanBuilder::PlanBuilder(double dotMs, double dashMs, double elementGapMs, int sampleRate, bool keepItemEnds)
    : m_dotMs(std::max(dotMs, 0.0)), m_dashMs(std::max(dashMs, 0.0)),
      m_elementGapMs(std::max(elementGapMs, 0.0)), m_samplesPerMs(sampleRate / 1000.0),
      m_keepItemEnds(keepItemEnds)
{
    m_plan.sampleRate = sampleRate;
}

qint64 PlanBuilder::at(double ms) const
{
    // With dots of 52.17 ms at 8 samples per ms, two dots give 835, where twice one rounded dot
    // (417) would give 834.
    return qint64(std::llround(ms * m_samplesPerMs));
}

void PlanBuilder::add(const PlanItem &item)
{
    const qsizetype index = m_items++;
    std::vector<qint64> &ends = m_plan.itemEnds;
    for (qsizetype e = 0; e < item.code.size(); ++e) {
        if (e > 0)
            m_now += m_elementGapMs;
        const double length = item.code.at(e) == u'-' ? m_dashMs : m_dotMs;
        if (m_waiting > 0) {
            // The last m_waiting entries belong to the toneless items just before; this item's own
            // end is pushed only after its tones.
            if (m_keepItemEnds)
                std::fill(ends.end() - m_waiting, ends.end(), at(m_now));
            m_waiting = 0;
        }
        m_plan.tones.push_back(PlannedTone{at(m_now), at(m_now + length), index});
        m_now += length;
        m_lastToneEnd = m_now;
        m_any = true;
    }
    if (item.code.isEmpty()) {
        if (m_keepItemEnds)
            ends.push_back(at(m_any ? m_lastToneEnd : 0));
        ++m_waiting;
    } else if (m_keepItemEnds) {
        ends.push_back(at(m_now));
    }
    m_now += std::max(item.gapAfterMs, 0.0);
}

std::vector<PlannedTone> PlanBuilder::takeTones()
{
    std::vector<PlannedTone> taken;
    taken.swap(m_plan.tones);
    return taken;
}

qint64 PlanBuilder::length() const
{
    return m_any ? at(m_lastToneEnd) : 0;
}

KeyingPlan PlanBuilder::finish()
{
    m_plan.length = length();
    return std::move(m_plan);
}

KeyingPlan planItems(const QList<PlanItem> &items, double dotMs, double dashMs, double elementGapMs,
                     int sampleRate)
{
    PlanBuilder builder(dotMs, dashMs, elementGapMs, sampleRate);
    builder.reserveItems(items.size());
    for (const PlanItem &item : items)
        builder.add(item);
    return builder.finish();
}

TokenPlanner::TokenPlanner(const Speed &speed, int sampleRate, bool keepItemEnds)
    : m_times(elementTimes(speed)),
      m_builder(m_times.dotMs, m_times.dashMs, m_times.elementGapMs, sampleRate, keepItemEnds)
{}

void TokenPlanner::flush(double gapAfterMs)
{
    if (!m_pending)
        return;
    m_builder.add(PlanItem{m_pendingCode, gapAfterMs});
    // Toneless tokens follow the sign they came after, which keeps the items in token order. Their
    // own gap is 0, so the sign's gap is not counted twice.
    for (; m_emptyAfterPending > 0; --m_emptyAfterPending)
        m_builder.add(PlanItem{});
    m_pending = false;
}

void TokenPlanner::add(const Token &token)
{
    if (token.wordBreak || token.code.isEmpty()) {
        // A break before the first sign has no gap to widen, so it is not remembered.
        if (token.wordBreak)
            m_breakSince = m_pending;
        // Before the first sign nothing waits, so the item goes straight on.
        if (m_pending)
            ++m_emptyAfterPending;
        else
            m_builder.add(PlanItem{});
        return;
    }
    flush(m_breakSince ? m_times.wordGapMs : m_times.characterGapMs);
    m_breakSince = false;
    m_pendingCode = token.code;
    m_pending = true;
}

void TokenPlanner::finish()
{
    flush(0);
}

KeyingPlan planTokens(const QList<Token> &tokens, const Speed &speed, int sampleRate)
{
    TokenPlanner planner(speed, sampleRate);
    planner.builder().reserveItems(tokens.size());
    for (const Token &token : tokens)
        planner.add(token);
    planner.finish();
    return planner.builder().finish();
}

} // namespace vantrel::morse

// SPDX-License-Identifier: GPL-3.0-or-later
#include "tonetrack.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vantrel::sound {

// Tones live here as half-open spans of sample positions, held against a cursor that marks the
// next sample to produce. Spans come from a schedule or from a live key, whose span stays open
// until release. Rendering shapes the spans that touch the next block into one envelope, hands it
// to a tone generator or the caller, then moves the cursor and drops finished spans.
ToneSpan keyedSpan(qint64 on, qint64 off)
{
    off = std::max(on, off);
    // Half the length at most, so rise and fall never overlap: 100 samples get a ramp of 50 or
    // less. At least 1, because envelope() divides by it.
    return {on, off, std::max<qint64>(1, std::min(kRampSamples, (off - on) / 2))};
}

qint64 TonePiece::end() const
{
    // Silence after the last tone counts, but a length that is too short does not cut a tone.
    qint64 last = length;
    for (const ToneSpan &s : tones)
        last = std::max(last, s.off);
    return last;
}

bool ToneTrack::busy() const
{
    return m_liveKey || m_queuedEnd > m_cursor
        || std::any_of(m_spans.begin(), m_spans.end(), [&](const ToneSpan &s) { return s.off > m_cursor; });
}

void ToneTrack::add(const ToneSpan &span)
{
    if (span.off <= m_cursor || span.off <= span.on)
        return;
    m_queuedEnd = std::max(m_queuedEnd, span.off);
    // Ordered by start, since envelope() stops at the first span beyond its block; equal starts
    // keep their order of arrival.
    const auto at = std::upper_bound(m_spans.begin(), m_spans.end(), span,
                                     [](const ToneSpan &a, const ToneSpan &b) { return a.on < b.on; });
    m_spans.insert(at, span);
}

void ToneTrack::add(const TonePiece &piece, qint64 at)
{
    for (const ToneSpan &s : piece.tones)
        add(ToneSpan{at + s.on, at + s.off, s.ramp});
    reserveUntil(at + piece.end());
}

void ToneTrack::reserveUntil(qint64 position)
{
    m_queuedEnd = std::max(m_queuedEnd, position);
}

void ToneTrack::keyDown()
{
    if (m_liveKey)
        return;
    m_liveKey = true;
    m_spans.push_back({m_cursor, kOpen, kRampSamples});
}

void ToneTrack::keyUp()
{
    if (!m_liveKey)
        return;
    m_liveKey = false;
    for (ToneSpan &s : m_spans) {
        if (s.off == kOpen) {
            // Fall from wherever the rise has got to, one ramp step a sample.
            const qint64 level = std::min(m_cursor - s.on, s.ramp);
            // Keyed at 1000 and released at 1003 within the rise, level is 3 and off 1007: samples
            // 1003 to 1006 lie 3, 2, 1 and 0 steps from the edge.
            s.off = m_cursor + level + 1;
            m_queuedEnd = std::max(m_queuedEnd, s.off);
        }
    }
}

void ToneTrack::fadeOut()
{
    m_liveKey = false;
    std::deque<ToneSpan> kept;
    for (ToneSpan s : m_spans) {
        if (s.on >= m_cursor)
            continue;
        // Negative for a span already over; one already falling keeps its end.
        const qint64 level = std::min({m_cursor - s.on, s.off - 1 - m_cursor, s.ramp});
        if (level < 0)
            continue;
        s.off = std::min(s.off, m_cursor + level + 1);
        kept.push_back(s);
    }
    m_spans = std::move(kept);
    // Forgets reserved silence too, so busy() lasts only until the remaining falls end.
    m_queuedEnd = m_cursor;
    for (const ToneSpan &s : m_spans)
        m_queuedEnd = std::max(m_queuedEnd, s.off);
}

void ToneTrack::dropPast()
{
    // Spans are ordered by start; a finished one may sit behind one that is
    // still open (a held key), so look at all that have started.
    std::erase_if(m_spans, [&](const ToneSpan &s) { return s.off <= m_cursor; });
}

void ToneTrack::envelope(qint64 count)
{
    m_envelope.assign(size_t(count), 0.0f);
    const qint64 from = m_cursor, to = m_cursor + count;
    for (const ToneSpan &s : m_spans) {
        if (s.on >= to)
            break;
        const qint64 begin = std::max(from, s.on), end = std::min(to, s.off);
        for (qint64 i = begin; i < end; ++i) {
            const qint64 fromEdge = std::min({i - s.on, s.off == kOpen ? s.ramp : s.off - 1 - i, s.ramp});
            float g = 1.0f;
            // Raised cosine: 0 at the edge, 0.5 halfway up the ramp, 1 from its end.
            if (fromEdge < s.ramp)
                g = float(0.5 * (1.0 - std::cos(std::numbers::pi * double(fromEdge) / double(s.ramp))));
            float &e = m_envelope[size_t(i - from)];
            // The louder wins rather than the sum, so overlapping tones stay within 1.
            e = std::max(e, g);
        }
    }
}

void ToneTrack::render(ToneGenerator &generator, qint64 count, qint16 *out)
{
    if (count <= 0)
        return;
    envelope(count);
    generator.render(m_envelope.data(), count, out);
    m_cursor += count;
    dropPast();
}

// The returned buffer is reused: the next advance() or render() overwrites it.
const std::vector<float> &ToneTrack::advance(qint64 count)
{
    count = std::max<qint64>(count, 0);
    envelope(count);
    m_cursor += count;
    dropPast();
    return m_envelope;
}

void ToneTrack::skip(qint64 count)
{
    if (count <= 0)
        return;
    m_cursor += count;
    dropPast();
}

std::vector<qint16> renderSpans(const std::vector<ToneSpan> &spans, qint64 length,
                                const ToneSettings &settings)
{
    ToneTrack track;
    for (const ToneSpan &s : spans)
        track.add(s);
    ToneGenerator generator(settings);
    // A negative length gives an empty result.
    std::vector<qint16> out(size_t(std::max<qint64>(length, 0)));
    track.render(generator, qint64(out.size()), out.data());
    return out;
}

std::vector<qint16> renderPiece(const TonePiece &piece, const ToneSettings &settings)
{
    return renderSpans(piece.tones, piece.end(), settings);
}

} // namespace vantrel::sound

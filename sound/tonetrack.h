// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tonegenerator.h"

#include <QtGlobal>

#include <deque>
#include <limits>
#include <vector>

namespace vantrel::sound {

// A tone from sample `on` up to (not including) `off`. Its edges are
// raised-cosine ramps of `ramp` samples inside the span, so the tone starts
// and ends at rest and lasts exactly off - on samples.
struct ToneSpan {
    qint64 on = 0;
    qint64 off = 0;
    qint64 ramp = 0;
    friend bool operator==(const ToneSpan &, const ToneSpan &) = default;
};

// The ramp of every keyed edge: short enough to keep a dot's shape at any
// practice speed, long enough that the edge makes no click.
inline constexpr qint64 kRampSamples = msToSamples(5);

// A tone that should sound from `on` to `off`: the ramp shrinks for tones
// shorter than two ramps, so they still reach full strength in their middle.
ToneSpan keyedSpan(qint64 on, qint64 off);

// Sound placed as a whole: tones counted from the piece's own start, and how
// long the piece lasts, its trailing silence included (at least up to its
// last tone).
struct TonePiece {
    std::vector<ToneSpan> tones;
    qint64 length = 0;
    qint64 end() const;
};

// Everything that will sound from the render position on: spans queued
// ahead, a key held down now, a fade-out asked for now. Positions are stream
// samples. Not thread-safe: the sound engine guards it.
class ToneTrack {
public:
    static constexpr qint64 kOpen = std::numeric_limits<qint64>::max();

    // The next sample to be rendered.
    qint64 cursor() const { return m_cursor; }
    // Where the last queued sound ends (the cursor when nothing is queued).
    qint64 queuedEnd() const { return std::max(m_queuedEnd, m_cursor); }
    // Where the last queued sound ends, however far the cursor has run on.
    qint64 soundEnd() const { return m_queuedEnd; }
    // True while a tone sounds at the cursor or is queued after it.
    bool busy() const;

    // Queues a tone; the part before the cursor, if any, is dropped.
    void add(const ToneSpan &span);
    // Queues every tone of a piece from `at` on, and its silence up to
    // at + piece.end().
    void add(const TonePiece &piece, qint64 at);
    // Extends the queued sound with silence up to `position`.
    void reserveUntil(qint64 position);

    // A tone that starts at the cursor and lasts until keyUp().
    void keyDown();
    void keyUp();
    bool keyIsDown() const { return m_liveKey; }

    // Every tone from the cursor on falls to rest within one ramp, and
    // nothing queued after it sounds.
    void fadeOut();

    void render(ToneGenerator &generator, qint64 count, qint16 *out);
    // The keying envelope of the next `count` samples (0 silent, 1 full
    // tone), for a caller that makes the sound itself; moves the cursor on.
    const std::vector<float> &advance(qint64 count);
    // Moves the cursor on without making sound (no one is listening).
    void skip(qint64 count);

private:
    void envelope(qint64 count);
    void dropPast();

    std::deque<ToneSpan> m_spans; // ordered by `on`
    qint64 m_cursor = 0;
    qint64 m_queuedEnd = 0;
    bool m_liveKey = false;
    std::vector<float> m_envelope;
};

// Renders spans into samples from stream position 0 to `length`, with the
// same generator and envelope as the sound engine: for files and tests.
std::vector<qint16> renderSpans(const std::vector<ToneSpan> &spans, qint64 length,
                                const ToneSettings &settings);
// A piece as the engine plays it, from its start to its end().
std::vector<qint16> renderPiece(const TonePiece &piece, const ToneSettings &settings);

} // namespace vantrel::sound

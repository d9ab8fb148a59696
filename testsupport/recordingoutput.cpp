// SPDX-License-Identifier: GPL-3.0-or-later
#include "recordingoutput.h"

#include <algorithm>

namespace vantrel::practice {

// Keeps counts and measures around the base class's rendering: begin() resets the run's clock and
// queued end, while samples, pieces and underruns add up across runs.
QString RecordingOutput::begin(const sound::ToneSettings &tone)
{
    ++m_runsBegun;
    m_tone = tone;
    m_clock = 0;
    m_queued = 0;
    return RenderingOutput::begin(tone);
}

qint64 RecordingOutput::append(const vantrel::morse::KeyingPlan &piece, qint64 length)
{
    // Tested before the piece is queued, since queuing moves the end. m_queued > 0 exempts a run's
    // first piece, which can't be late.
    if (m_clocked && m_queued > 0 && played() >= m_queued)
        ++m_underruns;
    const qint64 start = RenderingOutput::append(piece, length);
    const qint64 pieceLength = std::max(length, piece.length);
    m_pieces.append(pieceLength);
    m_queued = start + pieceLength;
    return start;
}

qint64 RecordingOutput::played()
{
    return m_clocked ? std::min(m_clock, rendered()) : rendered();
}

void RecordingOutput::consume(const qint16 *samples, qint64 count)
{
    m_samples.insert(m_samples.end(), samples, samples + count);
}

} // namespace vantrel::practice

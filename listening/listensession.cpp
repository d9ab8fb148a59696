// SPDX-License-Identifier: GPL-3.0-or-later
#include "listensession.h"

namespace vantrel::listening {

// Feeds the same samples to a replaceable decoder and to the waterfall, and shifts each decoder's
// character times onto the stream's clock.
ListenSession::ListenSession(double sampleRate, bool live, double rowsPerSecond)
    : m_rate(sampleRate > 0 ? sampleRate : 8000), m_live(live),
      m_decoder(std::make_unique<AudioDecoder>(m_rate)), m_waterfallRows(m_rate, rowsPerSecond)
{
    m_decoder->setPromptCharacters(live);
}

void ListenSession::feed(const float *samples, qsizetype count)
{
    m_decoder->feed(samples, count);
    m_waterfallRows.feed(samples, count);
    m_samples += count;
}

void ListenSession::finish()
{
    m_decoder->finish();
}

void ListenSession::pickPitch(double hz)
{
    // What the old decoder still holds (a character being keyed) is read
    // out as it stands rather than lost.
    m_decoder->finish();
    // Must run before m_decoderStartMs changes, so these characters get the old decoder's offset;
    // the call empties m_carried, then earlier ones return first.
    for (HeardCharacter &c : takeCharacters())
        m_carried.push_back(std::move(c));
    m_decoder = std::make_unique<AudioDecoder>(m_rate, hz > 0 ? hz : 0);
    m_decoder->setPromptCharacters(m_live);
    // The new decoder counts from zero: after 16000 samples at 8000 Hz this is 2000, so its 500 ms
    // becomes 2500.
    m_decoderStartMs = seconds() * 1000;
}

std::vector<HeardCharacter> ListenSession::takeCharacters()
{
    std::vector<HeardCharacter> out;
    out.swap(m_carried);
    for (HeardCharacter &c : m_decoder->takeCharacters()) {
        // Carried characters were shifted already.
        c.startMs += m_decoderStartMs;
        out.push_back(std::move(c));
    }
    return out;
}

} // namespace vantrel::listening

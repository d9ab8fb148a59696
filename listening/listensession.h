// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "audiodecoder.h"
#include "waterfallrows.h"

#include <memory>
#include <vector>

namespace vantrel::listening {

// One stream being listened to: the decoder and the waterfall over the same
// samples, and the signal the listener picked. Picking a pitch (or letting
// the decoder find one again) starts reading afresh from that moment; the
// text read so far stays, and times go on counting from the stream's start.
class ListenSession {
public:
    // `live`: characters come out as soon as the silence after them is long
    // enough, for a listener waiting on each one.
    ListenSession(double sampleRate, bool live, double rowsPerSecond = 25);

    void feed(const float *samples, qsizetype count);
    void finish();
    // 0: find the strongest signal again.
    void pickPitch(double hz);

    std::vector<HeardCharacter> takeCharacters();
    std::vector<std::vector<float>> takeRows() { return m_waterfallRows.takeRows(); }
    const WaterfallRows &waterfallRows() const { return m_waterfallRows; }

    double sampleRate() const { return m_rate; }
    bool locked() const { return m_decoder->locked(); }
    double pitchHz() const { return m_decoder->pitchHz(); }
    double wpm() const { return m_decoder->wpm(); }
    double snrDb() const { return m_decoder->snrDb(); }
    double seconds() const { return double(m_samples) / m_rate; }

private:
    double m_rate;
    bool m_live;
    qint64 m_samples = 0;
    double m_decoderStartMs = 0;
    std::unique_ptr<AudioDecoder> m_decoder;
    std::vector<HeardCharacter> m_carried; // read out when the decoder was replaced
    WaterfallRows m_waterfallRows;
};

} // namespace vantrel::listening

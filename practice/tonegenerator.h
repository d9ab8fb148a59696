#pragma once

#include <QtGlobal>
#include <vector>

namespace B {

// The one stream format of every output: 48 kHz, mono, signed 16-bit.
inline constexpr int SampleRate = 48000;
inline constexpr int SamplesPerMs = SampleRate / 1000;

constexpr qint64 msToSamples(qint64 ms) { return ms * SamplesPerMs; }

// Renders tones and silences into sample buffers. A tone is a sine whose
// start and end are shaped by raised-cosine ramps (RampMs each, shorter for
// very short tones) so it begins and ends at zero without a click. The phase
// runs on across calls, so cutting the same sound into several calls changes
// nothing.
class ToneGenerator {
public:
    static constexpr int RampMs = 5;
    static constexpr double Amplitude = 0.5 * 32767; // half scale: loud enough, never clips

    // Appends `count` samples of a tone of `frequencyHz` to `out`.
    void tone(int frequencyHz, qint64 count, std::vector<qint16> &out);
    // Appends `count` zero samples to `out`.
    static void silence(qint64 count, std::vector<qint16> &out);

private:
    double m_phase = 0; // radians, kept in [0, 2 pi)
};

} // namespace B

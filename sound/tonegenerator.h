// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "samplerate.h"
#include "soundrandom.h"

#include <QtGlobal>

#include <optional>

namespace vantrel::sound {

inline constexpr int kSamplesPerMs = kSampleRate / 1000;

constexpr qint64 msToSamples(qint64 ms)
{
    return ms * kSamplesPerMs;
}

// How the tone sounds: its pitch and loudness, and the band conditions a
// learner may practise under.
struct ToneSettings {
    int frequencyHz = 600;
    double volume = 1.0; // 0 to 1 of the loudest clean tone
    // White noise under the tone, the tone this many dB above the noise that
    // falls into a 500 Hz receiver passband. None: a clean tone.
    std::optional<double> noiseSnrDb;
    // Slow Rayleigh fading (about 0.1 Hz), as a signal over a sky-wave path.
    bool fading = false;
    // Noise and fading are drawn from this: the same seed gives the same sound.
    quint64 seed = 1;
    friend bool operator==(const ToneSettings &, const ToneSettings &) = default;
};

// A clean tone of the given pitch.
inline ToneSettings toneAt(int frequencyHz)
{
    ToneSettings t;
    t.frequencyHz = frequencyHz;
    return t;
}

// Turns a keying envelope (0 silent, 1 full tone, one value per sample) into
// samples. The oscillator runs on through silences and across calls, so
// cutting the same sound into several calls changes nothing, and a tone can
// start at any moment without a jump.
class ToneGenerator {
public:
    // The loudest clean tone: half scale, loud enough and never clipped.
    static constexpr double kCleanAmplitude = 0.5 * 32767;

    explicit ToneGenerator(const ToneSettings &settings = {});

    // Takes effect from the next sample. A new seed restarts the noise and
    // the fading; the oscillator's phase is kept.
    void setSettings(const ToneSettings &settings);
    const ToneSettings &settings() const { return m_settings; }

    // The tone's peak amplitude: lower than kCleanAmplitude when noise or
    // fading need headroom, so that the sum does not clip.
    double amplitude() const { return m_amplitude; }
    // Whether silence still hisses: with noise on, an idle output is not quiet.
    bool addsNoise() const { return m_noiseSigma > 0; }

    void render(const float *envelope, qint64 count, qint16 *out);
    // Adds the tone (and its noise, if any) to a mix instead, `peak` the
    // amplitude of a full envelope before fading: the same oscillator and
    // fading as render(), so a voice may change between the two.
    void mix(const float *envelope, qint64 count, double peak, float *out);

private:
    void stepFading();
    double fadingGain(qint64 sampleInStep) const;
    // One sample of the tone at `envelope` of `peak`, with its fading and
    // noise, moving the oscillator on.
    double nextSample(float envelope, double peak);

    ToneSettings m_settings;
    double m_amplitude = kCleanAmplitude;
    double m_noiseSigma = 0;
    double m_phase = 0; // radians, kept in [0, 2 pi)
    double m_phaseStep = 0; // radians a sample

    SoundRandom m_random;

    // Fading at a control rate, interpolated between control points.
    RayleighGain m_fade;
    double m_fadeFrom = 1, m_fadeTo = 1;
    qint64 m_fadeSample = 0; // samples into the current control step
};

} // namespace vantrel::sound

// SPDX-License-Identifier: GPL-3.0-or-later
#include "tonegenerator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vantrel::sound {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Fading is computed at 100 Hz and interpolated: a 0.1 Hz process needs no
// more, and the interpolation keeps the gain free of steps.
constexpr qint64 kFadeStep = kSampleRate / 100;
constexpr double kFadeCornerHz = 0.1;
// The fading gain is held at 2, which it exceeds about 2 % of the time, and
// the tone leaves room for it.
constexpr double kFadePeak = 2.0;
// Noise peaks are taken as four standard deviations when leaving headroom;
// the rare larger ones are clipped.
constexpr double kNoisePeaks = 4.0;
constexpr double kCeiling = 32000.0;

} // namespace

ToneGenerator::ToneGenerator(const ToneSettings &settings) : m_fade(kFadeCornerHz, kFadeStep, kSampleRate)
{
    m_settings.seed = ~settings.seed; // so that setSettings seeds
    setSettings(settings);
}

void ToneGenerator::setSettings(const ToneSettings &settings)
{
    const bool reseed = settings.seed != m_settings.seed;
    m_settings = settings;
    m_phaseStep = kTwoPi * m_settings.frequencyHz / kSampleRate;

    // The noise is specified against the tone's mean power in 500 Hz; white
    // noise spreads over kSampleRate / 2, so its variance is that many 500 Hz
    // bands' worth: sigma / A = sqrt((kSampleRate / 2 / 500) / (2 * snr)).
    double noisePerAmplitude = 0;
    if (m_settings.noiseSnrDb) {
        const double snr = std::pow(10.0, *m_settings.noiseSnrDb / 10.0);
        noisePerAmplitude = std::sqrt(double(kSampleRate) / 2 / 500 / (2 * snr));
    }
    const double peak = (m_settings.fading ? kFadePeak : 1.0) + kNoisePeaks * noisePerAmplitude;
    const double volume = std::clamp(m_settings.volume, 0.0, 1.0);
    m_amplitude = std::min(kCleanAmplitude, kCeiling / peak) * volume;
    m_noiseSigma = noisePerAmplitude * m_amplitude;

    if (reseed) {
        m_random.seed(m_settings.seed);
        // Start the fading from its steady state, not from a calm.
        m_fade.reset();
        for (int i = 0; i < 3000; ++i)
            m_fade.step(m_random, kFadePeak);
        m_fadeSample = 0;
        stepFading();
        stepFading();
    }
}

void ToneGenerator::stepFading()
{
    m_fadeFrom = m_fadeTo;
    m_fadeTo = m_fade.step(m_random, kFadePeak);
}

double ToneGenerator::fadingGain(qint64 sampleInStep) const
{
    return m_fadeFrom + (m_fadeTo - m_fadeFrom) * double(sampleInStep) / double(kFadeStep);
}

double ToneGenerator::nextSample(float envelope, double peak)
{
    double gain = envelope;
    if (m_settings.fading) {
        gain *= fadingGain(m_fadeSample);
        if (++m_fadeSample == kFadeStep) {
            m_fadeSample = 0;
            stepFading();
        }
    }
    double v = gain != 0 ? peak * gain * std::sin(m_phase) : 0.0;
    if (m_noiseSigma > 0)
        v += m_noiseSigma * m_random.gaussian();
    m_phase += m_phaseStep;
    // Kept small so that sin() stays exact over hours of keying.
    if (m_phase >= kTwoPi)
        m_phase -= kTwoPi * std::floor(m_phase / kTwoPi);
    return v;
}

void ToneGenerator::render(const float *envelope, qint64 count, qint16 *out)
{
    for (qint64 i = 0; i < count; ++i)
        out[i] = qint16(std::clamp(std::lround(nextSample(envelope[i], m_amplitude)), -32767L, 32767L));
}

void ToneGenerator::mix(const float *envelope, qint64 count, double peak, float *out)
{
    for (qint64 i = 0; i < count; ++i)
        out[i] += float(nextSample(envelope[i], peak));
}

} // namespace vantrel::sound

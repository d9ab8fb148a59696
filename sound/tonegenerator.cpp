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
// A Rayleigh gain with unit mean power exceeds 2 about 2 % of the time; it is
// held there, and the tone leaves room for it.
constexpr double kFadePeak = 2.0;
// Noise peaks are taken as four standard deviations when leaving headroom;
// the rare larger ones are clipped.
constexpr double kNoisePeaks = 4.0;
constexpr double kCeiling = 32000.0;

double fadeCoefficient()
{
    return std::exp(-kTwoPi * kFadeCornerHz * double(kFadeStep) / kSampleRate);
}

// Two cascaded one-pole low-passes fed with unit white noise have this
// variance; the input is scaled to make the output's variance one.
double fadeInputScale()
{
    const double a = fadeCoefficient();
    const double variance = std::pow(1 - a, 4) * (1 + a * a) / std::pow(1 - a * a, 3);
    return 1.0 / std::sqrt(variance);
}

} // namespace

ToneGenerator::ToneGenerator(const ToneSettings &settings)
{
    m_settings.seed = ~settings.seed; // so that setSettings seeds
    setSettings(settings);
}

void ToneGenerator::setSettings(const ToneSettings &settings)
{
    const bool reseed = settings.seed != m_settings.seed;
    m_settings = settings;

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
        // splitmix64 spreads any seed, 0 included, over the generator's state.
        m_random = m_settings.seed + 0x9E3779B97F4A7C15ULL;
        m_hasSpare = false;
        // Start the fading from its steady state, not from a calm.
        const double s = fadeInputScale();
        const double a = fadeCoefficient();
        m_fadeI[0] = m_fadeI[1] = m_fadeQ[0] = m_fadeQ[1] = 0;
        for (int i = 0; i < 3000; ++i) {
            m_fadeI[0] = a * m_fadeI[0] + (1 - a) * s * gaussian();
            m_fadeI[1] = a * m_fadeI[1] + (1 - a) * m_fadeI[0];
            m_fadeQ[0] = a * m_fadeQ[0] + (1 - a) * s * gaussian();
            m_fadeQ[1] = a * m_fadeQ[1] + (1 - a) * m_fadeQ[0];
        }
        m_fadeSample = 0;
        stepFading();
        stepFading();
    }
}

quint64 ToneGenerator::nextRandom()
{
    quint64 z = (m_random += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// Box-Muller on our own uniform source: the standard library's
// distributions differ between implementations, this does not.
double ToneGenerator::gaussian()
{
    if (m_hasSpare) {
        m_hasSpare = false;
        return m_spareGaussian;
    }
    const double u1 = (double(nextRandom() >> 11) + 1.0) / 9007199254740993.0; // (0, 1]
    const double u2 = double(nextRandom() >> 11) / 9007199254740992.0; // [0, 1)
    const double r = std::sqrt(-2.0 * std::log(u1));
    m_spareGaussian = r * std::sin(kTwoPi * u2);
    m_hasSpare = true;
    return r * std::cos(kTwoPi * u2);
}

void ToneGenerator::stepFading()
{
    const double a = fadeCoefficient();
    const double s = fadeInputScale();
    m_fadeI[0] = a * m_fadeI[0] + (1 - a) * s * gaussian();
    m_fadeI[1] = a * m_fadeI[1] + (1 - a) * m_fadeI[0];
    m_fadeQ[0] = a * m_fadeQ[0] + (1 - a) * s * gaussian();
    m_fadeQ[1] = a * m_fadeQ[1] + (1 - a) * m_fadeQ[0];
    m_fadeFrom = m_fadeTo;
    // In-phase and quadrature parts of unit variance each: the magnitude over
    // sqrt(2) is Rayleigh with unit mean power.
    m_fadeTo = std::min(kFadePeak, std::hypot(m_fadeI[1], m_fadeQ[1]) / std::numbers::sqrt2);
}

double ToneGenerator::fadingGain(qint64 sampleInStep) const
{
    return m_fadeFrom + (m_fadeTo - m_fadeFrom) * double(sampleInStep) / double(kFadeStep);
}

void ToneGenerator::render(const float *envelope, qint64 count, qint16 *out)
{
    const double step = kTwoPi * m_settings.frequencyHz / kSampleRate;
    for (qint64 i = 0; i < count; ++i) {
        double gain = envelope[i];
        if (m_settings.fading) {
            gain *= fadingGain(m_fadeSample);
            if (++m_fadeSample == kFadeStep) {
                m_fadeSample = 0;
                stepFading();
            }
        }
        double v = gain != 0 ? m_amplitude * gain * std::sin(m_phase) : 0.0;
        if (m_noiseSigma > 0)
            v += m_noiseSigma * gaussian();
        out[i] = qint16(std::clamp(std::lround(v), -32767L, 32767L));
        m_phase += step;
        // Kept small so that sin() stays exact over hours of keying.
        if (m_phase >= kTwoPi)
            m_phase -= kTwoPi * std::floor(m_phase / kTwoPi);
    }
}

void ToneGenerator::mix(const float *envelope, qint64 count, double peak, float *out)
{
    const double step = kTwoPi * m_settings.frequencyHz / kSampleRate;
    for (qint64 i = 0; i < count; ++i) {
        double gain = envelope[i];
        if (m_settings.fading) {
            gain *= fadingGain(m_fadeSample);
            if (++m_fadeSample == kFadeStep) {
                m_fadeSample = 0;
                stepFading();
            }
        }
        double v = gain != 0 ? peak * gain * std::sin(m_phase) : 0.0;
        if (m_noiseSigma > 0)
            v += m_noiseSigma * gaussian();
        out[i] += float(v);
        m_phase += step;
        if (m_phase >= kTwoPi)
            m_phase -= kTwoPi * std::floor(m_phase / kTwoPi);
    }
}

} // namespace vantrel::sound

// SPDX-License-Identifier: GPL-3.0-or-later
#include "bandmixer.h"

#include <algorithm>
#include <cmath>

namespace vantrel::sound {

namespace {

constexpr double kCeiling = 32000.0;
// Room for this many level-1 station peaks at once (several callers, some
// faded up) before the sum reaches the ceiling; noise peaks taken as four
// standard deviations, as for the sidetone's own noise.
constexpr double kStationPeaks = 5.0;
constexpr double kNoisePeaks = 4.0;

constexpr double kFlutterDepth = 0.7; // deep enough to make a steady note rough

// Static: crashes about once a second and a half, each a burst of noise
// that dies away over some tens of milliseconds.
constexpr double kCrashesPerSecond = 0.7;

// The level is not passed on: mix() applies it as part of the station's amplitude.
ToneSettings voiceTone(const StationSettings &s)
{
    ToneSettings t;
    t.frequencyHz = s.frequencyHz;
    t.fading = s.fading;
    t.seed = s.seed;
    return t;
}

} // namespace

BandMixer::BandMixer()
{
    // Works out the reference level, so that stations sound, at a peak of 32000 / 5 = 6400 for
    // level 1, even if no band is ever set.
    setBand(BandSettings{});
    m_bandOn = false; // a band sounds once someone sets one
}

void BandMixer::setBand(const BandSettings &band)
{
    // Compared before m_band is overwritten. With the same seed the random sequence and the wait
    // for the next crash run on, so new noise or flutter settings do not restart them.
    const bool reseed = band.seed != m_band.seed || m_random.unseeded();
    m_band = band;
    m_bandOn = true;
    double noisePerAmplitude = 0;
    if (band.noiseSnrDb) {
        // As for the sidetone: white noise over kSampleRate / 2 against a
        // tone's mean power in 500 Hz.
        const double snr = std::pow(10.0, *band.noiseSnrDb / 10.0);
        // A tone of amplitude 1 has a mean power of 1/2, so 1 / (2 * snr) is the noise power in
        // 500 Hz; the other factor spreads it over the whole bandwidth, and the root gives the
        // standard deviation.
        noisePerAmplitude = std::sqrt(double(kSampleRate) / 2 / 500 / (2 * snr));
    }
    // With a noise deviation equal to the amplitude this gives 32000 / 9, about 3556, against 6400
    // without noise.
    m_reference = kCeiling / (kStationPeaks + kNoisePeaks * noisePerAmplitude);
    m_noiseSigma = noisePerAmplitude * m_reference;
    if (reseed) {
        m_random.seed(band.seed);
        // Exponentially distributed waits, 1 / 0.7 or about 1.4 s on average, make the crashes
        // come at random; a uniform value of 0 would make the logarithm infinite.
        m_nextCrash = qint64(-std::log(m_random.uniformAboveZero()) * kSampleRate / kCrashesPerSecond);
        m_crashLevel = 0;
    }
}

void BandMixer::openStation(int id, const StationSettings &station)
{
    if (id < 0 || id >= kMaxStations)
        return;
    Voice &v = m_voices[size_t(id)];
    v.track.fadeOut();
    v.open = true;
    v.settings = station;
    v.generator.setSettings(voiceTone(station));
    v.flutter = Flutter{};
    // Each station's flutter its own, and from its steady state.
    for (int i = 0; i < 200; ++i)
        stepFlutter(v.flutter);
}

void BandMixer::addTone(int id, const ToneSpan &span)
{
    if (id < 0 || id >= kMaxStations || !m_voices[size_t(id)].open)
        return;
    m_voices[size_t(id)].track.add(span);
}

void BandMixer::closeStation(int id)
{
    if (id < 0 || id >= kMaxStations)
        return;
    // Closing only refuses further tones: mix() goes by busy(), not by the open flag, so the ramp
    // down is still heard.
    m_voices[size_t(id)].track.fadeOut();
    m_voices[size_t(id)].open = false;
}

void BandMixer::fadeOut()
{
    for (int id = 0; id < kMaxStations; ++id)
        closeStation(id);
    m_bandOn = false;
}

bool BandMixer::active() const
{
    if (m_bandOn || m_bandGain > 0)
        return true;
    return std::any_of(m_voices.begin(), m_voices.end(), [](const Voice &v) { return v.track.busy(); });
}

void BandMixer::stepFlutter(Flutter &f)
{
    // Starts where the last step ended, so the interpolated gain has no jumps. A Rayleigh gain of
    // 0 gives 0.3 and a gain of 1 gives 1.
    f.from = f.to;
    f.to = 1 - kFlutterDepth + kFlutterDepth * f.gain.step(m_random, 2.0);
}

void BandMixer::mixNoise(qint64 count, float *out)
{
    const double target = m_bandOn ? 1.0 : 0.0;
    if (m_bandGain == 0 && target == 0)
        return;
    const double rampStep = 1.0 / double(kRampSamples);
    for (qint64 i = 0; i < count; ++i) {
        // min and max stop the ramp exactly on its target, which the test for a gain of 0 above
        // relies on.
        m_bandGain = target > m_bandGain ? std::min(target, m_bandGain + rampStep)
                                         : std::max(target, m_bandGain - rampStep);
        double v = m_noiseSigma > 0 ? m_noiseSigma * m_random.gaussian() : 0.0;
        if (m_band.staticCrashes) {
            if (--m_nextCrash <= 0) {
                const double u = m_random.uniform();
                const double tauMs = 5 + 40 * m_random.uniform();
                // A crash starts at 1 to 4 times the reference and falls to about 37 % of that in
                // tauMs, 5 to 45 ms; it replaces one still dying away.
                m_crashLevel = m_reference * (1.0 + 3.0 * u);
                m_crashDecay = std::exp(-1.0 / (tauMs * kSamplesPerMs));
                m_nextCrash =
                    qint64(-std::log(m_random.uniformAboveZero()) * kSampleRate / kCrashesPerSecond) + 1;
            }
            if (m_crashLevel > 1) {
                v += m_crashLevel * m_random.gaussian();
                m_crashLevel *= m_crashDecay;
            }
        }
        out[i] += float(m_bandGain * v);
    }
}

void BandMixer::mix(qint64 count, float *out)
{
    if (count <= 0)
        return;
    for (Voice &v : m_voices) {
        if (!v.track.busy()) {
            // An idle track moves on too, or its later tones would sound late against m_position.
            v.track.skip(count);
            continue;
        }
        const std::vector<float> &envelope = v.track.advance(count);
        const float *keyed = envelope.data();
        if (m_band.flutter) {
            m_voiceMix.assign(envelope.begin(), envelope.end());
            for (qint64 i = 0; i < count; ++i) {
                // Counted from the stream position, so flutter steps fall on the same samples
                // however the sound is cut into blocks.
                const qint64 at = (m_position + i) % kFlutterStep;
                if (at == 0)
                    stepFlutter(v.flutter);
                m_voiceMix[size_t(i)] *=
                    float(v.flutter.from + (v.flutter.to - v.flutter.from) * double(at) / kFlutterStep);
            }
            keyed = m_voiceMix.data();
        }
        v.generator.mix(keyed, count, m_reference * std::clamp(v.settings.level, 0.0, 1.0), out);
    }
    mixNoise(count, out);
    m_position += count;
}

void BandMixer::skip(qint64 count)
{
    if (count <= 0)
        return;
    for (Voice &v : m_voices)
        v.track.skip(count);
    // Nothing is heard here, so the gain goes to its target without a ramp; the crash countdown
    // stands still.
    m_bandGain = m_bandOn ? 1.0 : 0.0;
    m_position += count;
}

std::vector<qint16> renderBand(const BandSettings &band, const std::vector<BandStation> &stations,
                               qint64 length)
{
    BandMixer mixer;
    mixer.setBand(band);
    for (size_t id = 0; id < stations.size() && id < size_t(BandMixer::kMaxStations); ++id) {
        mixer.openStation(int(id), stations[id].settings);
        for (const ToneSpan &s : stations[id].tones)
            mixer.addTone(int(id), s);
    }
    length = std::max<qint64>(length, 0);
    std::vector<float> mix(static_cast<size_t>(length), 0.0f);
    // In blocks, as the audio thread mixes.
    constexpr qint64 kBlock = msToSamples(20);
    // The last block may be shorter: 50 ms is mixed as 20, 20 and 10.
    for (qint64 at = 0; at < length; at += kBlock)
        mixer.mix(std::min(kBlock, length - at), mix.data() + at);
    std::vector<qint16> out(static_cast<size_t>(length));
    mixToSamples(mix.data(), length, out.data());
    return out;
}

void mixToSamples(const float *mix, qint64 count, qint16 *out)
{
    for (qint64 i = 0; i < count; ++i)
        out[i] = qint16(std::clamp(std::lround(mix[i]), -32767L, 32767L));
}

} // namespace vantrel::sound

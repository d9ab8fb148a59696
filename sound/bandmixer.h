// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tonegenerator.h"
#include "tonetrack.h"

#include <QtGlobal>

#include <array>
#include <optional>
#include <vector>

namespace vantrel::sound {

// The band a receiver hears beside the learner's own sidetone: band-wide
// conditions, and stations keyed on it.
struct BandSettings {
    // White noise, a station at level 1 this many dB above the noise that
    // falls into a 500 Hz receiver passband. None: no noise.
    std::optional<double> noiseSnrDb;
    // Static crashes of distant lightning (QRN), a few a second.
    bool staticCrashes = false;
    // Auroral flutter: a fast, rough wobble on every station's strength.
    bool flutter = false;
    quint64 seed = 1;
    friend bool operator==(const BandSettings &, const BandSettings &) = default;
};

// One keyed station on the band.
struct StationSettings {
    int frequencyHz = 600;
    // Strength against the band's reference station (1): 0.1 is 20 dB weaker.
    double level = 1.0;
    // Slow fading (QSB), as the sidetone's fading setting.
    bool fading = false;
    quint64 seed = 1;
    friend bool operator==(const StationSettings &, const StationSettings &) = default;
};

// Renders the band into a float mix, block after block, on whatever thread
// owns it (the audio thread in the engine): stations each on a track and an
// oscillator of their own, so that one station's start, end or settings
// never touch another's sound, and noise, static and flutter drawn from the
// band's own seeded source. Its position moves on with every mix() or
// skip(), in step with the sidetone's track. Not thread-safe; allocates
// nothing while mixing once its buffers have grown to the block size.
class BandMixer {
public:
    static constexpr int kMaxStations = 16;

    BandMixer();

    void setBand(const BandSettings &band);
    const BandSettings &band() const { return m_band; }
    // The peak of a level-1 station: lower as the noise needs headroom, so
    // that a pileup in noise rarely clips.
    double referenceAmplitude() const { return m_reference; }

    // Opens voice `id` (0 to kMaxStations - 1) with new settings; whatever it
    // still had queued falls silent within a ramp first.
    void openStation(int id, const StationSettings &station);
    // Queues a tone on an open station, in stream positions.
    void addTone(int id, const ToneSpan &span);
    // The station falls silent within a ramp and its voice is free again.
    void closeStation(int id);
    // Every station and the band fall silent within a ramp; the band is off.
    void fadeOut();

    // True while anything of the band sounds at the position or is queued.
    bool active() const;
    qint64 position() const { return m_position; }

    // Adds the next `count` samples of the band to `out`.
    void mix(qint64 count, float *out);
    // Moves on without sound.
    void skip(qint64 count);

private:
    // Flutter is a Rayleigh gain like slow fading, but some 10 Hz wide:
    // worked out at 1 kHz and interpolated.
    static constexpr qint64 kFlutterStep = kSamplesPerMs;
    static constexpr double kFlutterCornerHz = 10.0;
    struct Flutter {
        RayleighGain gain{kFlutterCornerHz, kFlutterStep, kSampleRate};
        double from = 1, to = 1;
    };
    struct Voice {
        bool open = false;
        StationSettings settings;
        ToneTrack track;
        ToneGenerator generator;
        Flutter flutter;
    };

    void stepFlutter(Flutter &f);
    void mixNoise(qint64 count, float *out);

    BandSettings m_band;
    bool m_bandOn = false;
    double m_reference = 0;
    double m_noiseSigma = 0;
    double m_bandGain = 0; // ramps the noise and static in and out
    std::array<Voice, kMaxStations> m_voices;
    qint64 m_position = 0;

    SoundRandom m_random;
    qint64 m_nextCrash = 0; // samples until the next static crash starts
    double m_crashLevel = 0;
    double m_crashDecay = 1;
    qint64 m_flutterSample = 0;
    std::vector<float> m_voiceMix;
};

// A station and its tones (stream positions from 0), for renderBand().
struct BandStation {
    StationSettings settings;
    std::vector<ToneSpan> tones;
};

// The band from position 0 to `length`, as the engine mixes it without a
// sidetone: for files and tests.
std::vector<qint16> renderBand(const BandSettings &band, const std::vector<BandStation> &stations,
                               qint64 length);

// Rounds a mix to samples, clipped at full scale.
void mixToSamples(const float *mix, qint64 count, qint16 *out);

} // namespace vantrel::sound

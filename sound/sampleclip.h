// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "samplerate.h"

#include <QtGlobal>

#include <memory>
#include <vector>

namespace vantrel::sound {

// Recorded sound for the engine to play: samples in [-1, 1] at kSampleRate.
// Never changed once made, so the audio thread may read it while the
// window thread holds it; the window thread keeps it alive until the audio
// thread is done with it, so that no clip is ever freed on the audio thread.
class SampleClip {
public:
    explicit SampleClip(std::vector<float> samples) : m_samples(std::move(samples)) {}

    static std::shared_ptr<const SampleClip> make(std::vector<float> samples)
    {
        return std::make_shared<const SampleClip>(std::move(samples));
    }

    const float *data() const { return m_samples.data(); }
    qint64 length() const { return qint64(m_samples.size()); }

private:
    std::vector<float> m_samples;
};

// Brings a stream given in blocks from its own rate to kSampleRate. The
// blocks join without a seam: cutting the same stream into other blocks
// gives the same samples (up to the last input sample, which waits for its
// neighbour until finish()). Linear interpolation: the recordings it is
// for hold a tone of a few hundred hertz, far below where its images fall.
class StreamResampler {
public:
    explicit StreamResampler(double rate);

    // The output samples the input up to and including this block gives.
    std::vector<float> push(const float *samples, qint64 count);
    // The stream has ended: what is left up to its last input sample.
    std::vector<float> finish();

    double rate() const { return m_rate; }

private:
    double m_rate;
    double m_step; // input samples per output sample
    // The next output sample lies this many input samples after m_last.
    double m_phase = 0;
    float m_last = 0;
    bool m_started = false;
    bool m_finished = false;
};

} // namespace vantrel::sound

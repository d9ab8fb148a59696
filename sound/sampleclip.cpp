// SPDX-License-Identifier: GPL-3.0-or-later
#include "sampleclip.h"

#include <cmath>

namespace vantrel::sound {

StreamResampler::StreamResampler(double rate)
    : m_rate(rate > 0 ? rate : kSampleRate), m_step(m_rate / kSampleRate)
{}

std::vector<float> StreamResampler::push(const float *samples, qint64 count)
{
    std::vector<float> out;
    if (count <= 0 || m_finished)
        return out;
    out.reserve(size_t(double(count) / m_step) + 2);
    qint64 i = 0;
    if (!m_started) {
        m_started = true;
        m_last = samples[0];
        i = 1;
    }
    for (; i < count; ++i) {
        const float next = samples[i];
        // Every output that falls between the last sample and this one.
        while (m_phase < 1.0) {
            out.push_back(m_last + (next - m_last) * float(m_phase));
            m_phase += m_step;
        }
        m_phase -= 1.0;
        m_last = next;
    }
    return out;
}

std::vector<float> StreamResampler::finish()
{
    std::vector<float> out;
    if (!m_started || m_finished)
        return out;
    m_finished = true;
    // The last sample holds for its own interval, as the others did.
    while (m_phase < 1.0) {
        out.push_back(m_last);
        m_phase += m_step;
    }
    return out;
}

} // namespace vantrel::sound

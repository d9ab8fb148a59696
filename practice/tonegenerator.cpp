#include "tonegenerator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace B {

void ToneGenerator::tone(int frequencyHz, qint64 count, std::vector<qint16> &out)
{
    if (count <= 0)
        return;
    constexpr double twoPi = 2 * std::numbers::pi;
    const double step = twoPi * frequencyHz / SampleRate;
    // A tone shorter than two ramps rises to its middle and falls again.
    const qint64 ramp = std::min<qint64>(msToSamples(RampMs), count / 2);
    out.reserve(out.size() + count);
    for (qint64 i = 0; i < count; ++i) {
        double gain = 1.0;
        const qint64 fromEdge = std::min(i, count - 1 - i);
        if (fromEdge < ramp)
            gain = 0.5 * (1.0 - std::cos(std::numbers::pi * double(fromEdge) / double(ramp)));
        out.push_back(qint16(std::lround(Amplitude * gain * std::sin(m_phase))));
        m_phase += step;
        // Kept small so that sin() stays exact over hours of keying.
        if (m_phase >= twoPi || m_phase < 0)
            m_phase -= twoPi * std::floor(m_phase / twoPi);
    }
}

void ToneGenerator::silence(qint64 count, std::vector<qint16> &out)
{
    if (count > 0)
        out.insert(out.end(), size_t(count), qint16(0));
}

} // namespace B

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vantrel::sound {

// The random numbers behind noise, fading and static: splitmix64 with
// Box-Muller on top, written out rather than taken from <random>, whose
// distributions differ between standard libraries, so that a seed gives the
// same sound everywhere and recorded cases stay repeatable.
class SoundRandom {
public:
    // splitmix64 spreads any seed, 0 included, over the state.
    void seed(quint64 seed)
    {
        m_state = seed + kGolden;
        m_hasSpare = false;
    }
    // Never seeded since construction.
    bool unseeded() const { return m_state == 0; }

    quint64 next()
    {
        quint64 z = (m_state += kGolden);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Evenly in [0, 1).
    double uniform() { return double(next() >> 11) / 9007199254740992.0; }
    // Evenly in (0, 1]: safe to take the logarithm of.
    double uniformAboveZero() { return (double(next() >> 11) + 1.0) / 9007199254740993.0; }

    double gaussian()
    {
        if (m_hasSpare) {
            m_hasSpare = false;
            return m_spare;
        }
        const double u1 = uniformAboveZero();
        const double u2 = uniform();
        const double r = std::sqrt(-2.0 * std::log(u1));
        m_spare = r * std::sin(2 * std::numbers::pi * u2);
        m_hasSpare = true;
        return r * std::cos(2 * std::numbers::pi * u2);
    }

private:
    static constexpr quint64 kGolden = 0x9E3779B97F4A7C15ULL;
    quint64 m_state = 0;
    double m_spare = 0;
    bool m_hasSpare = false;
};

// A gain that wanders like a faded signal: the magnitude of an in-phase and a
// quadrature part, each white noise through two cascaded one-pole low-passes
// with the corner given, stepped once every `stepSamples`. Each part has unit
// variance, so the magnitude over sqrt(2) is Rayleigh with unit mean power;
// it is held at `peak`, which it exceeds only rarely (2 about 2 % of the time).
class RayleighGain {
public:
    RayleighGain(double cornerHz, qint64 stepSamples, double sampleRate)
        : m_a(std::exp(-2 * std::numbers::pi * cornerHz * double(stepSamples) / sampleRate))
    {
        // The variance two such low-passes give unit white noise; the input
        // is scaled to make the output's one.
        const double variance = std::pow(1 - m_a, 4) * (1 + m_a * m_a) / std::pow(1 - m_a * m_a, 3);
        m_inputScale = 1.0 / std::sqrt(variance);
    }

    void reset() { m_i[0] = m_i[1] = m_q[0] = m_q[1] = 0; }

    // The next value, at most `peak`.
    double step(SoundRandom &random, double peak)
    {
        m_i[0] = m_a * m_i[0] + (1 - m_a) * m_inputScale * random.gaussian();
        m_i[1] = m_a * m_i[1] + (1 - m_a) * m_i[0];
        m_q[0] = m_a * m_q[0] + (1 - m_a) * m_inputScale * random.gaussian();
        m_q[1] = m_a * m_q[1] + (1 - m_a) * m_q[0];
        return std::min(peak, std::hypot(m_i[1], m_q[1]) / std::numbers::sqrt2);
    }

private:
    double m_a;
    double m_inputScale = 1;
    double m_i[2] = {0, 0};
    double m_q[2] = {0, 0};
};

} // namespace vantrel::sound

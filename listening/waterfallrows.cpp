// SPDX-License-Identifier: GPL-3.0-or-later
#include "waterfallrows.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vantrel::listening {

namespace {

// About this long a window: bins some 12-16 Hz apart, so two signals a
// learner would tell apart by ear show as two lines, while a dot at 25 WPM
// still shows as a break in the line.
constexpr double kWindowSeconds = 0.064;
// Rows are never made more often than this share of the window, so that a
// caller asking for many rows a second cannot make the cost per sample grow
// without bound.
constexpr std::size_t kLeastHopDivisor = 8;

} // namespace

WaterfallRows::WaterfallRows(double sampleRate, double rowsPerSecond)
    : m_rate(sampleRate > 0 ? sampleRate : 8000)
{
    m_size = 64;
    while (double(m_size) < m_rate * kWindowSeconds)
        m_size *= 2;
    const double hop = m_rate / std::max(rowsPerSecond, 0.1);
    m_hop = std::max<std::size_t>(m_size / kLeastHopDivisor, std::size_t(std::lround(hop)));
    m_bins = std::min(int(m_size / 2), int(std::floor(kTopHz / binHz())) + 1);

    m_window.resize(m_size);
    double sum = 0;
    for (std::size_t i = 0; i < m_size; ++i) {
        m_window[i] = float(0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / double(m_size)));
        sum += m_window[i];
    }
    m_gain = float(2 / sum);
    m_frame.assign(m_size, 0);
    m_work.resize(m_size);
    m_twiddles.resize(m_size / 2);
    for (std::size_t k = 0; k < m_size / 2; ++k) {
        const double angle = -2 * std::numbers::pi * double(k) / double(m_size);
        m_twiddles[k] = {float(std::cos(angle)), float(std::sin(angle))};
    }
}

void WaterfallRows::feed(const float *samples, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i) {
        m_frame[m_frameAt] = samples[i];
        m_frameAt = m_frameAt + 1 == m_size ? 0 : m_frameAt + 1;
        if (++m_sinceRow == m_hop) {
            m_sinceRow = 0;
            makeRow();
        }
    }
}

void WaterfallRows::makeRow()
{
    const std::size_t n = m_size;
    // The window's samples in bit-reversed order, then the butterflies.
    for (std::size_t i = 0, j = 0; i < n; ++i) {
        m_work[j] = {m_frame[(m_frameAt + i) % n] * m_window[i], 0};
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::size_t stride = n / len;
        for (std::size_t i = 0; i < n; i += len) {
            for (std::size_t k = 0; k < len / 2; ++k) {
                const std::complex<float> u = m_work[i + k];
                const std::complex<float> v = m_work[i + k + len / 2] * m_twiddles[k * stride];
                m_work[i + k] = u + v;
                m_work[i + k + len / 2] = u - v;
            }
        }
    }
    std::vector<float> row(static_cast<std::size_t>(m_bins));
    for (int k = 0; k < m_bins; ++k) {
        const float amplitude = std::abs(m_work[std::size_t(k)]) * m_gain;
        row[std::size_t(k)] = std::max(kFloorDb, 20 * std::log10(std::max(amplitude, 1e-9f)));
    }
    m_rows.push_back(std::move(row));
}

std::vector<std::vector<float>> WaterfallRows::takeRows()
{
    std::vector<std::vector<float>> out;
    out.swap(m_rows);
    return out;
}

} // namespace vantrel::listening

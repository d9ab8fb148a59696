// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <complex>
#include <vector>

namespace vantrel::listening {

// A waterfall's rows: the power at each frequency from 0 to 2 kHz (where Morse tones are
// heard) of a stream fed in blocks of any size, one row every 1/rowsPerSecond
// of it, each the level of each frequency bin in dB of full scale (a sine of
// amplitude 1 centred on a bin reads 0 dB there). Cost per sample is
// constant, memory too.
class WaterfallRows {
public:
    static constexpr double kTopHz = 2000;

    explicit WaterfallRows(double sampleRate, double rowsPerSecond = 25);

    void feed(const float *samples, qsizetype count);
    // The rows made since the last call, oldest first.
    std::vector<std::vector<float>> takeRows();

    // Bins per row; bin k is centred on k * binHz().
    int binCount() const { return m_bins; }
    double binHz() const { return m_rate / double(m_size); }
    double rowSeconds() const { return double(m_hop) / m_rate; }
    // The lowest level a row reports (silence).
    static constexpr float kFloorDb = -120;

private:
    void makeRow();

    double m_rate;
    std::size_t m_size; // of the transform, a power of two
    std::size_t m_hop;
    int m_bins;
    std::vector<float> m_window;
    float m_gain; // from a bin's magnitude to a sine's amplitude
    std::vector<float> m_frame; // the last m_size samples, circular
    std::size_t m_frameAt = 0, m_sinceRow = 0;
    std::vector<std::complex<float>> m_work;
    std::vector<std::complex<float>> m_twiddles;
    std::vector<std::vector<float>> m_rows;
};

} // namespace vantrel::listening

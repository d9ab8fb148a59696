// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "keyingoutput.h"

#include <QList>

#include <vector>

namespace vantrel::practice {

// Keeps every sample of every run, rendered as the engine would. By default
// the listener hears everything the moment it is queued, so a run through it
// takes no time. With a listener clock, the listener hears in "real" time on
// a clock the test moves, like a device: then a piece queued after the
// listener has heard everything counts as an underrun, a gap the device
// would have filled with silence.
class RecordingOutput : public RenderingOutput {
public:
    QString begin(const sound::ToneSettings &tone) override;
    qint64 append(const vantrel::morse::KeyingPlan &piece, qint64 length) override;
    qint64 played() override;
    void end() override { ++m_runsEnded; }

    // Hears on the test's clock and asks the keyer to stay `lead` samples
    // ahead, as a device does.
    void useListenerClock(qint64 lead)
    {
        m_clocked = true;
        m_lead = lead;
    }
    qint64 lead() const override { return m_lead; }
    // Moves the listener on (with the listener clock on).
    void advance(qint64 samples) { m_clock += samples; }

    const std::vector<qint16> &samples() const { return m_samples; }
    // The length of each piece as queued, in samples.
    const QList<qint64> &pieces() const { return m_pieces; }
    const sound::ToneSettings &tone() const { return m_tone; }
    int runsBegun() const { return m_runsBegun; }
    int runsEnded() const { return m_runsEnded; }
    int underruns() const { return m_underruns; }

protected:
    void consume(const qint16 *samples, qint64 count) override;

private:
    std::vector<qint16> m_samples;
    QList<qint64> m_pieces;
    sound::ToneSettings m_tone;
    bool m_clocked = false;
    qint64 m_lead = 0;
    qint64 m_clock = 0; // run position the listener has reached
    qint64 m_queued = 0; // run position where the queued sound ends
    int m_runsBegun = 0;
    int m_runsEnded = 0;
    int m_underruns = 0;
};

} // namespace vantrel::practice

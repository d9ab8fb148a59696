// SPDX-License-Identifier: GPL-3.0-or-later
#include "trainingsound.h"

#include "deviceoutput.h"
#include "keyedsound.h"

#include <algorithm>

namespace vantrel::ui {

// Renders a keying plan to 16-bit samples, hands them over in one write behind the start delay's
// silence, then follows the output from a 40 ms timer. play() starts the timer; poll() services
// the device, passes on its problems and reports progress until the end, then emits finished().
// stop() cuts this short without that signal.
TrainingSound::TrainingSound(QObject *parent) : QObject(parent)
{
    m_poll.setInterval(40);
    connect(&m_poll, &QTimer::timeout, this, &TrainingSound::poll);
}

TrainingSound::~TrainingSound()
{
    stop();
}

std::vector<qint16> TrainingSound::render(const morse::KeyingPlan &plan, const TrainingTone &tone)
{
    return training::renderKeyingPlan(plan, tone.frequencyHz, tone.volume);
}

void TrainingSound::play(const morse::KeyingPlan &plan, const TrainingTone &tone, qint64 startDelayMs)
{
    stop();
    m_sampleRate = plan.sampleRate;
    // A negative delay counts as none; 500 ms at 8000 samples a second gives 4000 silent samples.
    m_delaySamples = std::max<qint64>(0, startDelayMs) * plan.sampleRate / 1000;
    std::vector<qint16> samples(size_t(m_delaySamples), 0);
    const std::vector<qint16> keyed = render(plan, tone);
    samples.insert(samples.end(), keyed.begin(), keyed.end());

    auto device = std::make_unique<B::DeviceOutput>();
    const QString problem = device->begin();
    m_end = device->write(samples.data(), qsizetype(samples.size()));
    device->flush();
    m_output = std::move(device);
    m_playing = true;
    m_poll.start();
    if (!problem.isEmpty())
        emit this->problem(problem);
}

qint64 TrainingSound::playedSamples() const
{
    if (!m_output)
        return 0;
    // The lead-in is not counted: with 4000 samples of delay, 3000 played gives 0 and 5000 gives
    // 1000.
    return std::clamp<qint64>(m_output->played() - m_delaySamples, 0, m_end - m_delaySamples);
}

void TrainingSound::poll()
{
    if (!m_output)
        return;
    m_output->service();
    const QString problem = m_output->takeProblem();
    if (!problem.isEmpty())
        emit this->problem(problem);
    emit progressed(playedSamples());
    if (m_output->played() >= m_end) {
        // The state is cleared before finished() goes out, so a directly connected slot can call
        // play() again.
        m_poll.stop();
        m_output->end();
        m_output.reset();
        m_playing = false;
        emit finished();
    }
}

void TrainingSound::stop()
{
    m_poll.stop();
    if (m_output) {
        m_output->silence();
        m_output->end();
        m_output.reset();
    }
    m_playing = false;
}

} // namespace vantrel::ui

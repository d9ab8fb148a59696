#include "drillsound.h"

#include "deviceoutput.h"
#include "telegramsound.h"

namespace vantrel::ui {

DeviceDrillSound::DeviceDrillSound(QObject *parent) : DrillSound(parent)
{
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &DeviceDrillSound::service);
}

DeviceDrillSound::~DeviceDrillSound()
{
    if (m_output)
        m_output->silence();
}

void DeviceDrillSound::play(const morse::KeyingPlan &plan, int toneHz)
{
    stop();
    m_output = std::make_unique<B::DeviceOutput>();
    const QString problem = m_output->begin();
    if (!problem.isEmpty())
        emit this->problem(problem);
    m_start = m_output->played();
    const std::vector<qint16> samples = telegram::renderPlan(plan, toneHz);
    m_end = m_output->write(samples.data(), qsizetype(samples.size()));
    m_output->flush();
    m_timer.start();
}

void DeviceDrillSound::stop()
{
    m_timer.stop();
    if (!m_output)
        return;
    m_output->silence();
    m_output->end();
    m_output.reset();
}

qint64 DeviceDrillSound::playedSamples() const
{
    return m_output ? m_output->played() - m_start : 0;
}

void DeviceDrillSound::service()
{
    if (!m_output)
        return;
    m_output->service();
    const QString problem = m_output->takeProblem();
    if (!problem.isEmpty())
        emit this->problem(problem);
    if (m_output->played() >= m_end) {
        m_timer.stop();
        m_output->end();
        m_output.reset();
        emit finished();
    }
}

} // namespace vantrel::ui

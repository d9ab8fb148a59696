// SPDX-License-Identifier: GPL-3.0-or-later
#include "deviceport.h"
#include "tonegenerator.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>

namespace vantrel::sound {

namespace {

// Qt Multimedia's default output in push mode, for platforms without
// PulseAudio. Created and used on the audio thread.
class QtAudioPort : public DevicePort {
public:
    explicit QtAudioPort(int latencyMs) : m_latencyMs(latencyMs) {}
    ~QtAudioPort() override { close(); }

    Status open() override
    {
        // Lets open() be called again on a port in use: the old sink goes first, and the default
        // device is looked up afresh.
        close();
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        QAudioFormat format;
        format.setSampleRate(kSampleRate);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        if (device.isNull() || !device.isFormatSupported(format)) {
            return Failure{QStringLiteral("no output device for 48 kHz 16-bit mono")};
        }
        m_sink = std::make_unique<QAudioSink>(device, format);
        // The size is in bytes, two per sample: 20 ms at 48 kHz is 960 samples, or 1920 bytes. It
        // must be set before start() to take effect.
        m_sink->setBufferSize(msToSamples(m_latencyMs) * 2);
        m_io = m_sink->start();
        if (!m_io || m_sink->error() != QAudio::NoError || m_sink->state() == QAudio::StoppedState) {
            close();
            return Failure{QStringLiteral("the output device did not start")};
        }
        return {};
    }
    void close() override
    {
        if (m_sink)
            m_sink->stop();
        m_sink.reset();
        // The sink owns this device, so the pointer is only cleared, never deleted.
        m_io = nullptr;
    }
    qint64 samplesFree() override { return m_sink ? m_sink->bytesFree() / 2 : 0; }
    qint64 write(const qint16 *samples, qint64 count) override
    {
        if (!m_io)
            return 0;
        // A write error gives -1, which becomes 0 samples taken. A partial write counts what went
        // in: 960 bytes are 480 samples.
        return std::max<qint64>(0, m_io->write(reinterpret_cast<const char *>(samples), count * 2)) / 2;
    }
    // Multiplies before dividing to keep the fraction: 10000 microseconds at 48 kHz give 480
    // samples.
    qint64 played() override { return m_sink ? m_sink->processedUSecs() * kSampleRate / 1'000'000 : 0; }
    // A sink that has merely run dry is idle, not stopped, and does not count as failed.
    bool failed() override { return !m_sink || m_sink->state() == QAudio::StoppedState; }

private:
    int m_latencyMs;
    std::unique_ptr<QAudioSink> m_sink;
    QIODevice *m_io = nullptr;
};

} // namespace

// The port comes back closed; open() has to succeed before it takes any samples.
std::unique_ptr<DevicePort> systemDevicePort(int latencyMs)
{
    return std::make_unique<QtAudioPort>(latencyMs);
}

} // namespace vantrel::sound

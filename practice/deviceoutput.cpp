#include "deviceoutput.h"

#include "tonegenerator.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>
#include <algorithm>

namespace B {

namespace {

// The device's buffer: how long the sound survives the program getting no
// processor time (a busy machine). Its latency costs nothing in step, since
// symbols are shown by the played position, not by what was written.
// PulseAudio grants a little over half of what is asked (about 220 ms here).
constexpr int DeviceBufferMs = 400;
// The sender runs this much further ahead than the device buffer holds.
constexpr int LeadMarginMs = 100;
// When the sender is held up (a message box in another window), silence is
// fed in once less than this is left to play, so the stream never runs dry.
constexpr int LowWaterMs = 60;
// Silence that opens every stream: a device waking up may lose its first
// few milliseconds, which must not be the start of the first tone.
constexpr int PreRollMs = 50;
constexpr int FeedIntervalMs = 10;
// A stream that plays nothing for this long, although it has sound queued
// and has been fed all along, is taken as lost.
constexpr int StallMs = 3000;

QString noDeviceMessage()
{
    return QStringLiteral("没有找到可用的声音设备（或者声音服务没有运行），"
                          "本次练习不会发出声音，电码仍会照常显示。");
}

QString lostDeviceMessage()
{
    return QStringLiteral("声音设备停止了工作，本次练习余下的部分不会发出声音，"
                          "电码仍会照常显示。");
}

} // namespace

DeviceOutput::DeviceOutput(QObject *parent) : QObject(parent)
{
    m_feedTimer.setTimerType(Qt::PreciseTimer);
    m_feedTimer.setInterval(FeedIntervalMs);
    connect(&m_feedTimer, &QTimer::timeout, this, &DeviceOutput::feed);
}

DeviceOutput::~DeviceOutput()
{
    silence();
}

QString DeviceOutput::begin()
{
    m_sink.reset();
    m_io = nullptr;
    m_pending.clear();
    m_pendingAt = 0;
    m_handedOver = 0;
    m_end = 0;
    m_lastPlayed = 0;
    m_problem.clear();
    m_open = true;
    m_clockBase = 0;
    m_clock.start();

    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    QAudioFormat format;
    format.setSampleRate(SampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isNull() && device.isFormatSupported(format)) {
        auto sink = std::make_unique<QAudioSink>(device, format);
        sink->setBufferSize(msToSamples(DeviceBufferMs) * 2);
        QIODevice *io = sink->start();
        if (io && sink->error() == QAudio::NoError && sink->state() != QAudio::StoppedState) {
            m_sink = std::move(sink);
            m_io = io;
        }
    }
    if (!m_sink) {
        if (m_told)
            return {};
        m_told = true;
        return noDeviceMessage();
    }
    m_told = false;
    m_deviceBuffer = std::clamp<qint64>(m_sink->bufferSize() / 2, msToSamples(100), msToSamples(1000));
    const std::vector<qint16> preRoll(size_t(msToSamples(PreRollMs)), 0);
    write(preRoll.data(), qsizetype(preRoll.size()));
    m_sinceProgress.start();
    m_sinceFeed.start();
    m_feedTimer.start();
    return {};
}

qint64 DeviceOutput::lead() const
{
    return m_sink ? m_deviceBuffer + msToSamples(LeadMarginMs) : 0;
}

qint64 DeviceOutput::clockPlayed() const
{
    const qint64 elapsed = m_clock.nsecsElapsed() * SampleRate / 1000000000;
    return std::min(m_end, m_clockBase + elapsed);
}

qint64 DeviceOutput::write(const qint16 *samples, qsizetype count)
{
    if (count <= 0)
        return m_end;
    if (!m_sink) {
        // The silent clock stands still while nothing is queued, like a device
        // that has run dry; it starts again with the next sound.
        if (clockPlayed() >= m_end) {
            m_clockBase = m_end;
            m_clock.restart();
        }
        return m_end += count;
    }
    m_pending.insert(m_pending.end(), samples, samples + count);
    m_end += count;
    feed();
    return m_end;
}

void DeviceOutput::feed()
{
    if (!m_sink)
        return;
    if (m_sinceFeed.restart() > 500)
        m_sinceProgress.restart(); // we were not running: no fault of the device's
    if (m_sink->state() == QAudio::StoppedState) {
        goSilent(lostDeviceMessage());
        return;
    }
    qint64 room = m_sink->bytesFree() / 2;
    const qint64 n = std::min(room, pendingSamples());
    if (n > 0) {
        const qint64 bytes = m_io->write(reinterpret_cast<const char *>(m_pending.data() + m_pendingAt), n * 2);
        const qint64 taken = std::max<qint64>(bytes, 0) / 2;
        m_pendingAt += size_t(taken);
        m_handedOver += taken;
        room -= taken;
        // Drop what has been handed over once it is the larger part, so the
        // queue costs time in proportion to what passes through it.
        if (m_pendingAt > m_pending.size() / 2) {
            m_pending.erase(m_pending.begin(), m_pending.begin() + qsizetype(m_pendingAt));
            m_pendingAt = 0;
        }
    }
    if (m_open && pendingSamples() == 0 && room > 0) {
        const qint64 ahead = m_handedOver - played();
        if (m_sink && ahead < msToSamples(LowWaterMs)) {
            const qint64 fill = std::min(room, m_deviceBuffer - ahead);
            if (fill > 0) {
                const std::vector<qint16> zeros(size_t(fill), 0);
                const qint64 bytes = m_io->write(reinterpret_cast<const char *>(zeros.data()), fill * 2);
                const qint64 taken = std::max<qint64>(bytes, 0) / 2;
                m_handedOver += taken;
                m_end += taken;
            }
        }
    }
}

void DeviceOutput::service()
{
    feed();
}

qint64 DeviceOutput::played()
{
    if (!m_sink)
        return clockPlayed();
    const qint64 heard = std::min(m_sink->processedUSecs() * SampleRate / 1000000, m_handedOver);
    if (heard > m_lastPlayed) {
        m_lastPlayed = heard;
        m_sinceProgress.restart();
    } else if (heard < m_handedOver && m_sinceProgress.elapsed() > StallMs) {
        goSilent(lostDeviceMessage());
        return clockPlayed();
    }
    return heard;
}

void DeviceOutput::goSilent(const QString &problem)
{
    if (!m_sink)
        return;
    // Carry on from where the listener is, on the clock.
    const qint64 heard = std::min(m_lastPlayed, m_end);
    m_feedTimer.stop();
    m_sink->stop();
    m_sink.reset();
    m_io = nullptr;
    m_pending.clear();
    m_pendingAt = 0;
    m_clockBase = heard;
    m_clock.restart();
    if (!problem.isEmpty() && !m_told) {
        m_told = true;
        m_problem = problem;
    }
}

QString DeviceOutput::takeProblem()
{
    return std::exchange(m_problem, QString());
}

void DeviceOutput::flush()
{
    if (!m_sink)
        return;
    const std::vector<qint16> zeros(size_t(m_deviceBuffer), 0);
    write(zeros.data(), qsizetype(zeros.size()));
}

void DeviceOutput::end()
{
    m_open = false;
    m_feedTimer.stop();
    if (m_sink)
        m_sink->stop();
    m_sink.reset();
    m_io = nullptr;
    m_pending.clear();
    m_pendingAt = 0;
}

void DeviceOutput::silence()
{
    m_feedTimer.stop();
    if (m_sink) {
        m_sink->reset();
        goSilent(QString());
    }
}

} // namespace B

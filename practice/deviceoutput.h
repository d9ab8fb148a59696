#pragma once

#include "soundoutput.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <memory>

class QAudioSink;
class QIODevice;

namespace B {

// The sound device, through Qt Multimedia's QAudioSink in push mode. One
// stream per run: it is opened by begin(), kept fed (zeros when the sender
// falls behind, so it never runs dry and never has to start up again in the
// middle of a run) and closed by end().
//
// When there is no device, no sound server, or the stream stops working, the
// output keeps time with a clock instead, so the run goes on silently at the
// same pace. The user is told once; after that, again only when a device has
// worked in between.
class DeviceOutput : public QObject, public SoundOutput {
    Q_OBJECT
public:
    explicit DeviceOutput(QObject *parent = nullptr);
    ~DeviceOutput() override;

    QString begin() override;
    qint64 write(const qint16 *samples, qsizetype count) override;
    qint64 played() override;
    void service() override;
    QString takeProblem() override;
    void end() override;
    void silence() override;

    // Enough to keep the device's buffer full: a stream that runs dry does
    // not start again until its buffer is full once more.
    qint64 lead() const override;
    // Follows the run with a buffer's worth of silence, for the same reason.
    void flush() override;

    bool audible() const { return m_sink != nullptr; }
    // The device's own buffer, in samples.
    qint64 deviceBuffer() const { return m_deviceBuffer; }

private:
    void feed();
    void goSilent(const QString &problem);
    qint64 clockPlayed() const;
    qint64 pendingSamples() const { return qint64(m_pending.size() - m_pendingAt); }

    std::unique_ptr<QAudioSink> m_sink;
    QIODevice *m_io = nullptr;
    bool m_open = false;
    qint64 m_deviceBuffer = 0;

    // Queued samples the device had no room for yet; m_pendingAt is the first
    // one not handed over.
    std::vector<qint16> m_pending;
    size_t m_pendingAt = 0;
    qint64 m_handedOver = 0; // stream position of the end of what the device has
    qint64 m_end = 0;        // stream position of the end of everything queued

    // Clock used while silent: position m_clockBase at m_clock's start.
    QElapsedTimer m_clock;
    qint64 m_clockBase = 0;

    // Watches the device for a stream that stopped moving.
    qint64 m_lastPlayed = 0;
    QElapsedTimer m_sinceProgress;
    QElapsedTimer m_sinceFeed;
    bool m_told = false; // the user knows there is no sound

    QTimer m_feedTimer;
    QString m_problem;
};

} // namespace B

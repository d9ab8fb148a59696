#pragma once

#include <QFile>
#include <QString>
#include <QtGlobal>
#include <vector>

namespace B {

// Where a run's samples go (format: tonegenerator.h). A run opens the stream
// once, queues its tones and silences back to back, waits for them to be
// heard, and closes it. Positions count samples from the start of the run's
// stream.
class SoundOutput {
public:
    virtual ~SoundOutput();

    // Opens the stream for a run. Returns an empty text, or a message for the
    // user when nothing will be heard; the run then goes on with the same
    // timing, silently.
    virtual QString begin() = 0;
    // Queues samples after all queued before; returns the stream position
    // where they end. An output may put silence of its own between two writes
    // when it would otherwise run dry; the returned position counts it.
    virtual qint64 write(const qint16 *samples, qsizetype count) = 0;
    // The stream position the listener has heard up to.
    virtual qint64 played() = 0;
    // Keeps the device fed; called often while the sender waits.
    virtual void service() {}
    // A problem that came up during the run (the device went away), once.
    virtual QString takeProblem() { return {}; }
    // How far ahead of the listener the sender should keep the stream, in
    // samples, so that the device never waits for the next sound.
    virtual qint64 lead() const { return 0; }
    // Everything of the run has been queued: make sure all of it gets heard.
    virtual void flush() {}
    // Closes the stream once everything queued has been heard.
    virtual void end() = 0;
    // Stops all sound at once: the program is about to end.
    virtual void silence() {}
};

// Keeps every sample; the listener hears everything the moment it is queued,
// so a run through it takes no time. For tests.
class RecordingOutput : public SoundOutput {
public:
    QString begin() override;
    qint64 write(const qint16 *samples, qsizetype count) override;
    qint64 played() override { return qint64(m_samples.size()); }
    void end() override { ++m_runsEnded; }

    const std::vector<qint16> &samples() const { return m_samples; }
    int runsBegun() const { return m_runsBegun; }
    int runsEnded() const { return m_runsEnded; }

private:
    std::vector<qint16> m_samples;
    int m_runsBegun = 0;
    int m_runsEnded = 0;
};

// Writes the stream into a WAV file (RIFF, PCM, 16-bit, mono, 48 kHz), as fast
// as it comes. The header's sizes are brought up to date at the end of every
// run, so the file is complete after each one.
class WavFileOutput : public SoundOutput {
public:
    // Creates or truncates the file. ok() tells whether that worked.
    explicit WavFileOutput(const QString &path);
    ~WavFileOutput() override;

    bool ok() const { return m_error.isEmpty(); }
    QString errorString() const { return m_error; }

    QString begin() override { return {}; }
    qint64 write(const qint16 *samples, qsizetype count) override;
    qint64 played() override { return m_samples; }
    void end() override;

private:
    void fail();
    QFile m_file;
    qint64 m_samples = 0;
    QString m_error;
};

// The 44-byte header of a 16-bit mono PCM WAV file holding `samples` samples.
QByteArray wavHeader(qint64 samples);

} // namespace B

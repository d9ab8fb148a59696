// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "timing.h"
#include "tonegenerator.h"
#include "tonetrack.h"

#include <QFile>
#include <QString>
#include <QtGlobal>

#include <vector>

namespace vantrel::sound {
class SoundEngine;
}

namespace vantrel::practice {

// Where a practice run's keying goes, piece by piece. Positions are samples
// from the start of the run.
class KeyingOutput {
public:
    virtual ~KeyingOutput();

    // Opens a run. Returns a message for the user when nothing will be heard;
    // the run then goes on with the same timing, silently.
    virtual QString begin(const sound::ToneSettings &tone) = 0;
    // Queues a piece right after the previous one, or now when everything
    // before it has been heard; it lasts `length` samples, its trailing
    // silence included. Returns where it starts.
    virtual qint64 append(const vantrel::morse::KeyingPlan &piece, qint64 length) = 0;
    // The position the listener has heard up to.
    virtual qint64 played() = 0;
    // How far ahead of the listener the player should keep the queue.
    virtual qint64 lead() const { return 0; }
    // A device lost during the run: a message for the user, once.
    virtual QString takeProblem() { return {}; }
    // Everything has been queued and heard: the run is over.
    virtual void end() = 0;
    // The program is about to end: fade out what sounds, now.
    virtual void silence() {}
};

// The sound engine's device, heard in real time.
class EngineOutput : public KeyingOutput {
public:
    explicit EngineOutput(sound::SoundEngine &engine);

    QString begin(const sound::ToneSettings &tone) override;
    qint64 append(const vantrel::morse::KeyingPlan &piece, qint64 length) override;
    qint64 played() override;
    qint64 lead() const override;
    QString takeProblem() override;
    void end() override;
    void silence() override;

private:
    sound::SoundEngine &m_engine;
};

// Renders each piece the moment it is queued, with the engine's generator,
// and counts it heard at once: for outputs that are not listened to live.
class RenderingOutput : public KeyingOutput {
public:
    QString begin(const sound::ToneSettings &tone) override;
    qint64 append(const vantrel::morse::KeyingPlan &piece, qint64 length) override;
    qint64 played() override { return rendered(); }
    void end() override {}

protected:
    // Samples of the run rendered so far.
    qint64 rendered() const { return m_track.cursor() - m_runStart; }
    virtual void consume(const qint16 *samples, qint64 count) = 0;

private:
    sound::ToneTrack m_track;
    sound::ToneGenerator m_generator;
    qint64 m_runStart = 0;
    std::vector<qint16> m_buffer;
};

// Writes the stream into a WAV file (RIFF, PCM, 16-bit, mono, 48 kHz). The
// header's sizes are brought up to date at the end of every run, so the file
// is complete after each one.
class WavFileOutput : public RenderingOutput {
public:
    // Creates or truncates the file. ok() tells whether that worked.
    explicit WavFileOutput(const QString &path);
    ~WavFileOutput() override;

    bool ok() const { return m_error.isEmpty(); }
    QString errorString() const { return m_error; }
    void end() override;

protected:
    void consume(const qint16 *samples, qint64 count) override;

private:
    void fail();
    QFile m_file;
    qint64 m_samples = 0;
    QString m_error;
};

// The 44-byte header of a 16-bit mono PCM WAV file holding `samples` samples.
QByteArray wavHeader(qint64 samples);

} // namespace vantrel::practice

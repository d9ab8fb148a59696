// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "timing.h"
#include "trainingsettings.h"

#include <QObject>
#include <QTimer>

#include <optional>
#include <vector>

namespace vantrel::sound {
class SoundEngine;
}

namespace vantrel::ui {

// How the training window sounds.
struct TrainingTone {
    int frequencyHz = 600;
    double volume = 0.7;
    std::optional<double> noiseSnrDb; // band noise, the tone this many dB above it in 500 Hz
    bool fading = false; // slow fading, as over a sky-wave path
};

// The tone the learner set up on the settings page, band conditions included.
TrainingTone trainingTone(const training::TrainingSettings &settings);

// Plays a keying plan after a start delay through the practice library's
// sound engine and reports how far the listener has heard it. Every page of
// the training window plays through one of these.
class TrainingSound : public QObject {
    Q_OBJECT
public:
    // null: the program's engine.
    explicit TrainingSound(QObject *parent = nullptr, sound::SoundEngine *engine = nullptr);
    ~TrainingSound() override;

    // Starts at once; any sound still playing is stopped first.
    void play(const morse::KeyingPlan &plan, const TrainingTone &tone, qint64 startDelayMs);
    void stop();
    bool isPlaying() const { return m_playing; }
    // Samples of the plan heard so far (0 during the start delay).
    qint64 playedSamples() const;
    int sampleRate() const { return m_sampleRate; }

    // The samples of a plan at a tone, as they are played.
    static std::vector<qint16> render(const morse::KeyingPlan &plan, const TrainingTone &tone);

signals:
    void progressed(qint64 playedSamples);
    void finished();
    // Nothing will be heard (no device); the plan still runs on a clock.
    void problem(const QString &text);

private:
    void poll();

    sound::SoundEngine &m_engine;
    QTimer m_poll;
    bool m_playing = false;
    qint64 m_delaySamples = 0;
    qint64 m_length = 0;
    int m_sampleRate = kSampleRate;
};

} // namespace vantrel::ui

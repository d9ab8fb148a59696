// SPDX-License-Identifier: GPL-3.0-or-later
#include "trainingcommon/trainingsound.h"

#include "plantones.h"
#include "soundengine.h"
#include "tonegenerator.h"

#include <QRandomGenerator>

#include <algorithm>

namespace vantrel::ui {

namespace {
// render() and play() both come through here, and each call draws its own seed.
sound::ToneSettings toneSettings(const TrainingTone &tone)
{
    sound::ToneSettings t = sound::toneAt(tone.frequencyHz);
    t.volume = tone.volume;
    t.noiseSnrDb = tone.noiseSnrDb;
    t.fading = tone.fading;
    // A new stretch of band for every exercise, not the same crackle each time.
    t.seed = QRandomGenerator::global()->generate64();
    return t;
}
} // namespace

// noiseSnrDb stays unset while noise is off, which keeps "no noise" apart from a ratio of 0 dB.
TrainingTone trainingTone(const training::TrainingSettings &settings)
{
    TrainingTone tone{settings.frequencyHz, settings.volume, std::nullopt, settings.fading};
    if (settings.noise)
        tone.noiseSnrDb = settings.noiseSnrDb;
    return tone;
}

TrainingSound::TrainingSound(QObject *parent, sound::SoundEngine *engine)
    : QObject(parent), m_engine(engine ? *engine : sound::SoundEngine::instance())
{
    m_poll.setInterval(40);
    connect(&m_poll, &QTimer::timeout, this, &TrainingSound::poll);
    // The engine can be shared, so its problems are passed on only while this object is playing.
    connect(&m_engine, &sound::SoundEngine::problem, this, [this](const QString &text) {
        if (m_playing)
            emit problem(text);
    });
}

TrainingSound::~TrainingSound()
{
    stop();
}

std::vector<qint16> TrainingSound::render(const morse::KeyingPlan &plan, const TrainingTone &tone)
{
    return practice::renderPlan(plan, toneSettings(tone));
}

void TrainingSound::play(const morse::KeyingPlan &plan, const TrainingTone &tone, qint64 startDelayMs)
{
    m_sampleRate = plan.sampleRate;
    // Multiplied before dividing, to keep the fraction: 250 ms at 8000 samples a second gives
    // 2000. A negative delay counts as none.
    m_delaySamples = std::max<qint64>(0, startDelayMs) * plan.sampleRate / 1000;
    m_length = plan.length;
    m_engine.play(practice::planPiece(plan), toneSettings(tone), m_delaySamples);
    m_playing = true;
    m_poll.start();
}

qint64 TrainingSound::playedSamples() const
{
    if (!m_playing)
        return 0;
    // The engine's count includes the start delay. With a delay of 2000 samples, 1500 played gives
    // 0 and 5000 gives 3000; the upper bound is the length of the plan.
    return std::clamp<qint64>(m_engine.playedSamples() - m_delaySamples, 0, m_length);
}

// The last progress goes out before finished(). The timer and the flag are reset before that
// signal, so a slot connected to it can call play() at once and the new state stands.
void TrainingSound::poll()
{
    if (!m_playing)
        return;
    emit progressed(playedSamples());
    if (!m_engine.isPlaying()) {
        m_poll.stop();
        m_playing = false;
        emit finished();
    }
}

// An idle object leaves the engine alone, as another may be using it. finished() is not emitted
// from here.
void TrainingSound::stop()
{
    m_poll.stop();
    if (m_playing)
        m_engine.stop();
    m_playing = false;
}

} // namespace vantrel::ui

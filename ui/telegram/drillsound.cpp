// SPDX-License-Identifier: GPL-3.0-or-later
#include "telegram/drillsound.h"

#include "trainingcommon/trainingcontext.h"
#include "trainingcommon/trainingsound.h"

namespace vantrel::ui {

// Hands keyed plans and playback queries to a TrainingSound owned as a child object, and relays
// its two signals as its own. Tone and start delay are read from the context at each play() call,
// so changed settings apply from the next plan on.
TrainingDrillSound::TrainingDrillSound(TrainingContext &context, QObject *parent)
    : DrillSound(parent), m_context(context), m_sound(new TrainingSound(this))
{
    connect(m_sound, &TrainingSound::finished, this, &DrillSound::finished);
    connect(m_sound, &TrainingSound::problem, this, &DrillSound::problem);
}

void TrainingDrillSound::play(const morse::KeyingPlan &plan)
{
    const training::TrainingSettings &s = m_context.settings();
    m_sound->play(plan, trainingTone(s), qint64(s.startDelaySeconds * 1000));
}

void TrainingDrillSound::stop()
{
    m_sound->stop();
}

bool TrainingDrillSound::isPlaying() const
{
    return m_sound->isPlaying();
}

qint64 TrainingDrillSound::playedSamples() const
{
    return m_sound->playedSamples();
}

} // namespace vantrel::ui

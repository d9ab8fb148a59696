// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "timing.h"

#include <QObject>

namespace vantrel::ui {

class TrainingContext;
class TrainingSound;

// How the telegram pages sound a keyed plan. The pages only see this, so
// tests can finish a drill at once.
class DrillSound : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Starts at once and returns; finished() follows when the last tone has
    // been heard. A plan already playing is stopped first.
    virtual void play(const morse::KeyingPlan &plan) = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
    // How far the listener has heard into the plan, in samples.
    virtual qint64 playedSamples() const = 0;

signals:
    void finished();
    // Something the user should know (no sound device); playing goes on in
    // silence at the same pace.
    void problem(const QString &message);
};

// The training window's sound, with its tone, volume and start delay.
class TrainingDrillSound : public DrillSound {
    Q_OBJECT
public:
    explicit TrainingDrillSound(TrainingContext &context, QObject *parent = nullptr);
    void play(const morse::KeyingPlan &plan) override;
    void stop() override;
    bool isPlaying() const override;
    qint64 playedSamples() const override;

private:
    TrainingContext &m_context;
    TrainingSound *m_sound;
};

} // namespace vantrel::ui

#pragma once

#include "timing.h"

#include <QObject>
#include <QTimer>

#include <memory>

namespace B {
class DeviceOutput;
}

namespace vantrel::ui {

// How the telegram pages sound a keyed plan. The pages only see this, so the
// output behind it can change without touching them, and tests can finish a
// drill at once.
class DrillSound : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Starts playing at once and returns; finished() follows when the last
    // tone has been heard. A plan already playing is stopped first.
    virtual void play(const morse::KeyingPlan &plan, int toneHz) = 0;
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

// The sound device.
class DeviceDrillSound : public DrillSound {
    Q_OBJECT
public:
    explicit DeviceDrillSound(QObject *parent = nullptr);
    ~DeviceDrillSound() override;
    void play(const morse::KeyingPlan &plan, int toneHz) override;
    void stop() override;
    bool isPlaying() const override { return m_output != nullptr; }
    qint64 playedSamples() const override;

private:
    void service();
    std::unique_ptr<B::DeviceOutput> m_output;
    qint64 m_start = 0; // stream position where the plan begins
    qint64 m_end = 0;
    QTimer m_timer;
};

} // namespace vantrel::ui

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "result.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <memory>

namespace vantrel::sound {

// A place sound can be taken from: a microphone or line input, or the
// monitor of an output (what another program plays on it).
struct CaptureDevice {
    QString id; // what start() takes
    QString description; // for the user
    bool monitor = false;
    friend bool operator==(const CaptureDevice &, const CaptureDevice &) = default;
};

// Sound coming in, as mono floating-point samples in [-1, 1]. Everything is
// called from one thread (the one that made it); the samples are gathered
// in the background and handed over by read(), which never waits.
class CaptureSource {
public:
    virtual ~CaptureSource();

    // The devices there are now, or why the sound system cannot be asked.
    virtual Result<QList<CaptureDevice>> devices() = 0;
    // Starts taking sound from `deviceId` (empty: the system's default
    // input) at `sampleRate`; on failure says why.
    virtual Status start(const QString &deviceId, int sampleRate) = 0;
    virtual void stop() = 0;
    // Moves up to `max` of the samples that have come in since the last
    // call into `out`; returns how many.
    virtual qsizetype read(float *out, qsizetype max) = 0;
    // The stream, or the sound system under it, has gone since start().
    virtual bool failed() = 0;
    // How often, in milliseconds, the next start() asks the system to hand
    // over what it recorded: shorter for a reader that times what it hears
    // against the clock.
    virtual void setFragmentMs(int ms) { (void)ms; }
    // How long ago, in milliseconds, the newest sample read() gave was
    // heard; 0 when the system does not say.
    virtual double latencyMs() { return 0; }
};

// The devices as they are listed for the user: where two or more share a
// description (the monitors of two null sinks are both "Monitor of Null
// Output"), each of those says its id as well, so they can be told apart.
QList<CaptureDevice> distinctDescriptions(QList<CaptureDevice> devices);

// The system's sound input: PulseAudio where the program was built with it;
// elsewhere a source with no devices that says so. Part of the device
// library (vantrel_sound_device).
std::unique_ptr<CaptureSource> systemCaptureSource();

} // namespace vantrel::sound

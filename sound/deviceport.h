// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "result.h"

#include <QString>
#include <QtGlobal>

#include <memory>

namespace vantrel::sound {

// What the sound engine needs of a sound device: one stream in the format of
// tonegenerator.h. Used from the audio thread only.
class DevicePort {
public:
    virtual ~DevicePort();

    // Opens a fresh stream, connecting to the sound server anew, so that a
    // server that has come back since the last stream is found.
    virtual Status open() = 0;
    virtual void close() = 0;
    // Samples the stream takes now without blocking.
    virtual qint64 samplesFree() = 0;
    // Returns how many it took.
    virtual qint64 write(const qint16 *samples, qint64 count) = 0;
    // Samples heard since open(); may lag by a few milliseconds, never leads.
    virtual qint64 played() = 0;
    // The stream or its server has gone.
    virtual bool failed() = 0;
};

// The platform's sound device: PulseAudio where the program was built with
// it, Qt Multimedia's default output otherwise. `latencyMs` is the latency
// asked of the device; samplesFree() may allow more to be queued.
std::unique_ptr<DevicePort> systemDevicePort(int latencyMs);

// Monotonic time for the engine's bookkeeping; tests move their own.
class Clock {
public:
    virtual ~Clock();
    virtual qint64 nanoseconds() const = 0;
};

class SteadyClock : public Clock {
public:
    qint64 nanoseconds() const override;
};

} // namespace vantrel::sound

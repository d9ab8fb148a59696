// SPDX-License-Identifier: GPL-3.0-or-later
#include "deviceport.h"

#include <chrono>

namespace vantrel::sound {

// Gives both interfaces their out-of-line destructors and reads the engine's time from the steady
// clock, which never runs backwards.
DevicePort::~DevicePort() = default;
Clock::~Clock() = default;

qint64 SteadyClock::nanoseconds() const
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace vantrel::sound

// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/eventclock.h"

namespace vantrel::ui {

namespace {

// An event that seems to have waited longer than this was not handled late:
// the window system's clock started again.
constexpr double kClockRestartMs = 10 * 60 * 1000;

} // namespace

EventClock::EventClock()
{
    m_local.start();
}

double EventClock::at(quint64 timestamp)
{
    if (timestamp == 0)
        return now();
    const double offset = double(timestamp) - local();
    // A smaller offset is an event handled late: the window thread was busy
    // (a second or more is not rare on a loaded machine), and the event's
    // own time still holds. Only one smaller by far more than any stall
    // means the window system's clock started again.
    if (!m_haveOffset || offset > m_offset || offset < m_offset - kClockRestartMs) {
        m_offset = offset;
        m_haveOffset = true;
    }
    return double(timestamp);
}

double EventClock::now() const
{
    return local() + m_offset;
}

double EventClock::local() const
{
    return double(m_local.nsecsElapsed()) / 1e6;
}

} // namespace vantrel::ui

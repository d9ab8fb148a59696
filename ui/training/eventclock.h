// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

namespace vantrel::ui {

// Event timestamps count from an origin of the window system's choosing;
// the page works in that time, so that marks are exactly as long as the
// key was held, however late the events were handled. For the keyer's
// timer it needs "now" in the same time: the offset to a local clock is the
// largest seen (an event is never handled before it happened).
class EventClock {
public:
    EventClock();
    // The time of an event: its own timestamp, or now when it carries none.
    double at(quint64 timestamp);
    // Now in the same time. Before the first event there is no offset yet,
    // and now() is the local clock: a time taken then does not compare
    // with later events' times. Such times are taken with local() instead,
    // and events' times brought to it with toLocal().
    double now() const;
    // Milliseconds since the clock was made.
    double local() const;
    // A time from at() or now(), on the local clock.
    double toLocal(double eventTime) const { return eventTime - m_offset; }

private:
    QElapsedTimer m_local;
    double m_offset = 0;
    bool m_haveOffset = false;
};

} // namespace vantrel::ui

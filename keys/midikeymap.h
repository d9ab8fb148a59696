// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "seriallines.h"

#include <QtGlobal>

#include <optional>

namespace vantrel::keys {

// Which notes are which contacts, on any channel. A note-on with velocity 0
// is a note-off, as running status senders use it.
class MidiKeyMap {
public:
    MidiKeyMap(int straightNote, int dotNote, int dashNote)
        : m_straight(straightNote), m_dot(dotNote), m_dash(dashNote)
    {}

    // One channel message: what it does to the key, if anything.
    std::optional<KeyChange> read(quint8 status, quint8 data1, quint8 data2) const;

private:
    int m_straight, m_dot, m_dash;
};

} // namespace vantrel::keys

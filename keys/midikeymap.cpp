// SPDX-License-Identifier: GPL-3.0-or-later
#include "midikeymap.h"

namespace vantrel::keys {

std::optional<KeyChange> MidiKeyMap::read(quint8 status, quint8 data1, quint8 data2) const
{
    const int kind = status & 0xf0;
    if (kind != 0x80 && kind != 0x90)
        return std::nullopt;
    const bool down = kind == 0x90 && data2 > 0;
    const int note = data1 & 0x7f;
    // The paddles first: a setting that puts a paddle on the straight key's
    // note means the paddle.
    if (note == m_dot)
        return KeyChange{KeyContact::Dot, down};
    if (note == m_dash)
        return KeyChange{KeyContact::Dash, down};
    if (note == m_straight)
        return KeyChange{KeyContact::Straight, down};
    return std::nullopt;
}

} // namespace vantrel::keys

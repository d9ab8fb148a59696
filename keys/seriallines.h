// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "keysource.h"

#include <QList>

namespace vantrel::keys {

struct KeyChange {
    KeyContact contact;
    bool down;
    friend bool operator==(const KeyChange &, const KeyChange &) = default;
};

// A serial key interface's two status lines as key contacts. A closed
// contact joins its line to the raised DTR or RTS, so an asserted line is a
// key down.
class SerialLines {
public:
    explicit SerialLines(SerialWiring wiring) : m_wiring(wiring) {}

    // The lines as just read: what closed or opened since the last read.
    QList<KeyChange> read(bool cts, bool dsr);
    // Everything that was closed opens: the port went.
    QList<KeyChange> releaseAll() { return read(false, false); }

private:
    KeyContact contactOnCts() const;
    KeyContact contactOnDsr() const;
    bool usesCts() const { return m_wiring != SerialWiring::StraightOnDsr; }
    bool usesDsr() const { return m_wiring != SerialWiring::StraightOnCts; }

    SerialWiring m_wiring;
    bool m_cts = false;
    bool m_dsr = false;
};

} // namespace vantrel::keys

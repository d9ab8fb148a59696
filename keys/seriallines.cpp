// SPDX-License-Identifier: GPL-3.0-or-later
#include "seriallines.h"

namespace vantrel::keys {

// Turns successive readings of CTS and DSR into key changes by comparing each line the wiring uses
// with its previous state and naming the contact wired to it.
KeyContact SerialLines::contactOnCts() const
{
    switch (m_wiring) {
    case SerialWiring::DotCtsDashDsr: return KeyContact::Dot;
    case SerialWiring::DotDsrDashCts: return KeyContact::Dash;
    case SerialWiring::StraightOnCts:
    case SerialWiring::StraightOnDsr: break;
    }
    return KeyContact::Straight;
}

KeyContact SerialLines::contactOnDsr() const
{
    switch (m_wiring) {
    case SerialWiring::DotCtsDashDsr: return KeyContact::Dash;
    case SerialWiring::DotDsrDashCts: return KeyContact::Dot;
    case SerialWiring::StraightOnCts:
    case SerialWiring::StraightOnDsr: break;
    }
    return KeyContact::Straight;
}

QList<KeyChange> SerialLines::read(bool cts, bool dsr)
{
    QList<KeyChange> changes;
    // A line the wiring leaves free floats: what it reads means nothing.
    if (usesCts() && cts != m_cts)
        changes.append({contactOnCts(), cts});
    if (usesDsr() && dsr != m_dsr)
        changes.append({contactOnDsr(), dsr});
    // Stored even when unchanged or unused, as the base for the next call: from open, CTS readings
    // of true, true, false give a down, nothing, then an up.
    m_cts = cts;
    m_dsr = dsr;
    return changes;
}

} // namespace vantrel::keys

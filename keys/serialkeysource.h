// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "statuslinekeysource.h"

namespace vantrel::keys {

// A key on a serial port's CTS and DSR lines, as the USB-serial keying
// interfaces wire it: DTR and RTS are raised to feed the key, which brings
// them back on CTS, DSR or both. The port is opened and read through Qt
// Serial Port on the reading thread.
class SerialKeySource : public StatusLineKeySource {
    Q_OBJECT
public:
    SerialKeySource(const QString &portName, SerialWiring wiring, QObject *parent = nullptr);

    static QList<KeyPort> ports();
};

} // namespace vantrel::keys

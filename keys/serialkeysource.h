// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "seriallines.h"

#include <QSerialPort>
#include <QTimer>

namespace vantrel::keys {

// A key on a serial port's CTS and DSR lines, as the USB-serial keying
// interfaces wire it: DTR and RTS are raised to feed the key, which brings
// them back on CTS, DSR or both.
class SerialKeySource : public KeySource {
    Q_OBJECT
public:
    SerialKeySource(const QString &portName, SerialWiring wiring, QObject *parent = nullptr);
    ~SerialKeySource() override;

    static QList<KeyPort> ports();

    Status start() override;
    void stop() override;

private:
    void poll();
    void goneWith(const QString &reason);
    QString describe(QSerialPort::SerialPortError error) const;

    QString m_portName;
    SerialWiring m_wiring;
    SerialLines m_lines;
    QSerialPort m_port;
    QTimer m_poll;
};

} // namespace vantrel::keys

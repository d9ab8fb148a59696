// SPDX-License-Identifier: GPL-3.0-or-later
#include "serialkeysource.h"

#include <QSerialPortInfo>

namespace vantrel::keys {

namespace {

// Qt Serial Port tells of data, not of the modem lines: a change of CTS or
// DSR raises no signal, so the lines are read this often. A millisecond is
// a twentieth of a dot at 60 WPM and a read is one ioctl; coarser polling
// would show as uneven marks in the timing diagnostics.
constexpr int kPollMs = 1;

} // namespace

SerialKeySource::SerialKeySource(const QString &portName, SerialWiring wiring, QObject *parent)
    : KeySource(parent), m_portName(portName), m_wiring(wiring), m_lines(wiring)
{
    m_poll.setTimerType(Qt::PreciseTimer);
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &SerialKeySource::poll);
    connect(&m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        // Only a port that goes while open is news here; opening reports
        // its own failure.
        if (error == QSerialPort::ResourceError && m_poll.isActive())
            goneWith(describe(error));
    });
}

SerialKeySource::~SerialKeySource()
{
    stop();
}

QList<KeyPort> SerialKeySource::ports()
{
    QList<KeyPort> found;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        QString description = info.portName();
        const QString detail = info.description().isEmpty() ? info.manufacturer() : info.description();
        if (!detail.isEmpty())
            description += QStringLiteral(" (%1)").arg(detail);
        found.append({info.portName(), description});
    }
    return found;
}

Status SerialKeySource::start()
{
    stop();
    if (m_portName.isEmpty())
        return Failure{tr("没有选串口")};
    m_port.setPortName(m_portName);
    if (!m_port.open(QIODevice::ReadWrite))
        return Failure{tr("打不开串口 %1：%2").arg(m_portName, describe(m_port.error()))};
    // The interface's key is fed from these two lines.
    if (!m_port.setDataTerminalReady(true) || !m_port.setRequestToSend(true)) {
        const Failure failure{
            tr("串口 %1 不能控制 DTR/RTS（%2），电键接口没有电源").arg(m_portName, m_port.errorString())};
        m_port.close();
        return failure;
    }
    // The lines as they are at the start are the key's resting state:
    // a key held while the port opens is reported only once let go and
    // pressed again.
    m_port.clearError();
    const QSerialPort::PinoutSignals lines = m_port.pinoutSignals();
    if (m_port.error() != QSerialPort::NoError) {
        const Failure failure{tr("读不到串口 %1 的 CTS/DSR：%2").arg(m_portName, m_port.errorString())};
        m_port.close();
        return failure;
    }
    m_lines = SerialLines(m_wiring);
    m_lines.read(lines.testFlag(QSerialPort::ClearToSendSignal),
                 lines.testFlag(QSerialPort::DataSetReadySignal));
    m_poll.start();
    return {};
}

void SerialKeySource::stop()
{
    if (!m_port.isOpen())
        return;
    m_poll.stop();
    const double at = now();
    for (const KeyChange &c : m_lines.releaseAll())
        emit keyed(c.contact, c.down, at);
    m_port.close();
}

void SerialKeySource::poll()
{
    m_port.clearError();
    const QSerialPort::PinoutSignals lines = m_port.pinoutSignals();
    if (m_port.error() != QSerialPort::NoError) {
        goneWith(describe(m_port.error()));
        return;
    }
    const double at = now();
    for (const KeyChange &c : m_lines.read(lines.testFlag(QSerialPort::ClearToSendSignal),
                                           lines.testFlag(QSerialPort::DataSetReadySignal)))
        emit keyed(c.contact, c.down, at);
}

void SerialKeySource::goneWith(const QString &reason)
{
    stop();
    emit lost(tr("串口 %1 断开了：%2").arg(m_portName, reason));
}

QString SerialKeySource::describe(QSerialPort::SerialPortError error) const
{
    switch (error) {
    case QSerialPort::DeviceNotFoundError: return tr("没有这个串口");
    case QSerialPort::PermissionError:
        return tr("串口正被别的程序占用，或没有权限（Linux 上把用户加入 dialout 组）");
    case QSerialPort::ResourceError: return tr("设备不见了（被拔出？）");
    case QSerialPort::OpenError: return tr("串口已经打开");
    default: return m_port.errorString();
    }
}

} // namespace vantrel::keys

// SPDX-License-Identifier: GPL-3.0-or-later
#include "serialkeysource.h"

#include <QSerialPort>
#include <QSerialPortInfo>

namespace vantrel::keys {

namespace {

// Qt Serial Port tells of data, not of the modem lines: a change of CTS or
// DSR raises no signal, so the source reads them every millisecond (a
// twentieth of a dot at 60 WPM, one ioctl a read).
class QtStatusLinePort : public StatusLinePort {
public:
    explicit QtStatusLinePort(const QString &name) : m_name(name) {}

    Status open() override
    {
        if (m_name.isEmpty())
            return Failure{SerialKeySource::tr("没有选串口")};
        m_port.setPortName(m_name);
        if (!m_port.open(QIODevice::ReadWrite))
            return Failure{SerialKeySource::tr("打不开串口 %1：%2").arg(m_name, describe(m_port.error()))};
        // The interface's key is fed from these two lines.
        if (!m_port.setDataTerminalReady(true) || !m_port.setRequestToSend(true)) {
            const Failure failure{SerialKeySource::tr("串口 %1 不能控制 DTR/RTS（%2），电键接口没有电源")
                                      .arg(m_name, m_port.errorString())};
            m_port.close();
            return failure;
        }
        return {};
    }

    Result<Lines> read() override
    {
        m_port.clearError();
        const QSerialPort::PinoutSignals pins = m_port.pinoutSignals();
        if (m_port.error() != QSerialPort::NoError) {
            // Before the first good read the port never worked: say which
            // lines it lacks; after it, the port has gone.
            return Failure{
                m_readOnce
                    ? SerialKeySource::tr("串口 %1 断开了：%2").arg(m_name, describe(m_port.error()))
                    : SerialKeySource::tr("读不到串口 %1 的 CTS/DSR：%2").arg(m_name, m_port.errorString())};
        }
        m_readOnce = true;
        return Lines{pins.testFlag(QSerialPort::ClearToSendSignal),
                     pins.testFlag(QSerialPort::DataSetReadySignal)};
    }

private:
    QString describe(QSerialPort::SerialPortError error) const
    {
        switch (error) {
        case QSerialPort::DeviceNotFoundError: return SerialKeySource::tr("没有这个串口");
        case QSerialPort::PermissionError:
            return SerialKeySource::tr("串口正被别的程序占用，或没有权限（Linux 上把用户加入 dialout 组）");
        case QSerialPort::ResourceError: return SerialKeySource::tr("设备不见了（被拔出？）");
        case QSerialPort::OpenError: return SerialKeySource::tr("串口已经打开");
        default: return m_port.errorString();
        }
    }

    QString m_name;
    QSerialPort m_port;
    bool m_readOnce = false;
};

} // namespace

SerialKeySource::SerialKeySource(const QString &portName, SerialWiring wiring, QObject *parent)
    : StatusLineKeySource([portName] { return std::make_unique<QtStatusLinePort>(portName); }, wiring, parent)
{}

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

} // namespace vantrel::keys

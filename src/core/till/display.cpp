/*
 * Builds the bytes of one customer pole display update and hands them to a ByteSink.
 * CustomerDisplay turns each show() into one DisplayBytes sequence and remembers whether the sink
 * accepted it. OpenSerialDisplay maps the port setting to a device path with SerialDeviceFor and
 * wraps it in a SerialSink. The SerialSink opens its port only when it first writes.
 */
#include "display.h"

#include "core/common/gbk.h"

#include <QRegularExpression>
#include <QSerialPort>

namespace fm::till {

namespace {

constexpr char kClear = 0x0C;
constexpr char kEscape = 0x1B;
constexpr char kReturn = 0x0D;

class SerialSink final : public ByteSink
{
public:
    // Only the line settings are stored here; nothing is opened, so building a sink for an absent
    // port still succeeds.
    SerialSink(const QString &device, int baudRate)
    {
        m_port.setPortName(device);
        m_port.setBaudRate(baudRate);
        m_port.setDataBits(QSerialPort::Data8);
        m_port.setParity(QSerialPort::NoParity);
        m_port.setStopBits(QSerialPort::OneStop);
        m_port.setFlowControl(QSerialPort::SoftwareControl);
    }

    bool write(const QByteArray &bytes) override
    {
        if (!m_port.isOpen()) {
            if (!m_port.open(QIODevice::WriteOnly))
                return false;
            // DTR and RTS are raised after every open, including a reopen after a failed write
            // closed the port.
            m_port.setDataTerminalReady(true);
            m_port.setRequestToSend(true);
        }
        // The display is written synchronously; a port that takes nothing within a second is
        // closed so the next update tries it afresh.
        if (m_port.write(bytes) == bytes.size() && m_port.waitForBytesWritten(1000))
            return true;
        m_port.close();
        return false;
    }

private:
    QSerialPort m_port;
};

} // namespace

QByteArray DisplayBytes(DisplayKind kind, const QString &text)
{
    // The lamp digit depends on the enum's order: UnitPrice gives '1', Total '2', Tendered '3',
    // Change '4'.
    const char lamp = static_cast<char>('1' + static_cast<int>(kind));
    QByteArray bytes;
    bytes.append(kClear);
    bytes.append(kEscape).append('s').append(lamp);
    bytes.append(kEscape).append('Q').append('A');
    bytes.append(ToGbk(text));
    bytes.append(kReturn);
    return bytes;
}

QString SerialDeviceFor(const QString &portSetting)
{
    // The capture cannot start with 0, so "COM3" gives /dev/ttyS2, while "com0" or "com01" do not
    // match and are returned as device paths.
    static const QRegularExpression kComPort(QStringLiteral("^com([1-9][0-9]*)$"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString setting = portSetting.trimmed();
    const QRegularExpressionMatch match = kComPort.match(setting);
    if (match.hasMatch())
        return QStringLiteral("/dev/ttyS%1").arg(match.captured(1).toInt() - 1);
    return setting;
}

CustomerDisplay::CustomerDisplay(std::unique_ptr<ByteSink> sink)
    : m_sink(std::move(sink))
{}

CustomerDisplay::~CustomerDisplay() = default;

void CustomerDisplay::show(DisplayKind kind, const QString &text)
{
    // With no sink the display is off, nothing is sent and m_connected is left unchanged. Each
    // send overwrites m_connected, so one success clears an earlier failure.
    if (m_sink)
        m_connected = m_sink->write(DisplayBytes(kind, text));
}

std::unique_ptr<ByteSink> OpenSerialDisplay(const QString &portSetting, int baudRate)
{
    return std::make_unique<SerialSink>(SerialDeviceFor(portSetting), baudRate);
}

} // namespace fm::till

#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace fm::till {

// Where raw bytes for a device go (the customer display, later the cash drawer).
class ByteSink
{
public:
    virtual ~ByteSink() = default;
    // True when every byte was written.
    virtual bool write(const QByteArray &bytes) = 0;
};

// What the pole display shows: the unit price, the total, the amount tendered or the change.
enum class DisplayKind { UnitPrice, Total, Tendered, Change };

// The bytes of one update: clear (0x0C), the lamp ESC 's' n (1 unit price, 2 total,
// 3 tendered, 4 change), then ESC 'Q' 'A', the text (GBK) and CR.
QByteArray DisplayBytes(DisplayKind kind, const QString &text);

// The serial device of the port setting: "comN" (any case) is /dev/ttyS{N-1}; anything
// else is taken as a device path.
QString SerialDeviceFor(const QString &portSetting);

// The customer display of the till. Off, it sends nothing. On, each update goes to the
// sink; a failed write is remembered (the window shows its warning icon) and never stops
// the sale.
class CustomerDisplay
{
public:
    CustomerDisplay() = default;
    explicit CustomerDisplay(std::unique_ptr<ByteSink> sink);
    ~CustomerDisplay();

    bool isOn() const { return m_sink != nullptr; }
    void show(DisplayKind kind, const QString &text);
    // False after the last update failed to send.
    bool connected() const { return m_connected; }

private:
    std::unique_ptr<ByteSink> m_sink;
    bool m_connected = true;
};

// The serial port with the display's line settings: the given rate, 8 data bits, no
// parity, one stop bit, XON/XOFF flow control, DTR and RTS on. Opened on the first write
// (and again after a failure); errors only make write() fail.
std::unique_ptr<ByteSink> OpenSerialDisplay(const QString &portSetting, int baudRate);

} // namespace fm::till

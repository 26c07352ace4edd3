#pragma once

#include "channel.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace fm::comms {

// Where a command-channel client connects and the account it sends with every command.
struct ChannelEndpoint
{
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 8055;
    QString userName = QStringLiteral("admin");
    QString password = QStringLiteral("zelqo");
};

// What a progress report counts.
enum ProgressKind : qint64 {
    kReceivingFile = 1,  // bytes
    kSendingFile = 2,    // bytes
    kReceivingText = 3,  // GBK bytes of the reply text
    kReceivingBlocks = 5 // changed blocks
};

// Status lines (never holding a password) and reply control lines.
using StatusHandler = std::function<void(const QString &text)>;
using ProgressHandler = std::function<void(qint64 kind, qint64 maximum, qint64 position)>;

// Everything around an exchange that is not its data. All members may stay empty.
struct ChannelHooks
{
    StatusHandler status;
    ProgressHandler progress;
    ChannelTimings timings;
    CancelCheck cancelled;
    // Time stamps of status lines; the local clock when empty.
    std::function<QDateTime()> now;

    void tell(const QString &text) const;
    void report(qint64 kind, qint64 maximum, qint64 position) const;
    QString timeStamp() const;
};

// Texts longer than this (GBK bytes) are neither sent nor accepted, whatever a server
// announces.
inline constexpr qint64 kMaxTextBytes = qint64(64) * 1024 * 1024;

// Sends a text and returns the reply text over a fresh connection. Line breaks travel as
// kLineBreakToken and come back as CR LF. The text goes out in lines of at most
// kTextLineBytes GBK bytes, each acknowledged with the server's running byte count; an
// acknowledgement that does not advance within the line just sent ends the exchange.
//
// Empty result when the server cannot be reached, when the exchange breaks off or times out
// and when the server offers no reply text. A first reply other than "220" is returned
// whole, so a refusal reaches the caller as it was written.
QString ExchangeText(const ChannelEndpoint &endpoint, const ChannelHooks &hooks,
                     const QString &text);

// The account fields every file command ends with.
QString AccountFields(const ChannelEndpoint &endpoint);

// Receives a text announced as `length` GBK bytes: lines are appended and after each the
// running count goes back as a 4-byte integer. Nothing when the lines overrun the length,
// a line adds nothing or the channel fails.
std::optional<QByteArray> ReceiveCountedText(Channel &channel, const ChannelHooks &hooks,
                                             qint64 length, bool reportProgress);

// A server-announced length: a non-negative integer not above `maximum`, else nothing.
std::optional<qint64> CheckedLength(const QString &text, qint64 maximum);

} // namespace fm::comms

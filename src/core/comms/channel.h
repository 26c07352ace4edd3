#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QTcpSocket;

namespace fm::comms {

// Waiting limits of one command-channel connection, in milliseconds.
struct ChannelTimings
{
    int connectMs = 5000;
    // Longest wait for the next bytes of a reply, or for sent bytes to leave, before the
    // exchange is given up; the clock restarts whenever bytes move.
    int idleMs = 15000;
};

// Asked between short waits; true ends the exchange as a failure.
using CancelCheck = std::function<bool()>;

// One blocking TCP connection speaking the line format of the command channel: lines are
// GBK text ended by CR LF when sent; a received line ends at LF and a CR before it is
// dropped. Every wait is bounded by the timings and the cancel check. After the first
// failure the channel stays failed: later calls fail at once and the connection is closed,
// so callers may check once at the end of a run of calls.
class Channel
{
public:
    explicit Channel(ChannelTimings timings = {}, CancelCheck cancelled = {});
    ~Channel();
    Channel(const Channel &) = delete;
    Channel &operator=(const Channel &) = delete;

    bool open(const QString &host, quint16 port);
    bool good() const { return m_good; }
    void close();

    bool sendLine(const QString &text);
    bool sendBytes(QByteArrayView bytes);
    // 4-byte signed, big-endian.
    bool sendInt(qint32 value);

    // A line's bytes without its end; nothing when the line is longer than `maxBytes`, the
    // connection ends first or the wait runs out.
    std::optional<QByteArray> readLineBytes(qsizetype maxBytes = kMaxLineBytes);
    // A control line decoded from GBK; empty on failure.
    QString readLine();
    std::optional<qint32> readInt();
    std::optional<QByteArray> readBytes(qsizetype count);

    // Control lines are short; this bounds what a misbehaving server can make us buffer.
    static constexpr qsizetype kMaxLineBytes = qsizetype(64) * 1024;

private:
    bool fail();
    bool waitForMoreData();
    bool flush();

    ChannelTimings m_timings;
    CancelCheck m_cancelled;
    std::unique_ptr<QTcpSocket> m_socket;
    QByteArray m_buffer;
    bool m_good = false;
};

} // namespace fm::comms

/*
 * Wraps a QTcpSocket in blocking calls. open connects; the send calls write and then wait in flush
 * until the socket's write queue drains. The read calls pull socket data into m_buffer through
 * waitForMoreData and cut lines, integers or counted bytes from its front. Every wait loops in 100
 * ms slices and checks its deadline and the cancel check on each pass. Any failure goes through
 * fail, which aborts the socket, clears the buffer and clears m_good. Each send and read call
 * checks m_good first, either itself or through the call it makes.
 */
#include "channel.h"

#include "core/common/gbk.h"

#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QtEndian>

#include <algorithm>

namespace fm::comms {

namespace {

// Waits are cut into slices this long so a cancel request is seen quickly.
constexpr int kSliceMs = 100;

} // namespace

Channel::Channel(ChannelTimings timings, CancelCheck cancelled)
    : m_timings(timings)
    , m_cancelled(std::move(cancelled))
{}

Channel::~Channel()
{
    // Aborting rather than closing drops unsent bytes at once, so destruction does not wait on the
    // network.
    close();
}

bool Channel::fail()
{
    close();
    return false;
}

void Channel::close()
{
    m_good = false;
    if (m_socket) {
        m_socket->abort();
        m_socket.reset();
    }
    // Clearing the buffer keeps bytes from an old connection from being read as replies on the
    // next one.
    m_buffer.clear();
}

bool Channel::open(const QString &host, quint16 port)
{
    close();
    m_socket = std::make_unique<QTcpSocket>();
    // Limits the socket's own read buffer to one control line's worth of data.
    m_socket->setReadBufferSize(kMaxLineBytes);
    m_socket->connectToHost(host, port);
    const QDeadlineTimer deadline(m_timings.connectMs);
    while (m_socket->state() != QAbstractSocket::ConnectedState) {
        if (deadline.hasExpired() || (m_cancelled && m_cancelled()))
            return fail();
        // Each wait lasts the smaller of 100 ms and the time left, but at least 1 ms.
        const int slice = int(std::min<qint64>(kSliceMs, deadline.remainingTime()));
        // A timed-out slice fails the open only when the socket has fallen back to unconnected;
        // while it is still connecting, the loop retries until the deadline.
        if (!m_socket->waitForConnected(std::max(slice, 1))
            && m_socket->state() == QAbstractSocket::UnconnectedState)
            return fail();
    }
    m_good = true;
    return true;
}

bool Channel::flush()
{
    QDeadlineTimer deadline(m_timings.idleMs);
    while (m_socket->bytesToWrite() > 0) {
        if (deadline.hasExpired() || (m_cancelled && m_cancelled()))
            return fail();
        const qint64 before = m_socket->bytesToWrite();
        m_socket->waitForBytesWritten(kSliceMs);
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            return fail();
        // Any progress restarts the idle clock, so a slow but moving transfer fails only after
        // idleMs with no bytes leaving.
        if (m_socket->bytesToWrite() < before)
            deadline.setRemainingTime(m_timings.idleMs);
    }
    return true;
}

bool Channel::sendBytes(QByteArrayView bytes)
{
    if (!m_good)
        return false;
    if (m_socket->write(bytes.data(), bytes.size()) != bytes.size())
        return fail();
    return flush();
}

bool Channel::sendLine(const QString &text)
{
    return sendBytes(ToGbk(text) + "\r\n");
}

bool Channel::sendInt(qint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    return sendBytes(QByteArrayView(bytes, 4));
}

// Moves what the socket holds into the buffer, waiting for at least one new byte.
bool Channel::waitForMoreData()
{
    const QDeadlineTimer deadline(m_timings.idleMs);
    while (m_socket->bytesAvailable() == 0) {
        if (deadline.hasExpired() || (m_cancelled && m_cancelled()))
            return fail();
        // A slice without data fails only when the connection is gone and nothing is left to read,
        // so bytes that arrived before the peer closed are still taken.
        if (!m_socket->waitForReadyRead(kSliceMs)
            && m_socket->state() != QAbstractSocket::ConnectedState
            && m_socket->bytesAvailable() == 0)
            return fail();
    }
    m_buffer += m_socket->readAll();
    return true;
}

std::optional<QByteArray> Channel::readLineBytes(qsizetype maxBytes)
{
    if (!m_good)
        return std::nullopt;
    // The LF search resumes here, so bytes already scanned are not searched again after each wait.
    qsizetype searched = 0;
    for (;;) {
        const qsizetype end = m_buffer.indexOf('\n', searched);
        if (end >= 0) {
            QByteArray line = m_buffer.first(end);
            m_buffer.remove(0, end + 1);
            if (line.endsWith('\r'))
                line.chop(1);
            // The limit counts the line without its CR and LF: with maxBytes 4, "abcd\r\n" passes
            // and "abcde\n" fails the channel.
            if (line.size() > maxBytes) {
                fail();
                return std::nullopt;
            }
            return line;
        }
        // The line may still need its CR and LF.
        if (m_buffer.size() > maxBytes + 1) {
            fail();
            return std::nullopt;
        }
        searched = m_buffer.size();
        if (!waitForMoreData())
            return std::nullopt;
    }
}

QString Channel::readLine()
{
    const std::optional<QByteArray> line = readLineBytes();
    return line ? FromGbk(*line) : QString();
}

std::optional<QByteArray> Channel::readBytes(qsizetype count)
{
    if (!m_good || count < 0)
        return std::nullopt;
    // Waits until the whole count is buffered; any extra bytes stay for the next read.
    while (m_buffer.size() < count) {
        if (!waitForMoreData())
            return std::nullopt;
    }
    QByteArray bytes = m_buffer.first(count);
    m_buffer.remove(0, count);
    return bytes;
}

std::optional<qint32> Channel::readInt()
{
    const std::optional<QByteArray> bytes = readBytes(4);
    if (!bytes)
        return std::nullopt;
    // Big-endian to match sendInt, so the bytes 00 00 01 00 read as 256.
    return qFromBigEndian<qint32>(bytes->constData());
}

} // namespace fm::comms

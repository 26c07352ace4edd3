/*
 * A scripted TCP peer for tests: FakeServer listens on a loopback port in its own thread, accepts
 * up to the given number of connections one after another, and runs the script on each through a
 * ServerSide. ServerSide buffers what the client sends and hands it out as GBK lines, raw bytes or
 * big-endian 32-bit integers, and writes the same forms back. The constructor returns only once
 * the port is known, 0 if listening failed; join or the destructor waits for the thread.
 * ServeTextExchange plays the server half of a text upload and its reply.
 */
#include "fakeserver.h"

#include "core/common/gbk.h"
#include "core/comms/wireformat.h"

#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>

#include <future>

namespace fm::test {

// Waits in 50 ms polls until count bytes are buffered; a dropped connection or the kWaitMs
// deadline ends the wait and sets m_failed.
bool ServerSide::fill(qsizetype count)
{
    const QDeadlineTimer deadline(kWaitMs);
    while (m_buffer.size() < count) {
        if (m_socket.bytesAvailable() == 0 && !m_socket.waitForReadyRead(50)) {
            if (deadline.hasExpired() || m_socket.state() != QAbstractSocket::ConnectedState) {
                m_failed = true;
                return false;
            }
            continue;
        }
        m_buffer += m_socket.readAll();
    }
    return true;
}

// When no LF is buffered it asks fill for one byte more than held, so each round waits for new
// data; on failure it returns an empty line.
QByteArray ServerSide::lineBytes()
{
    for (;;) {
        const qsizetype end = m_buffer.indexOf('\n');
        if (end >= 0) {
            QByteArray line = m_buffer.first(end);
            m_buffer.remove(0, end + 1);
            if (line.endsWith('\r'))
                line.chop(1);
            return line;
        }
        if (!fill(m_buffer.size() + 1))
            return {};
    }
}

QString ServerSide::line()
{
    return FromGbk(lineBytes());
}

QByteArray ServerSide::bytes(qsizetype count)
{
    if (!fill(count))
        return {};
    QByteArray result = m_buffer.first(count);
    m_buffer.remove(0, count);
    return result;
}

qint32 ServerSide::readInt()
{
    const QByteArray raw = bytes(4);
    return raw.size() == 4 ? qFromBigEndian<qint32>(raw.constData()) : -1;
}

void ServerSide::send(const QByteArray &bytes)
{
    m_socket.write(bytes);
    // Loops until everything is written or a wait of kWaitMs fails.
    while (m_socket.bytesToWrite() > 0 && m_socket.waitForBytesWritten(kWaitMs)) {
    }
}

void ServerSide::sendLine(const QString &text)
{
    send(ToGbk(text) + "\r\n");
}

void ServerSide::sendInt(qint32 value)
{
    char raw[4];
    qToBigEndian(value, raw);
    send(QByteArray(raw, 4));
}

// False when unread data remains or arrives; true once the socket leaves the connected state or
// kWaitMs passes with nothing received.
bool ServerSide::clientClosed()
{
    if (!m_buffer.isEmpty())
        return false;
    const QDeadlineTimer deadline(kWaitMs);
    while (m_socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        m_socket.waitForReadyRead(50);
        if (m_socket.bytesAvailable() > 0)
            return false;
    }
    return m_socket.bytesAvailable() == 0;
}

FakeServer::FakeServer(Script script, int connections)
    : m_script(std::move(script))
    , m_connections(connections)
{
    std::promise<quint16> listening;
    std::future<quint16> port = listening.get_future();
    // Capturing listening by reference holds because the constructor blocks on port.get() until
    // set_value has run.
    m_thread = std::thread([this, &listening] {
        QTcpServer server;
        const bool ok = server.listen(QHostAddress::LocalHost, 0);
        listening.set_value(ok ? server.serverPort() : 0);
        for (int i = 0; ok && i < m_connections; ++i) {
            // Accepting stops after ten seconds without a client.
            if (!server.waitForNewConnection(10000))
                return;
            QTcpSocket *socket = server.nextPendingConnection();
            ++m_accepted;
            ServerSide side(*socket);
            m_script(side, i);
            socket->disconnectFromHost();
            if (socket->state() != QAbstractSocket::UnconnectedState)
                socket->waitForDisconnected(1000);
            delete socket;
        }
    });
    m_port = port.get();
}

FakeServer::~FakeServer()
{
    join();
}

void FakeServer::join()
{
    if (m_thread.joinable())
        m_thread.join();
}

TextExchangeSeen ServeTextExchange(ServerSide &side, const QString &reply, qsizetype lineBytes)
{
    using comms::FieldValue;
    TextExchangeSeen seen;
    seen.command = side.line();
    // The byte count comes from the command's size field.
    const qint32 length = FieldValue(seen.command, QStringLiteral("size")).toInt();
    side.sendLine(QStringLiteral("cmd=220|<-"));
    if (side.line() != QStringLiteral("ok"))
        return seen;
    QByteArray received;
    // Each line is counted without its line end and the running total is sent back: a 10-byte text
    // in lines of 6 and 4 bytes gets 6, then 10.
    while (received.size() < length && !side.failed()) {
        const QByteArray line = side.lineBytes();
        seen.lines.append(line);
        received += line;
        side.sendInt(qint32(received.size()));
    }
    seen.text = FromGbk(received);
    const QByteArray answer = ToGbk(reply);
    side.sendLine(QStringLiteral("cmd=send_txt|<-size=%1|<-").arg(answer.size()));
    if (side.line() != QStringLiteral("cmd=begin|<-"))
        return seen;
    // The reply goes in chunks of lineBytes, each ended by CRLF and followed by reading the
    // client's integer: 10 bytes with lineBytes 4 go as 4, 4 and 2.
    for (qsizetype at = 0; at < answer.size(); at += lineBytes) {
        side.send(answer.mid(at, lineBytes) + "\r\n");
        side.readInt();
    }
    return seen;
}

} // namespace fm::test

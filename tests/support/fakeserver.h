#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <thread>

class QTcpSocket;

namespace fm::test {

// The server end of one accepted connection, used from the server thread. Every read waits
// at most kWaitMs; a read that runs out gives empty data and marks the side failed, so a
// script never hangs the test.
class ServerSide
{
public:
    explicit ServerSide(QTcpSocket &socket)
        : m_socket(socket)
    {}

    static constexpr int kWaitMs = 5000;

    // A line without its CR LF, as bytes or decoded from GBK.
    QByteArray lineBytes();
    QString line();
    QByteArray bytes(qsizetype count);
    qint32 readInt();
    void send(const QByteArray &bytes);
    void sendLine(const QString &text); // GBK + CR LF
    void sendInt(qint32 value);
    // True when the client has closed the connection with nothing more to read.
    bool clientClosed();
    bool failed() const { return m_failed; }

private:
    bool fill(qsizetype count);

    QTcpSocket &m_socket;
    QByteArray m_buffer;
    bool m_failed = false;
};

// A TCP server on 127.0.0.1 and a free port, run on its own thread: accepts up to
// `connections` connections, one after the other, and runs the script on each. It gives up
// waiting for a connection after 10 s. Results are handed out through variables the script
// captures; read them after join().
class FakeServer
{
public:
    using Script = std::function<void(ServerSide &side, int connection)>;

    explicit FakeServer(Script script, int connections = 1);
    ~FakeServer();

    quint16 port() const { return m_port; }
    // Waits for the server thread to end.
    void join();
    int accepted() const { return m_accepted; }

private:
    Script m_script;
    int m_connections;
    quint16 m_port = 0;
    std::atomic<int> m_accepted = 0;
    std::thread m_thread;
};

// The server side of a text exchange: reads the command, accepts it, reads the text lines
// with acknowledgements and sends `reply` (already in wire form) back in lines of at most
// `lineBytes` GBK bytes. Returns the command line and the text as received (wire form).
struct TextExchangeSeen
{
    QString command;
    QString text;
    QList<QByteArray> lines;
};
TextExchangeSeen ServeTextExchange(ServerSide &side, const QString &reply,
                                   qsizetype lineBytes = 1024);

} // namespace fm::test

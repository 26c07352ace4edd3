#pragma once

#include "networkconnect.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTimer>

class QTcpSocket;
class QUdpSocket;

namespace fm {

class Prompter;
struct Session;

// UDP port of the relay service.
inline constexpr quint16 kRelayPort = 13148;

enum class RelayCommand { Login, Restart };

// The datagram that announces this workstation to the relay: the unscrambled address
// text, then "key=" + terminal identifier and "cmd=" + command, each line ended by CR LF,
// in GBK as the relay service reads it.
QByteArray RelayLoginMessage(const QString &addressText, const QString &terminalIdentifier,
                             RelayCommand command);

// The keep-alive of the login window's one-minute timer: re-sends the login message while
// the relay carries the connection (session.vpnInUse) and `addressText` holds a server
// identifier. Replies are not read; send errors are ignored. True when a message is sent
// (or, for a relay given by name, queued behind the name look-up).
bool SendRelayKeepAlive(const Session &session, const QString &addressText,
                        const QString &relayHost, quint16 relayPort = kRelayPort);

// Delays of the relay exchange, in milliseconds.
struct RelayTimings
{
    int startDelayMs = 500;     // from the relay's "ok" to the first connection attempt
    int probeTimeoutMs = 2000;  // TCP probe of the direct address
    int failureNoticeMs = 5000; // from the failed relay attempt to the failure notice
};

// Reaches a server that has an identifier through the relay service: announces the
// workstation, waits for the relay to name a direct address (same network) and a relay
// address, and tries the direct one first. Only datagrams from the relay's own address
// and port are read; anything else arriving on the socket is dropped.
class RelayClient : public QObject
{
    Q_OBJECT

public:
    RelayClient(Session &session, Prompter &prompter, ConnectFunction connectDatabase,
                QString relayHost, quint16 relayPort = kRelayPort, QObject *parent = nullptr);
    ~RelayClient() override;

    void setTimings(const RelayTimings &timings) { m_timings = timings; }

    // Sends the login message for `addressText`; `port` is the typed server port, used
    // for the direct address and, until the relay names another, for the relay address.
    void start(const QString &addressText, int port);
    // Asks the relay to restart the channel (the login message with the restart command).
    void restart();

signals:
    void statusChanged(const QString &text);
    // The database connection is open at this endpoint.
    void connected(const QString &host, int port);
    // The relay told the window to close; no connection.
    void exitRequested();
    // Both attempts failed and the failure notice time has passed.
    void failed();

private:
    void send(RelayCommand command);
    void sendResolved(RelayCommand command);
    void readReplies();
    // False when the reply ended the exchange.
    bool handleReply(const QString &text);
    void probeDirect();
    void finishProbe(bool reachable);
    void tryRelay();
    void succeed(const QString &host, int port);
    void noticeFailure();

    Session &m_session;
    Prompter &m_prompter;
    ConnectFunction m_connect;
    QString m_relayHost;
    quint16 m_relayPort;
    QHostAddress m_relayAddress; // null until the relay host is resolved
    QUdpSocket *m_socket;
    RelayTimings m_timings;

    QString m_addressText;
    QString m_directAddress = QStringLiteral("127.0.0.1");
    int m_directPort = kDefaultServerPort;
    ServerEndpoint m_relayed;
    bool m_attempting = false;
    QTimer m_startTimer;
    QTimer m_probeTimer;
    QTimer m_failureTimer;
    QTcpSocket *m_probe = nullptr;
};

} // namespace fm

/*
 * Reaches a shared database that sits behind a UDP relay. RelayLoginMessage builds the datagram,
 * and SendRelayKeepAlive repeats the login once. RelayClient runs the exchange: start sends the
 * login, readReplies passes relay datagrams to handleReply, and an "ok" reply arms m_startTimer.
 * probeDirect then tests the server's own address over TCP, and finishProbe connects there when it
 * is reachable. Otherwise tryRelay connects through the relayed address, and a failure is
 * announced only after m_failureTimer. m_attempting spans from the probe to success or the failure
 * notice.
 */
#include "relayclient.h"

#include "core/common/gbk.h"
#include "core/common/prompter.h"
#include "core/common/scrambler.h"
#include "core/common/textutil.h"
#include "messages.h"
#include "session.h"

#include <QCoreApplication>
#include <QHostInfo>
#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <QUdpSocket>

namespace fm {

namespace {

using namespace startup::messages;

// Relay replies are a few short lines; longer datagrams are cut here.
constexpr qint64 kMaxReplyBytes = 4096;

QString CommandText(RelayCommand command)
{
    // Every command other than Login sends "chongqi".
    return command == RelayCommand::Login ? QStringLiteral("login") : QStringLiteral("chongqi");
}

// Replies from older relays are GBK, newer ones may send UTF-8.
QString DecodeReply(const QByteArray &bytes)
{
    // Bytes valid as UTF-8 are read as UTF-8 and anything else as GBK, so plain ASCII replies read
    // the same either way.
    return IsValidUtf8(bytes) ? QString::fromUtf8(bytes) : FromGbk(bytes);
}

// A host named by the relay, or empty when the text is anything but a plain host.
QString CheckedHost(const QString &text)
{
    // Trimmed first, so a host followed by spaces or a line end still passes.
    const QString host = text.trimmed();
    return IsPlainHostText(host) ? host : QString();
}

void SendDatagram(const QByteArray &message, const QHostAddress &address, quint16 port)
{
    // A socket of its own for each datagram, gone on return, so no reply is ever read from it.
    QUdpSocket socket;
    socket.writeDatagram(message, address, port);
}

} // namespace

QByteArray RelayLoginMessage(const QString &addressText, const QString &terminalIdentifier,
                             RelayCommand command)
{
    const QString crlf = QStringLiteral("\r\n");
    // The address text is unscrambled under the empty key and followed directly by the key= and
    // cmd= lines. Each line ends in CRLF, and the whole message is encoded as GBK.
    return ToGbk(UnscrambleText(addressText, QString()) + QStringLiteral("key=")
                 + terminalIdentifier + crlf + QStringLiteral("cmd=") + CommandText(command)
                 + crlf);
}

bool SendRelayKeepAlive(const Session &session, const QString &addressText,
                        const QString &relayHost, quint16 relayPort)
{
    // Nothing is sent for a direct connection or for a plain host address, and false tells the
    // caller so.
    if (!session.vpnInUse || ServerIdentifier(addressText).isEmpty())
        return false;
    const QByteArray message =
        RelayLoginMessage(addressText, session.terminalIdentifier, RelayCommand::Login);
    // A literal address gets its datagram at once. For a name, true only means the lookup started:
    // nothing goes out when the lookup finds no address.
    const QHostAddress literal(relayHost);
    if (!literal.isNull()) {
        SendDatagram(message, literal, relayPort);
        return true;
    }
    // The lambda holds its own copy of the message because it runs after this function has
    // returned. The application object is the callback's context.
    QHostInfo::lookupHost(relayHost, QCoreApplication::instance(),
                          [message, relayPort](const QHostInfo &info) {
                              if (!info.addresses().isEmpty())
                                  SendDatagram(message, info.addresses().constFirst(), relayPort);
                          });
    return true;
}

RelayClient::RelayClient(Session &session, Prompter &prompter, ConnectFunction connectDatabase,
                         QString relayHost, quint16 relayPort, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_prompter(prompter)
    , m_connect(std::move(connectDatabase))
    , m_relayHost(std::move(relayHost))
    , m_relayPort(relayPort)
    , m_socket(new QUdpSocket(this))
{
    connect(m_socket, &QUdpSocket::readyRead, this, &RelayClient::readReplies);
    // Each timer fires once per start. The probe time-out counts as an unreachable server.
    for (QTimer *timer : {&m_startTimer, &m_probeTimer, &m_failureTimer})
        timer->setSingleShot(true);
    connect(&m_startTimer, &QTimer::timeout, this, &RelayClient::probeDirect);
    connect(&m_probeTimer, &QTimer::timeout, this, [this] { finishProbe(false); });
    connect(&m_failureTimer, &QTimer::timeout, this, &RelayClient::noticeFailure);
}

RelayClient::~RelayClient() = default;

void RelayClient::start(const QString &addressText, int port)
{
    m_addressText = addressText;
    m_directPort = port;
    // Clears the relayed host of an earlier run, so tryRelay cannot reuse it before an "ok" reply
    // names a new one.
    m_relayed = {QString(), port};
    send(RelayCommand::Login);
}

void RelayClient::restart()
{
    send(RelayCommand::Restart);
}

void RelayClient::send(RelayCommand command)
{
    // The relay address is resolved once and kept. readReplies compares senders against it, so no
    // reply is accepted until it is set.
    if (!m_relayAddress.isNull()) {
        sendResolved(command);
        return;
    }
    const QHostAddress literal(m_relayHost);
    if (!literal.isNull()) {
        m_relayAddress = literal;
        sendResolved(command);
        return;
    }
    // An unknown relay name leaves the window waiting; the operator can leave it.
    QHostInfo::lookupHost(m_relayHost, this, [this, command](const QHostInfo &info) {
        if (info.addresses().isEmpty())
            return;
        m_relayAddress = info.addresses().constFirst();
        sendResolved(command);
    });
}

void RelayClient::sendResolved(RelayCommand command)
{
    // Bound once, for the relay's address family and a port the system picks. Later sends reuse
    // the socket, so replies come back to it.
    if (m_socket->state() != QAbstractSocket::BoundState) {
        const bool v6 = m_relayAddress.protocol() == QAbstractSocket::IPv6Protocol;
        m_socket->bind(v6 ? QHostAddress::AnyIPv6 : QHostAddress::AnyIPv4, 0);
    }
    m_socket->writeDatagram(RelayLoginMessage(m_addressText, m_session.terminalIdentifier, command),
                            m_relayAddress, m_relayPort);
}

void RelayClient::readReplies()
{
    while (m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket->receiveDatagram(kMaxReplyBytes);
        // Only the relay may steer the exchange: anyone else could name a server of their
        // own or put up messages.
        const bool fromRelay =
            datagram.senderAddress().isEqual(m_relayAddress, QHostAddress::ConvertV4MappedToIPv4)
            && datagram.senderPort() == m_relayPort;
        // After an "exit" reply the loop stops, leaving any later datagrams unread.
        if (fromRelay && !handleReply(DecodeReply(datagram.data())))
            return;
    }
}

bool RelayClient::handleReply(const QString &text)
{
    // A msg is shown for every relay reply, including those that arrive during an attempt.
    const QString message = ValueOfKey(text, QStringLiteral("msg"));
    if (!message.isEmpty())
        m_prompter.info(message, kCaptionSystem);
    const QString command = ValueOfKey(text, QStringLiteral("cmd"));
    if (command == QStringLiteral("exit")) {
        emit exitRequested();
        return false;
    }
    // A second "ok" while an attempt runs would start another over the first.
    if (command == QStringLiteral("ok") && !m_attempting) {
        // Hosts the relay names must pass CheckedHost, and a missing or bad port becomes
        // kDefaultServerPort. A second "ok" before the start delay ends restarts the timer with
        // the newest values.
        m_relayed = {CheckedHost(ValueOfKey(text, QStringLiteral("wip"))),
                     PortNumber(ValueOfKey(text, QStringLiteral("port")))};
        m_directAddress = CheckedHost(ValueOfKey(text, QStringLiteral("nip")));
        m_startTimer.start(m_timings.startDelayMs);
    }
    return true;
}

void RelayClient::probeDirect()
{
    m_attempting = true;
    // With no direct address the status shows only its prefix, and the relay is tried at once.
    emit statusChanged(kStatusTestingLan + m_directAddress);
    if (m_directAddress.isEmpty()) {
        tryRelay();
        return;
    }
    m_probe = new QTcpSocket(this);
    // The probe asks whether the server is on this network; a proxy would hide that.
    m_probe->setProxy(QNetworkProxy::NoProxy);
    connect(m_probe, &QTcpSocket::connected, this, [this] { finishProbe(true); });
    connect(m_probe, &QTcpSocket::errorOccurred, this, [this] { finishProbe(false); });
    m_probeTimer.start(m_timings.probeTimeoutMs);
    m_probe->connectToHost(m_directAddress, quint16(m_directPort));
}

void RelayClient::finishProbe(bool reachable)
{
    // The first of connected, error or time-out ends the probe; this guard turns the others into
    // no-ops.
    if (!m_probe)
        return;
    m_probeTimer.stop();
    m_probe->abort();
    m_probe->deleteLater();
    m_probe = nullptr;
    // The TCP probe only shows that the port answers. m_connect then opens the database and may
    // still fail, which falls back to the relay.
    if (reachable && m_connect(m_directAddress, m_directPort)) {
        succeed(m_directAddress, m_directPort);
        return;
    }
    tryRelay();
}

void RelayClient::tryRelay()
{
    emit statusChanged(kStatusTestingVpn);
    // An empty host would make the driver try a server on this machine instead.
    if (!m_relayed.host.isEmpty() && m_connect(m_relayed.host, m_relayed.port)) {
        // vpnInUse is set only here, so SendRelayKeepAlive sends only after a relayed connection.
        m_session.vpnInUse = true;
        succeed(m_relayed.host, m_relayed.port);
        return;
    }
    // m_attempting stays true until the notice fires, so "ok" replies in that time are ignored.
    m_failureTimer.start(m_timings.failureNoticeMs);
}

void RelayClient::succeed(const QString &host, int port)
{
    m_attempting = false;
    emit connected(host, port);
}

void RelayClient::noticeFailure()
{
    // Clearing m_attempting here and in succeed lets the next "ok" reply start a fresh attempt.
    m_attempting = false;
    emit statusChanged(kStatusNetworkFailed);
    emit failed();
}

} // namespace fm

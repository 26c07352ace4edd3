/*
 * Tests the steps that choose and reach the database server at startup: reading and saving account
 * sets, the connection dialog loop with its stored-connection fallback, looking up a server
 * identifier over HTTP, and the UDP relay client with its keep-alive. The real connect, lookup and
 * relay hooks are replaced by recorders that answer from scripted lists. `init` gives every test a
 * fresh temporary folder, session and empty scripts. `LookupServer` and a bound `QUdpSocket` play
 * the remote lookup host and relay on loopback. Each test queues its answers first, then runs the
 * procedure or client, then checks what was called, saved and shown.
 */
#include "core/common/gbk.h"
#include "core/common/inifile.h"
#include "core/common/scrambler.h"
#include "core/startup/messages.h"
#include "core/startup/networkconnect.h"
#include "core/startup/relayclient.h"
#include "core/startup/session.h"
#include "recordingprompter.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

using namespace fm;
using namespace fm::startup::messages;
using fm::test::RecordingPrompter;

namespace {

const QString kLoopback = QStringLiteral("127.0.0.1");

// A look-up host on loopback giving one fixed answer to every request, or none at all.
class LookupServer : public QTcpServer
{
public:
    // `answer` empty makes a silent server that records requests but never replies. A failed
    // listen ends the constructor early through QVERIFY and marks the running test failed.
    explicit LookupServer(std::optional<QByteArray> answer)
        : m_answer(std::move(answer))
    {
        QVERIFY(listen(QHostAddress::LocalHost));
        connect(this, &QTcpServer::newConnection, this, &LookupServer::accept);
    }
    QString host() const { return kLoopback + u':' + QString::number(serverPort()); }
    // The request target of each complete request, in arrival order, so tests can check both what
    // was asked and how often.
    QStringList paths;

private:
    void accept()
    {
        while (QTcpSocket *socket = nextPendingConnection()) {
            // Parenting each socket to the server deletes it with the server at the end of the
            // test.
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
        }
    }
    void answer(QTcpSocket *socket)
    {
        // A request can arrive in several reads, so bytes are collected until the blank line that
        // ends the HTTP header. There is one buffer for all sockets, so requests are taken as
        // arriving one at a time.
        m_request += socket->readAll();
        if (!m_request.contains("\r\n\r\n"))
            return;
        // The request line is "METHOD target VERSION", so the second space-separated token is the
        // target path.
        paths.append(QString::fromLatin1(m_request.split(' ').value(1)));
        m_request.clear();
        if (!m_answer)
            return; // silent: the client has to give up by itself
        // Content-Length plus "Connection: close" lets the client find the end of the body either
        // way.
        socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(m_answer->size())
                      + "\r\nConnection: close\r\n\r\n" + *m_answer);
        socket->disconnectFromHost();
    }

    std::optional<QByteArray> m_answer;
    QByteArray m_request;
};

struct ConnectCall
{
    QString host;
    int port;
    bool operator==(const ConnectCall &) const = default;
};

// Found by QCOMPARE for `ConnectCall`, so a failed list comparison prints entries as host:port.
char *toString(const ConnectCall &call)
{
    return QTest::toString(call.host + u':' + QString::number(call.port));
}

// Records the connect attempts and answers from a script (false once it runs out).
struct FakeConnect
{
    QList<ConnectCall> calls;
    QList<bool> results;

    // The returned function captures `this`, so the `FakeConnect` must outlive it. Assigning `{}`
    // to `m_connect` empties it in place and keeps functions already handed out valid.
    ConnectFunction function()
    {
        return [this](const QString &host, int port) {
            calls.append({host, port});
            // Each call takes the next scripted result. An empty script gives false, so an
            // unplanned attempt shows up as a failed connection.
            return !results.isEmpty() && results.takeFirst();
        };
    }
};

// Gives the scrambled "ID=" line that the connection code takes as a server identifier rather than
// a plain address.
QString IdentifierAddress(const QString &identifier)
{
    return ScrambleText(QStringLiteral("ID=") + identifier + QStringLiteral("\r\n"), QString());
}

} // namespace

class TstNetworkConnect : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void freshFileGetsDefaultAccountSet();
    void accountSetsReadWithDefaults();
    void dialogPathReportsFailureAndRemembersSuccess();
    void identifierResolvedOrRelayed();
    void fallbackPathTriesStoredConnectionFirst();

    void lookup_data();
    void lookup();
    void lookupGivesUpOnSilentServer();

    void loginMessageBytes();
    void okTriesDirectThenRelay();
    void unreachableDirectAndFailingRelay();
    void exitEndsWithoutConnection();
    void repliesFromOthersIgnored();
    void relayMessageShownOnce();
    void keepAlive();

private:
    struct Procedure
    {
        // The procedure gets the session, this settings file, the shared prompter and the fake
        // connect. Identifier resolution is recorded in `m_resolved` and always answers 10.0.0.7.
        // Relay calls are recorded in `m_vpnCalls` and answered from `m_vpnResults`, with no
        // endpoint once that runs out.
        Procedure(TstNetworkConnect &test, const QString &settingsPath)
            : file(settingsPath)
            , procedure(
                  *test.m_session, file, test.m_prompter, test.m_connect.function(),
                  [&test](const QString &id) {
                      test.m_resolved.append(id);
                      return QStringLiteral("10.0.0.7");
                  },
                  [&test](const QString &text, int port) {
                      test.m_vpnCalls.append({text, port});
                      return test.m_vpnResults.isEmpty() ? std::nullopt
                                                         : test.m_vpnResults.takeFirst();
                  })
        {}
        // Declared before `procedure` so it is built first. The procedure is handed a reference to
        // it.
        IniFile file;
        ConnectionProcedure procedure;
    };
    QString settingsPath() const { return m_dir->filePath(QStringLiteral("setinfo.dll")); }
    void writeSettings(const QString &text);
    std::unique_ptr<RelayClient> makeClient(QUdpSocket &relay);
    // The login datagram the fake relay received, and where it came from.
    QNetworkDatagram awaitLogin(QUdpSocket &relay);
    void reply(QUdpSocket &relay, const QNetworkDatagram &login, const QByteArray &text);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Session> m_session;
    RecordingPrompter m_prompter;
    FakeConnect m_connect;
    QStringList m_resolved;
    QList<ConnectCall> m_vpnCalls;
    // One entry per relay attempt. `std::nullopt` stands for the operator leaving the relay
    // window.
    QList<std::optional<ServerEndpoint>> m_vpnResults;
};

void TstNetworkConnect::initTestCase()
{
    // Every request of these tests goes to loopback servers of the test, never through a
    // proxy named by the environment.
    QNetworkProxyFactory::setUseSystemConfiguration(false);
    // Without this, a proxy from the environment could take the loopback HTTP lookups.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
}

void TstNetworkConnect::init()
{
    // A new folder for every test, so settings written by one test never reach the next.
    m_dir = std::make_unique<QTemporaryDir>();
    m_session = std::make_unique<Session>(ProgramFolder(m_dir->path()));
    m_session->terminalIdentifier = QStringLiteral("T-0001");
    m_prompter.clear();
    m_connect = {};
    m_resolved.clear();
    m_vpnCalls.clear();
    m_vpnResults.clear();
}

void TstNetworkConnect::cleanup()
{
    // The session goes before the folder it was built on.
    m_session.reset();
    m_dir.reset();
}

void TstNetworkConnect::writeSettings(const QString &text)
{
    IniFile file(settingsPath());
    file.setText(text);
    QVERIFY(file.save());
}

void TstNetworkConnect::freshFileGetsDefaultAccountSet()
{
    Procedure p(*this, settingsPath());
    // Opening a file with no account sets writes the default set name under key "1" of the
    // account-set section. The next line reads the file back to prove it was written.
    QCOMPARE(p.procedure.prepareAccountSets(), QStringList{kDefaultAccountSetName});
    QCOMPARE(IniFile(settingsPath()).readString(QStringLiteral("账套"), QStringLiteral("1")),
             kDefaultAccountSetName);
    const AccountSet set = p.procedure.accountSet(kDefaultAccountSetName);
    QCOMPARE(set.target.address, QStringLiteral("127.0.0.1"));
    QCOMPARE(set.target.port, QStringLiteral("7788"));
    QCOMPARE(set.target.useVpn, false);
}

void TstNetworkConnect::accountSetsReadWithDefaults()
{
    // Two keys, so entries "1" and "2"; "2" has no value and gets the numbered default.
    writeSettings(QStringLiteral("[账套]\n1=总店\n3=other\n[总店]\n地址=10.0.0.5\n端口=15432\n"
                                 "VPN=1\n"));
    Procedure p(*this, settingsPath());
    QCOMPARE(p.procedure.prepareAccountSets(),
             (QStringList{QStringLiteral("总店"), QStringLiteral("账套2")}));
    const AccountSet shop = p.procedure.accountSet(QStringLiteral("总店"));
    QCOMPARE(shop.target.address, QStringLiteral("10.0.0.5"));
    QCOMPARE(shop.target.port, QStringLiteral("15432"));
    QVERIFY(shop.target.useVpn);
    // An entry created only by numbering has no section of its own and takes the default port
    // 7788.
    QCOMPARE(p.procedure.accountSet(QStringLiteral("账套2")).target.port, QStringLiteral("7788"));
}

void TstNetworkConnect::dialogPathReportsFailureAndRemembersSuccess()
{
    writeSettings(QStringLiteral("[账套]\n1=总店\n"));
    Procedure p(*this, settingsPath());
    // The first attempt fails and the second succeeds, so the dialog is called exactly twice.
    m_connect.results = {false, true};
    QList<ConnectionProcedure::Choice> choices = {
        {QStringLiteral("总店"), {QStringLiteral("10.0.0.5"), QStringLiteral("15432"), false}},
        {QStringLiteral("总店"), {QStringLiteral("10.0.0.6"), QStringLiteral("x"), false}},
    };
    QVERIFY(p.procedure.run(
        [&]() -> std::optional<ConnectionProcedure::Choice> { return choices.takeFirst(); }));

    QVERIFY(choices.isEmpty());
    // The second choice's port "x" is not a number and the attempt uses 7788 in its place.
    QCOMPARE(m_connect.calls, (QList<ConnectCall>{{QStringLiteral("10.0.0.5"), 15432},
                                                  {QStringLiteral("10.0.0.6"), 7788}}));
    QCOMPARE(m_prompter.messages(), QStringList{kConnectFailed});
    // The status window is gone before the failure is reported.
    const QList<RecordingPrompter::Entry> &entries = m_prompter.entries();
    const auto failure = std::find_if(entries.begin(), entries.end(), [](const auto &entry) {
        return entry.kind == RecordingPrompter::Kind::Info;
    });
    QCOMPARE(failure->caption, kCaptionConnectFailed);
    // Just before the failure message, the prompter gets a status entry with empty text, which
    // closes the status window.
    QCOMPARE(std::prev(failure)->kind, RecordingPrompter::Kind::Status);
    QCOMPARE(std::prev(failure)->text, QString());
    // The session holds the port that was used, while the settings file holds the text that was
    // typed.
    QCOMPARE(m_session->serverAddress, QStringLiteral("10.0.0.6"));
    QCOMPARE(m_session->serverPort, QStringLiteral("7788"));
    // The port is remembered as typed; only the attempt reads it as 7788.
    const IniFile saved(settingsPath());
    QCOMPARE(saved.readString(QStringLiteral("总店"), QStringLiteral("地址")),
             QStringLiteral("10.0.0.6"));
    QCOMPARE(saved.readString(QStringLiteral("总店"), QStringLiteral("端口")), QStringLiteral("x"));
    QCOMPARE(saved.readString(QStringLiteral("总店"), QStringLiteral("VPN")), QStringLiteral("0"));
}

void TstNetworkConnect::identifierResolvedOrRelayed()
{
    writeSettings(QStringLiteral("[账套]\n1=总店\n"));
    Procedure p(*this, settingsPath());
    const QString address = IdentifierAddress(QStringLiteral("shop01"));
    m_connect.results = {true, true};
    // The first run does not use the relay, so only the second run consumes these two results in
    // order.
    m_vpnResults = {std::nullopt, ServerEndpoint{QStringLiteral("10.8.0.1"), 15432}};
    QList<ConnectionProcedure::Choice> choices = {
        {QStringLiteral("总店"), {address, QStringLiteral("5432"), false}},
    };
    const auto dialog = [&]() -> std::optional<ConnectionProcedure::Choice> {
        return choices.isEmpty() ? std::nullopt : std::optional(choices.takeFirst());
    };
    QVERIFY(p.procedure.run(dialog));
    QCOMPARE(m_resolved, QStringList{QStringLiteral("shop01")});
    // The connect goes to the resolved address, with port 5432 taken from the choice as typed.
    QCOMPARE(m_connect.calls.last(), (ConnectCall{QStringLiteral("10.0.0.7"), 5432}));
    // The identifier text, not the address it stood for, is remembered.
    QCOMPARE(IniFile(settingsPath()).readString(QStringLiteral("总店"), QStringLiteral("地址")),
             address);
    // The procedure reports the identifier text it connected through, not the resolved address.
    QCOMPARE(p.procedure.connectedAddressText(), address);

    // With the relay: the operator leaving the relay window brings the dialog back without
    // a failure message; the second time the relay's endpoint is connected.
    choices = {{QStringLiteral("总店"), {address, QStringLiteral("abc"), true}},
               {QStringLiteral("总店"), {address, QStringLiteral("abc"), true}}};
    QVERIFY(p.procedure.run(dialog));
    // The relay gets the identifier text unchanged and port 7788, since "abc" is no number.
    QCOMPARE(m_vpnCalls, (QList<ConnectCall>{{address, 7788}, {address, 7788}}));
    QCOMPARE(m_connect.calls.last(), (ConnectCall{QStringLiteral("10.8.0.1"), 15432}));
    // A relay attempt that returns no endpoint shows no message and just shows the dialog again.
    QVERIFY(m_prompter.messages().isEmpty());
}

void TstNetworkConnect::fallbackPathTriesStoredConnectionFirst()
{
    // A settings file in a folder that does not exist cannot take the default entry.
    const QString unwritable = m_dir->filePath(QStringLiteral("missing/setinfo.dll"));
    {
        // The folder of this path does not exist, so writes stay in the in-memory `IniFile`. The
        // default account set cannot be saved and the procedure falls back to the stored
        // connection under the system-settings section.
        Procedure p(*this, unwritable);
        p.file.writeString(QStringLiteral("系统设置"), QStringLiteral("连接地址"),
                           QStringLiteral("10.0.0.9"));
        p.file.writeString(QStringLiteral("系统设置"), QStringLiteral("连接端口"),
                           QStringLiteral("abc"));
        m_connect.results = {true};
        // The single scripted success is spent on the stored address, so the dialog is never
        // reached.
        QVERIFY(p.procedure.run([]() -> std::optional<ConnectionProcedure::Choice> {
            QTest::qFail("the dialog is not shown when the stored connection works", __FILE__,
                         __LINE__);
            return std::nullopt;
        }));
        QVERIFY(p.procedure.prepareAccountSets().isEmpty());
        QVERIFY(!p.file.sectionExists(QStringLiteral("账套")));
        // The stored port "abc" is read as 7788.
        QCOMPARE(m_connect.calls, (QList<ConnectCall>{{QStringLiteral("10.0.0.9"), 7788}}));
    }

    m_connect = {};
    m_connect.results = {false, true};
    // This second `IniFile` reads the same path, which was never saved, so no stored connection
    // exists. The procedure tries loopback at 7788, which the script fails, then asks the dialog
    // once.
    Procedure p(*this, unwritable);
    int dialogs = 0;
    QVERIFY(p.procedure.run([&]() -> std::optional<ConnectionProcedure::Choice> {
        ++dialogs;
        return ConnectionProcedure::Choice{
            QString(), {QStringLiteral("10.0.0.10"), QStringLiteral("15432"), false}};
    }));
    QCOMPARE(dialogs, 1);
    QCOMPARE(m_connect.calls, (QList<ConnectCall>{{QStringLiteral("127.0.0.1"), 7788},
                                                  {QStringLiteral("10.0.0.10"), 15432}}));
    // The stored connection failing is no message: the dialog is the answer to it.
    QVERIFY(m_prompter.messages().isEmpty());
    const QString system = QStringLiteral("系统设置");
    // The connection chosen in the dialog is written back as the stored connection, with VPN set
    // to "0".
    QCOMPARE(p.file.readString(system, QStringLiteral("连接地址")), QStringLiteral("10.0.0.10"));
    QCOMPARE(p.file.readString(system, QStringLiteral("连接端口")), QStringLiteral("15432"));
    QCOMPARE(p.file.readString(system, QStringLiteral("VPN")), QStringLiteral("0"));
}

void TstNetworkConnect::lookup_data()
{
    QTest::addColumn<QByteArray>("primary");
    QTest::addColumn<QByteArray>("secondary");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("secondaryAsked");
    // Each row gives what the primary and secondary hosts answer, the address expected back, and
    // whether the secondary was asked at all.
    QTest::newRow("primary answers")
        << QByteArray("10.0.0.25") << QByteArray("10.9.9.9") << "10.0.0.25" << false;
    QTest::newRow("short primary")
        << QByteArray("1.2") << QByteArray("192.168.7.20") << "192.168.7.20" << true;
    // When both answers fail, the result is the loopback address.
    QTest::newRow("both short") << QByteArray("abc") << QByteArray("") << "127.0.0.1" << true;
    // Five characters are not short enough to ask again, nor long enough to be used.
    QTest::newRow("five characters")
        << QByteArray("1.2.3") << QByteArray("10.9.9.9") << "127.0.0.1" << false;
    // Surrounding blanks and the line break are removed before the answer is judged. Host names
    // are accepted as well as dotted addresses.
    QTest::newRow("blanks trimmed")
        << QByteArray(" srv-1.example\r\n") << QByteArray() << "srv-1.example" << false;
    // Characters such as '/', '?' and '<' make the answer unusable, and the secondary host is
    // asked instead.
    QTest::newRow("junk rejected")
        << QByteArray("10.0.0.1/x?<b>") << QByteArray("10.0.0.2") << "10.0.0.2" << true;
}

void TstNetworkConnect::lookup()
{
    QFETCH(QByteArray, primary);
    QFETCH(QByteArray, secondary);
    QFETCH(QString, address);
    QFETCH(bool, secondaryAsked);
    LookupServer first(primary);
    LookupServer second(secondary);
    // 3000 is the time limit passed to the lookup, large enough that only a server that never
    // replies would reach it.
    QCOMPARE(ResolveServerIdentifier(QStringLiteral("a b/门"), first.host(), second.host(), 3000),
             address);
    // The identifier stays inside the path.
    const QString path = QStringLiteral("/dns/ra%20b%2F%E9%97%A8.html");
    QCOMPARE(first.paths, QStringList{path});
    QCOMPARE(second.paths, secondaryAsked ? QStringList{path} : QStringList());
}

void TstNetworkConnect::lookupGivesUpOnSilentServer()
{
    LookupServer silent(std::nullopt);
    LookupServer second(QByteArray("10.1.1.1"));
    QElapsedTimer elapsed;
    elapsed.start();
    // With a 300 ms limit the silent primary is given up on and the secondary answers. The 2500 ms
    // bound checks that the limit is kept, not some longer default.
    QCOMPARE(ResolveServerIdentifier(QStringLiteral("shop01"), silent.host(), second.host(), 300),
             QStringLiteral("10.1.1.1"));
    QCOMPARE(silent.paths.size(), 1);
    QVERIFY2(elapsed.elapsed() < 2500, qPrintable(QString::number(elapsed.elapsed())));

    // When neither host answers, the lookup returns loopback rather than an empty string.
    QCOMPARE(ResolveServerIdentifier(QStringLiteral("shop01"), silent.host(), silent.host(), 300),
             QStringLiteral("127.0.0.1"));
}

std::unique_ptr<RelayClient> TstNetworkConnect::makeClient(QUdpSocket &relay)
{
    // QVERIFY returns from the function it is in, which only compiles in a void function. The
    // immediately called lambda gives it one, so a failed bind still marks the test failed.
    [&relay] { QVERIFY(relay.bind(QHostAddress::LocalHost, 0)); }();
    // The client sends to the fake relay's loopback port and uses the fixture's fake connect and
    // prompter.
    auto client = std::make_unique<RelayClient>(*m_session, m_prompter, m_connect.function(),
                                                kLoopback, relay.localPort());
    client->setTimings({10, 1000, 50});
    return client;
}

// Waits up to 3 s only when nothing is queued yet. On timeout `receiveDatagram` returns an empty
// datagram, and the data comparison that follows fails.
QNetworkDatagram TstNetworkConnect::awaitLogin(QUdpSocket &relay)
{
    if (!relay.hasPendingDatagrams())
        relay.waitForReadyRead(3000);
    return relay.receiveDatagram();
}

void TstNetworkConnect::reply(QUdpSocket &relay, const QNetworkDatagram &login,
                              const QByteArray &text)
{
    // Answering to the login's sender address and port reaches the client's own socket, the only
    // source it accepts replies from.
    relay.writeDatagram(text, login.senderAddress(), quint16(login.senderPort()));
}

void TstNetworkConnect::loginMessageBytes()
{
    QUdpSocket relay;
    auto client = makeClient(relay);
    // The scrambled identifier address is unscrambled before sending, and the datagram carries the
    // identifier, the session's terminal identifier as "key", and a command line.
    client->start(IdentifierAddress(QStringLiteral("门店01")), 7788);
    QCOMPARE(awaitLogin(relay).data(), QByteArray("ID=\xC3\xC5\xB5\xEA"
                                                  "01\r\nkey=T-0001\r\ncmd=login\r\n"));
    // `restart` sends the same fields, with only the command value changed.
    client->restart();
    QCOMPARE(awaitLogin(relay).data(), QByteArray("ID=\xC3\xC5\xB5\xEA"
                                                  "01\r\nkey=T-0001\r\ncmd=chongqi\r\n"));
}

void TstNetworkConnect::okTriesDirectThenRelay()
{
    // The direct probe finds a listener here, so the client goes on to try the database at this
    // port. The script makes that attempt fail.
    QTcpServer directServer; // reachable, but the database there refuses
    QVERIFY(directServer.listen(QHostAddress::LocalHost));
    const int directPort = directServer.serverPort();
    QUdpSocket relay;
    auto client = makeClient(relay);
    QSignalSpy status(client.get(), &RelayClient::statusChanged);
    QSignalSpy connected(client.get(), &RelayClient::connected);
    m_connect.results = {false, true};

    client->start(IdentifierAddress(QStringLiteral("shop01")), directPort);
    // A reply of "cmd=ok" gives the relay endpoint in "wip" and "port". The client tries that
    // endpoint after the direct attempt.
    reply(relay, awaitLogin(relay), "cmd=ok\r\nwip=10.8.0.1\r\nport=15432\r\nnip=127.0.0.1\r\n");

    QTRY_COMPARE_WITH_TIMEOUT(connected.size(), 1, 5000);
    QCOMPARE(m_connect.calls,
             (QList<ConnectCall>{{kLoopback, directPort}, {QStringLiteral("10.8.0.1"), 15432}}));
    // `connected` carries the relay endpoint that succeeded, and the session is marked as using
    // the relay.
    QCOMPARE(connected.first(), (QVariantList{QStringLiteral("10.8.0.1"), 15432}));
    QVERIFY(m_session->vpnInUse);
    QCOMPARE(status.size(), 2);
    // Two status updates in order: testing the local address named by "nip", then testing the
    // relay.
    QCOMPARE(status.at(0).first().toString(), kStatusTestingLan + kLoopback);
    QCOMPARE(status.at(1).first().toString(), kStatusTestingVpn);
}

void TstNetworkConnect::unreachableDirectAndFailingRelay()
{
    // Closing right after listening leaves a port that refuses connections, so the direct probe
    // fails without waiting.
    QTcpServer closed; // a loopback port known to have no listener once closed
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const int closedPort = closed.serverPort();
    closed.close();
    QUdpSocket relay;
    auto client = makeClient(relay);
    QSignalSpy status(client.get(), &RelayClient::statusChanged);
    QSignalSpy failed(client.get(), &RelayClient::failed);

    client->start(IdentifierAddress(QStringLiteral("shop01")), closedPort);
    reply(relay, awaitLogin(relay), "cmd=ok\r\nwip=10.8.0.1\r\nport=x\r\nnip=127.0.0.1\r\n");

    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 5000);
    // The database is not tried where the probe found nothing; a bad relay port is 7788.
    QCOMPARE(m_connect.calls, (QList<ConnectCall>{{QStringLiteral("10.8.0.1"), 7788}}));
    QCOMPARE(status.last().first().toString(), kStatusNetworkFailed);
    QVERIFY(!m_session->vpnInUse);
}

void TstNetworkConnect::exitEndsWithoutConnection()
{
    QUdpSocket relay;
    auto client = makeClient(relay);
    QSignalSpy exit(client.get(), &RelayClient::exitRequested);
    client->start(IdentifierAddress(QStringLiteral("shop01")), 7788);
    reply(relay, awaitLogin(relay), "cmd=exit\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(exit.size(), 1, 3000);
    // The short wait after the signal gives a late connect attempt time to show up before the
    // checks.
    QTest::qWait(100);
    QVERIFY(m_connect.calls.isEmpty());
    QVERIFY(!m_session->vpnInUse);
}

void TstNetworkConnect::repliesFromOthersIgnored()
{
    QUdpSocket relay;
    auto client = makeClient(relay);
    QSignalSpy exit(client.get(), &RelayClient::exitRequested);
    QSignalSpy status(client.get(), &RelayClient::statusChanged);
    client->start(IdentifierAddress(QStringLiteral("shop01")), 7788);
    const QNetworkDatagram login = awaitLogin(relay);

    QUdpSocket intruder;
    QVERIFY(intruder.bind(QHostAddress::LocalHost, 0));
    // The intruder socket has its own port, so both datagrams come from a source other than the
    // relay and must leave no trace: no signals and no prompts.
    intruder.writeDatagram("msg=pay here\r\ncmd=ok\r\nwip=10.6.6.6\r\nnip=10.6.6.6\r\n",
                           login.senderAddress(), quint16(login.senderPort()));
    intruder.writeDatagram("cmd=exit\r\n", login.senderAddress(), quint16(login.senderPort()));
    QTest::qWait(300);
    QCOMPARE(exit.size(), 0);
    QCOMPARE(status.size(), 0);
    QVERIFY(m_prompter.entries().isEmpty());

    // The client still listens to the relay itself.
    reply(relay, login, "cmd=exit\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(exit.size(), 1, 3000);
}

void TstNetworkConnect::relayMessageShownOnce()
{
    QUdpSocket relay;
    auto client = makeClient(relay);
    client->start(IdentifierAddress(QStringLiteral("shop01")), 7788);
    // Older relays write GBK.
    reply(relay, awaitLogin(relay), ToGbk(u"msg=<b>服务到期</b>\r\n"));
    QTRY_COMPARE_WITH_TIMEOUT(m_prompter.entries().size(), 1, 3000);
    // The wait lets a second display of the same message show up before the count is checked.
    QTest::qWait(100);
    QCOMPARE(m_prompter.entries().size(), 1);
    const RecordingPrompter::Entry &shown = m_prompter.entries().first();
    QCOMPARE(shown.kind, RecordingPrompter::Kind::Info);
    QCOMPARE(shown.text, QStringLiteral("<b>服务到期</b>"));
    QCOMPARE(shown.caption, kCaptionSystem);
    // A reply with only "msg" leads to no connection attempt.
    QVERIFY(m_connect.calls.isEmpty());
}

void TstNetworkConnect::keepAlive()
{
    QUdpSocket relay;
    QVERIFY(relay.bind(QHostAddress::LocalHost, 0));
    const QString address = IdentifierAddress(QStringLiteral("shop01"));
    // While the session is not using the relay, no keep-alive is sent.
    QVERIFY(!SendRelayKeepAlive(*m_session, address, kLoopback, relay.localPort()));
    m_session->vpnInUse = true;
    QVERIFY(
        !SendRelayKeepAlive(*m_session, QStringLiteral("10.0.0.5"), kLoopback, relay.localPort()));
    QVERIFY(SendRelayKeepAlive(*m_session, address, kLoopback, relay.localPort()));
    // The keep-alive is a login datagram with the identifier in plain text. The check after it
    // proves that exactly one datagram was sent.
    QCOMPARE(awaitLogin(relay).data(), QByteArray("ID=shop01\r\nkey=T-0001\r\ncmd=login\r\n"));
    QVERIFY(!relay.hasPendingDatagrams());
}

QTEST_GUILESS_MAIN(TstNetworkConnect)
#include "tst_networkconnect.moc"

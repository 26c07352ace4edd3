/*
 * Finds the shared database server and opens the main connection to it. ConnectionProcedure::run()
 * first makes sure the account-set list in the settings file has an entry; if the list is still
 * empty it tries the target stored under 系统设置, and otherwise it keeps showing the dialog until a
 * connection succeeds or the dialog is cancelled. attempt() turns a target into host and port: an
 * address text carrying an ID is resolved either through the VPN step or through the HTTP look-up
 * in ResolveServerIdentifier, and the result goes to the connect function. A successful target is
 * written back by remember().
 */
#include "networkconnect.h"

#include "core/common/inifile.h"
#include "core/common/prompter.h"
#include "core/common/scrambler.h"
#include "core/common/textutil.h"
#include "messages.h"
#include "session.h"
#include "settingkeys.h"
#include "sharedserver.h"

#include <QDebug>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace fm {

namespace {

using namespace startup::messages;

// Keys of an account-set section, and of 系统设置 on the fallback path.
const QString kAddressKey = QStringLiteral("地址");
// Used for both kinds of section; the address and the port keys differ between them.
const QString kPortKey = QStringLiteral("端口");
const QString kVpnKey = QStringLiteral("VPN");
const QString kFallbackAddressKey = QStringLiteral("连接地址");
const QString kFallbackPortKey = QStringLiteral("连接端口");
const QString kDefaultAddress = QStringLiteral("127.0.0.1");
// Used when the settings file has no port; PortNumber() turns it into a number.
const QString kDefaultPortText = QStringLiteral("7788");

// An address is a short text; anything longer is not an answer and is not read further.
constexpr qint64 kMaxAnswerBytes = 1024;
// Longest DNS name.
constexpr qsizetype kMaxHostLength = 253;
// Answers of this length or shorter are no address.
constexpr qsizetype kShortAnswer = 5;

QUrl LookupUrl(const QString &host, const QString &identifier)
{
    // The identifier comes from a settings text anyone can edit: percent-encoding keeps it
    // inside the path.
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(identifier));
    // StrictMode makes a malformed result invalid, which FetchAnswer checks. For example, the
    // identifier "a/b" becomes the path "/dns/ra%2Fb.html".
    return QUrl(QStringLiteral("http://%1/dns/r%2.html").arg(host, encoded), QUrl::StrictMode);
}

// The trimmed answer when it is a plain host, else empty.
QString FetchAnswer(QNetworkAccessManager &manager, const QString &host, const QString &identifier,
                    int timeoutMs)
{
    const QUrl url = LookupUrl(host, identifier);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    // A redirect could send the request anywhere; the look-up hosts answer directly.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    // The unique_ptr deletes the reply on every return.
    const std::unique_ptr<QNetworkReply> reply(manager.get(request));
    QNetworkReply *r = reply.get();
    QEventLoop loop;
    QObject::connect(r, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Aborting makes the reply finish with an error, so an oversized answer yields an empty
    // result.
    QObject::connect(r, &QNetworkReply::downloadProgress, r, [r](qint64 received, qint64) {
        if (received > kMaxAnswerBytes)
            r->abort();
    });
    // The transfer time-out restarts with every byte; this one bounds a trickling server.
    QTimer::singleShot(timeoutMs, r, &QNetworkReply::abort);
    // A reply that has already finished would never emit finished again, and the loop would then
    // wait forever.
    if (!r->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (r->error() != QNetworkReply::NoError)
        return {};
    const QString answer = QString::fromUtf8(r->read(kMaxAnswerBytes)).trimmed();
    // Only host-like text is returned; an HTML error page, for instance, becomes empty.
    return IsPlainHostText(answer) ? answer : QString();
}

} // namespace

int PortNumber(const QString &text)
{
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    // "0", "70000" and "abc" all give kDefaultServerPort; " 8080 " gives 8080 after trimming.
    return ok && port > 0 && port <= 65535 ? port : kDefaultServerPort;
}

QString ServerIdentifier(const QString &addressText)
{
    // The address text is unscrambled and its ID entry returned; attempt() treats an empty result
    // as a plain address.
    return ValueOfKey(UnscrambleText(addressText, QString()), QStringLiteral("ID"));
}

bool IsPlainHostText(const QString &text)
{
    if (text.isEmpty() || text.size() > kMaxHostLength)
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
               || c == u'.' || c == u'-' || c == u':';
    });
}

QString ResolveServerIdentifier(const QString &identifier, const QString &primaryHost,
                                const QString &secondaryHost, int timeoutMs)
{
    // One manager serves both look-ups.
    QNetworkAccessManager manager;
    QString answer = FetchAnswer(manager, primaryHost, identifier, timeoutMs);
    // An answer shorter than kShortAnswer counts as no answer, and the second host is asked.
    if (answer.size() < kShortAnswer)
        answer = FetchAnswer(manager, secondaryHost, identifier, timeoutMs);
    // Only an answer longer than kShortAnswer is used; anything else ends with the local address.
    return answer.size() > kShortAnswer ? answer : kDefaultAddress;
}

ConnectFunction MainConnectionOpener(Session &session, const ServerAccount &account)
{
    // The session is captured by reference and must outlive the function; the account is copied
    // into it.
    return [&session, account](const QString &host, int port) {
        // The old connection goes first: it holds the name the new one registers.
        session.connections.main.reset();
        const db::ServerAddress address{host, port, settings::kSharedDatabaseName, account.user,
                                        account.password};
        QString error;
        session.connections.main =
            db::Connection::OpenPostgres(QStringLiteral("MainConnection"), address, &error);
        // On failure connections.main stays null, and the reason goes only to the log.
        if (!session.connections.main)
            qWarning().noquote() << "shared database" << host << port << error;
        return session.connections.main != nullptr;
    };
}

AddressResolver SettingsAddressResolver(const Session &session)
{
    // The hosts are copied when the resolver is made, so later changes to the settings do not
    // reach it.
    return [primary = session.settings.primaryLookupHost,
            secondary = session.settings.secondaryLookupHost](const QString &identifier) {
        return ResolveServerIdentifier(identifier, primary, secondary);
    };
}

// Session, settings file and prompter are kept as references and must outlive the procedure.
ConnectionProcedure::ConnectionProcedure(Session &session, IniFile &settingsFile,
                                         Prompter &prompter, ConnectFunction connect,
                                         AddressResolver resolve, VpnStep vpn)
    : m_session(session)
    , m_settings(settingsFile)
    , m_prompter(prompter)
    , m_connect(std::move(connect))
    , m_resolve(std::move(resolve))
    , m_vpn(std::move(vpn))
{}

QStringList ConnectionProcedure::prepareAccountSets()
{
    const QString &section = settings::kAccountSetsSection;
    if (m_settings.keys(section).isEmpty()) {
        const bool existed = m_settings.sectionExists(section);
        m_settings.writeString(section, QStringLiteral("1"), kDefaultAccountSetName);
        // An unwritable file keeps its empty list, which leads to the fallback path.
        if (!m_settings.save()) {
            // The in-memory change is undone so that the list matches the file; erasing the whole
            // section keeps a section that did not exist before from appearing.
            if (existed)
                m_settings.deleteKey(section, QStringLiteral("1"));
            else
                m_settings.eraseSection(section);
        }
    }
    return accountSetNames();
}

QStringList ConnectionProcedure::accountSetNames() const
{
    const QString &section = settings::kAccountSetsSection;
    const qsizetype count = m_settings.keys(section).size();
    QStringList names;
    // Names are read from the keys "1" up to the number of keys. With the keys "1" and "3" only
    // "1" and "2" are read, and the missing "2" becomes "账套2".
    for (qsizetype number = 1; number <= count; ++number) {
        const QString fallback = kAccountSetNamePrefix + QString::number(number);
        const QString name = m_settings.readString(section, QString::number(number), fallback);
        // An empty name would address the text before the first section of the file.
        names.append(name.isEmpty() ? fallback : name);
    }
    return names;
}

AccountSet ConnectionProcedure::accountSet(const QString &name) const
{
    // The account-set name is also its section name; missing keys get the local address, the
    // default port and no VPN.
    return {name,
            {m_settings.readString(name, kAddressKey, kDefaultAddress),
             m_settings.readString(name, kPortKey, kDefaultPortText),
             m_settings.readBool(name, kVpnKey, false)}};
}

ConnectionTarget ConnectionProcedure::fallbackTarget() const
{
    const QString &section = settings::kSystemSection;
    return {m_settings.readString(section, kFallbackAddressKey, kDefaultAddress),
            m_settings.readString(section, kFallbackPortKey, kDefaultPortText),
            m_settings.readBool(section, kVpnKey, false)};
}

bool ConnectionProcedure::run(const Dialog &dialog)
{
    m_prompter.status(kStatusConnecting);
    // The stored target is tried only when no account set exists; if that attempt fails in any
    // way, the dialog takes over.
    if (prepareAccountSets().isEmpty()) {
        const ConnectionTarget stored = fallbackTarget();
        if (attempt(stored) == Outcome::Connected) {
            remember({QString(), stored});
            return true;
        }
    }
    for (;;) {
        // The status is cleared before each dialog, so the prompt does not keep showing
        // "connecting".
        m_prompter.status(QString());
        const std::optional<Choice> choice = dialog();
        if (!choice)
            return false;
        // VpnAbandoned loops back to the dialog without any message.
        const Outcome outcome = attempt(choice->target);
        if (outcome == Outcome::Connected) {
            remember(*choice);
            return true;
        }
        if (outcome == Outcome::Failed) {
            m_prompter.status(QString());
            m_prompter.info(kConnectFailed, kCaptionConnectFailed);
        }
    }
}

ConnectionProcedure::Outcome ConnectionProcedure::attempt(const ConnectionTarget &target)
{
    QString host = target.address;
    // The port is parsed before the identifier check, so a resolved host still uses this port.
    int port = PortNumber(target.port);
    const QString identifier = ServerIdentifier(target.address);
    if (!identifier.isEmpty()) {
        if (target.useVpn) {
            const std::optional<ServerEndpoint> relayed =
                m_vpn ? m_vpn(target.address, port) : std::nullopt;
            if (!relayed)
                return Outcome::VpnAbandoned;
            host = relayed->host;
            port = relayed->port;
        } else {
            // The look-up gives a host only, and the parsed port is kept.
            host = m_resolve(identifier);
        }
    }
    m_prompter.status(kStatusConnecting);
    if (!m_connect(host, port))
        return Outcome::Failed;
    // The session records the host actually reached, while m_connectedAddressText keeps the text
    // as the user entered it.
    m_session.serverAddress = host;
    m_session.serverPort = QString::number(port);
    m_connectedAddressText = target.address;
    return Outcome::Connected;
}

void ConnectionProcedure::remember(const Choice &choice)
{
    // run() passes an empty set name for the stored target, which is saved under 系统设置 with its own
    // keys.
    const bool fallback = choice.accountSet.isEmpty();
    const QString section = fallback ? settings::kSystemSection : choice.accountSet;
    m_settings.writeString(section, fallback ? kFallbackAddressKey : kAddressKey,
                           choice.target.address);
    m_settings.writeString(section, fallback ? kFallbackPortKey : kPortKey, choice.target.port);
    m_settings.writeBool(section, kVpnKey, choice.target.useVpn);
    // A settings file that cannot be written only loses the remembered connection.
    m_settings.save();
}

} // namespace fm

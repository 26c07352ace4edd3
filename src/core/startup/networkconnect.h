#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace fm {

class IniFile;
class Prompter;
struct ServerAccount;
struct Session;

// The port the shared database listens on unless the settings name another.
inline constexpr int kDefaultServerPort = 7788;
// Time allowed for each request of the address look-up, in milliseconds.
inline constexpr int kLookupTimeoutMs = 5000;

// A host and port the shared database can be reached at.
struct ServerEndpoint
{
    QString host;
    int port = kDefaultServerPort;
};

// What the operator typed (or the settings hold): the address may be a scrambled text
// carrying a server identifier instead of a host.
struct ConnectionTarget
{
    QString address;
    QString port;
    bool useVpn = false;
};

// One entry of the account-set list with the connection remembered for it.
struct AccountSet
{
    QString name;
    ConnectionTarget target;
};

// The port typed as text; anything that is not a port number counts as the default.
int PortNumber(const QString &text);

// The server identifier an address text carries ("ID" of the text unscrambled under the
// empty key); empty for a plain host.
QString ServerIdentifier(const QString &addressText);

// A host name or IP address and nothing else: letters, digits, '.', '-' and ':' (IPv6).
// Texts from the network pass this before they are used as a host.
bool IsPlainHostText(const QString &text);

// Asks the primary look-up host, then the secondary when the answer is shorter than five
// characters, for the address registered under `identifier` (GET /dns/r<id>.html over
// HTTP). A host may carry a port ("host:8080"). Request errors, time-outs and answers that
// are not a plain host count as no answer. Returns "127.0.0.1" unless the final answer is
// longer than five characters. Blocks the calling thread (running its events) for at most
// two time-outs.
QString ResolveServerIdentifier(const QString &identifier, const QString &primaryHost,
                                const QString &secondaryHost, int timeoutMs = kLookupTimeoutMs);

// Opens the connection to the shared database; false when the server refuses or is out of
// reach. May block for the driver's connect time-out.
using ConnectFunction = std::function<bool(const QString &host, int port)>;
// Turns a server identifier into a host.
using AddressResolver = std::function<QString(const QString &identifier)>;
// Runs the relay window for an address text with an identifier; no value when the operator
// gave up.
using VpnStep = std::function<std::optional<ServerEndpoint>(const QString &addressText, int port)>;

// The real pieces: `MainConnection` on PostgreSQL database "qrjxc" with the given
// account (replacing any main connection of the session), and the look-up hosts of the
// session's settings.
ConnectFunction MainConnectionOpener(Session &session, const ServerAccount &account);
AddressResolver SettingsAddressResolver(const Session &session);

// Connects a workstation to the shared database: lists the account sets of the settings
// file (writing the default entry when the list is empty), offers them through a dialog,
// resolves server identifiers, and writes back the connection that worked. The dialog and
// the steps that reach the network are injected so the procedure runs without a display.
class ConnectionProcedure
{
public:
    struct Choice
    {
        QString accountSet; // empty on the fallback path
        ConnectionTarget target;
    };
    // Shows the connection dialog modally; no value when the operator cancels.
    using Dialog = std::function<std::optional<Choice>()>;

    ConnectionProcedure(Session &session, IniFile &settingsFile, Prompter &prompter,
                        ConnectFunction connect, AddressResolver resolve, VpnStep vpn);

    // The account-set names, "1", "2", ... of section 账套 in order. A file without entries
    // gets the default one; when that cannot be saved the list stays empty (fallback path).
    QStringList prepareAccountSets();
    QStringList accountSetNames() const;
    AccountSet accountSet(const QString &name) const;
    // The connection of section 系统设置, used when there are no account sets.
    ConnectionTarget fallbackTarget() const;

    // The whole procedure; false when the operator cancelled. On success the session's
    // server address and port are the ones connected to.
    bool run(const Dialog &dialog);

    // The address text of the last successful connection as typed or stored (identifier
    // texts stay scrambled): what the relay keep-alive is sent for.
    QString connectedAddressText() const { return m_connectedAddressText; }

private:
    enum class Outcome { Connected, Failed, VpnAbandoned };

    Outcome attempt(const ConnectionTarget &target);
    void remember(const Choice &choice);

    Session &m_session;
    IniFile &m_settings;
    Prompter &m_prompter;
    ConnectFunction m_connect;
    AddressResolver m_resolve;
    VpnStep m_vpn;
    QString m_connectedAddressText;
};

} // namespace fm

#pragma once

#include "dialect.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

#include <algorithm>
#include <functional>
#include <memory>

class QSqlError;
class QSqlQuery;

namespace fm::db {

// Where a PostgreSQL connection goes. Host, port, account and password are settings; they
// are handed to the driver field by field, never spliced into a connection string.
struct ServerAddress
{
    QString host;
    int port = 5432;
    QString database;
    QString user;
    QString password;
};

// What kind of fault made a statement fail, for the message the operator sees. Read from
// the engine's error code, never from a guess at the statement.
enum class Failure {
    None,
    Duplicate,  // a unique index refused the row
    DiskFull,   // no space left for the file or the server
    ReadOnly,   // the file, its folder or the database cannot be written
    Busy,       // another program held the lock longer than the busy timeout
    Damaged,    // the file is not a database, or its pages are malformed
    TooLong,    // a text longer than its column (PostgreSQL)
    Conflict,   // deadlock or serialization failure: worth running again
    LostServer, // the shared server or the link to it is gone
    Other,
};

struct FailureInfo
{
    Failure kind = Failure::None;
    QString text; // the engine's own text
};

// Statements a write transaction ran on a member database that lives apart from the main
// one, recorded so they can be applied again when the member side fails to commit after
// the main side did (see Transaction).
class StatementJournal
{
public:
    struct Entry
    {
        QString sql;
        QVariantMap params;
    };
    void record(const QString &sql, const QVariantMap &params) { m_entries.append({sql, params}); }
    qsizetype size() const { return m_entries.size(); }
    void truncate(qsizetype size) { m_entries.resize(std::min(size, m_entries.size())); }
    const QList<Entry> &entries() const { return m_entries; }

private:
    QList<Entry> m_entries;
};

// The kind of a failure the driver reported, with the engine's text.
FailureInfo ClassifyFailure(const QSqlError &error, Dialect dialect);

// Called once when a statement on the shared database fails and the server turns out to be
// gone. It is expected to end the program; RunSql reports the statement as failed if it
// returns.
using LostServerHandler = std::function<void()>;

// One named database connection with an explicit dialect. It owns its prepared
// statements, so a statement text run often is parsed once per connection. Each connection
// is used by the thread that opened it only.
class Connection
{
public:
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // SQLite file in WAL mode with a busy timeout; the file is created when missing.
    // `synchronous` is "full" for business data; a scratch file may take "normal", which in
    // WAL mode stays consistent after a crash and only loses the last commits. Null with a
    // reason in `error` (and the kind in `failure`) when it cannot be opened or is not a
    // database.
    static std::unique_ptr<Connection>
    OpenSqlite(const QString &name, const QString &path, QString *error, Failure *failure = nullptr,
               const QString &synchronous = QStringLiteral("full"));
    static std::unique_ptr<Connection> OpenPostgres(const QString &name,
                                                    const ServerAddress &address, QString *error);

    const QString &name() const { return m_name; }
    Dialect dialect() const { return m_dialect; }
    QSqlDatabase database() const;
    // The file of a SQLite connection, or host:port/database of a server.
    QString location() const { return m_location; }

    void setLostServerHandler(LostServerHandler handler) { m_lostServer = std::move(handler); }
    const LostServerHandler &lostServerHandler() const { return m_lostServer; }

    // A prepared query for the statement text that no one else is using right now.
    std::shared_ptr<QSqlQuery> preparedQuery(const QString &sql, QString *error);
    // The statement rewritten for this connection's dialect; each text is rewritten once.
    QString adapted(const QString &sql);
    // ":key", made once per name rather than at every execution.
    QString placeholder(const QString &key);

    // The last statement that failed on this connection since clearFailure().
    const FailureInfo &lastFailure() const { return m_lastFailure; }
    void setFailure(FailureInfo failure) { m_lastFailure = std::move(failure); }
    void clearFailure() { m_lastFailure = {}; }

    // Statements (and transaction commands) sent so far: one round trip each on a server.
    qint64 roundTrips() const { return m_roundTrips; }
    void countRoundTrip() { ++m_roundTrips; }

    // The journal of the open transaction when it records this connection's writes.
    StatementJournal *journal() const { return m_journal; }

    bool inTransaction() const { return m_transactionDepth > 0; }
    // The engine ended the open transaction on its own (SQLite does on a full disk): what
    // follows would no longer be part of it, so statements are refused until it is closed.
    bool transactionLost() const { return m_transactionLost; }
    int nextSavepointNumber() { return ++m_savepointCounter; }

private:
    friend class Transaction;
    friend bool RunIgnoringFailure(Connection &, const std::function<bool()> &);
    Connection(QString name, Dialect dialect, QString location);

    QString m_name;
    Dialect m_dialect;
    QString m_location;
    LostServerHandler m_lostServer;
    QHash<QString, QList<std::shared_ptr<QSqlQuery>>> m_prepared;
    QHash<QString, QString> m_adapted;
    QHash<QString, QString> m_placeholders;
    FailureInfo m_lastFailure;
    qint64 m_roundTrips = 0;
    StatementJournal *m_journal = nullptr;
    int m_transactionDepth = 0;
    bool m_transactionLost = false;
    int m_savepointCounter = 0;
};

// The five connections of a session. The member connection is the main one unless members
// live in a separate database.
struct Connections
{
    std::unique_ptr<Connection> main;
    std::unique_ptr<Connection> print;
    std::unique_ptr<Connection> settings;
    std::unique_ptr<Connection> reference; // optional: null when the reference file is absent
    std::unique_ptr<Connection> separateMember;

    Connection &MainConnection() { return *main; }
    Connection &PrintConnection() { return *print; }
    Connection &SettingsConnection() { return *settings; }
    Connection *ReferenceConnection() { return reference.get(); }
    Connection &MemberConnection() { return separateMember ? *separateMember : *main; }

    // Forgets the failures of earlier statements on the main and member databases, so that
    // the next failure message tells the write that follows.
    void clearFailures()
    {
        MainConnection().clearFailure();
        MemberConnection().clearFailure();
    }
};

} // namespace fm::db

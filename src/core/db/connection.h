#pragma once

#include "dialect.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>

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

    // SQLite file in WAL mode with full sync and a busy timeout; the file is created when
    // missing. Null with a reason in `error` when it cannot be opened.
    static std::unique_ptr<Connection> OpenSqlite(const QString &name, const QString &path,
                                                  QString *error);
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

    bool inTransaction() const { return m_transactionDepth > 0; }
    int nextSavepointNumber() { return ++m_savepointCounter; }

private:
    friend class Transaction;
    Connection(QString name, Dialect dialect, QString location);

    QString m_name;
    Dialect m_dialect;
    QString m_location;
    LostServerHandler m_lostServer;
    QHash<QString, QList<std::shared_ptr<QSqlQuery>>> m_prepared;
    int m_transactionDepth = 0;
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
};

} // namespace fm::db

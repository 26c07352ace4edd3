/*
 * Prepares the shared PostgreSQL database of a network installation and reads the account
 * workstations log in with. Creation goes through a separate connection to the server's
 * maintenance database, because the target database may not exist yet to connect to. A second
 * connection, to the shared database itself, then upgrades the schema and seeds the first rows.
 * The action texts these steps return are collected into one list for the caller. The account's
 * user and scrambled password come from the system section of the settings file.
 */
#include "sharedserver.h"

#include "core/common/checksums.h"
#include "core/common/inifile.h"
#include "core/common/scrambler.h"
#include "core/db/runner.h"
#include "core/db/schema.h"
#include "core/db/upgrade.h"
#include "settingkeys.h"

namespace fm {

namespace {

// The database every server has, used to create ours.
const QString kMaintenanceDatabase = QStringLiteral("postgres");

bool CreateDatabaseWhenMissing(const db::ServerAddress &address, QStringList *actions,
                               QString *error)
{
    // A copy of the target address with only the database name swapped, so host, port and
    // credentials stay the same.
    db::ServerAddress maintenance = address;
    maintenance.database = kMaintenanceDatabase;
    auto server =
        db::Connection::OpenPostgres(QStringLiteral("init-server:maintenance"), maintenance, error);
    if (!server)
        return false;
    const db::Params name{{QStringLiteral("n"), address.database}};
    // The name is bound as a parameter and compared as a value. When the database already exists,
    // the function reports success without adding an action, so a rerun records nothing for this
    // step.
    if (db::RunSqlDirect(*server, QStringLiteral("select 1 from pg_database where datname = :n"),
                         name)
            .next())
        return true;
    // CREATE DATABASE cannot take a bound name, so the name is quoted as an identifier instead.
    // PostgreSQL accepts an explicit encoding like UTF8 from template0 even when it differs from
    // template1's.
    db::SqlRun create = db::RunSqlDirect(
        *server, QStringLiteral("create database %1 encoding 'UTF8' template template0")
                     .arg(db::QuoteIdentifier(address.database)));
    if (!create) {
        *error = create.error();
        return false;
    }
    actions->append(QStringLiteral("建立数据库 %1").arg(address.database));
    return true;
}

} // namespace

ServerAccount SharedDatabaseAccount(const IniFile &settings)
{
    ServerAccount account;
    account.user = settings.readString(settings::kSystemSection, settings::kDatabaseUserKey,
                                       settings::kDatabaseUserDefault);
    const QString stored =
        settings.readString(settings::kSystemSection, settings::kDatabasePasswordKey);
    // The built-in default applies only when the key is absent; a key that is present is always
    // unscrambled, whatever it holds.
    account.password =
        settings.valueExists(settings::kSystemSection, settings::kDatabasePasswordKey)
            ? UnscrambleText(stored, QString())
            : settings::kDatabasePasswordDefault;
    return account;
}

QStringList InitSharedDatabase(const QString &host, int port, const ServerAccount &account,
                               const QString &version, const QString &administratorPassword,
                               QString *error)
{
    const db::ServerAddress address{host, port, settings::kSharedDatabaseName, account.user,
                                    account.password};
    QStringList actions;
    // On failure the helper has already set `error`, and an empty list goes back without opening
    // the main connection.
    if (!CreateDatabaseWhenMissing(address, &actions, error))
        return {};
    auto main = db::Connection::OpenPostgres(QStringLiteral("init-server:main"), address, error);
    if (!main)
        return {};
    actions += db::UpgradeBusinessSchema(*main, version);
    // The administrator password is passed as an MD5 hex digest, the same form
    // TUserInfo.passwordDigest holds.
    actions += db::SeedBusinessDatabase(*main, Md5Hex(administratorPassword));
    // Stores the version marker now that the company row exists.
    db::UpgradeBusinessSchema(*main, version);
    return actions;
}

} // namespace fm

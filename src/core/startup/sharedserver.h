#pragma once

#include <QString>
#include <QStringList>

namespace fm {

class IniFile;

// The account workstations use on the shared database, from the settings file.
struct ServerAccount
{
    QString user;
    QString password;
};
ServerAccount SharedDatabaseAccount(const IniFile &settings);

// Creates the shared database on a PostgreSQL server when it is missing, brings its
// structure up to the data model, and adds the first rows of a new installation. Running
// it again on a complete database changes nothing. Returns what it did; empty with `error`
// set on failure.
QStringList InitSharedDatabase(const QString &host, int port, const ServerAccount &account,
                               const QString &version, const QString &administratorPassword,
                               QString *error);

} // namespace fm

#pragma once

#include "core/db/connection.h"

#include <QString>
#include <QStringList>

namespace fm {

// The files of a program folder, by the names older installations use.
struct ProgramFolder
{
    explicit ProgramFolder(QString home);

    QString home;
    QString settingsFile() const;     // setinfo.dll, INI text
    QString dataFile() const;         // data/data.sdb, business data in single-user mode
    QString printFile() const;        // data/print.sdb, this workstation's working tables
    QString settingsDatabase() const; // setinfo.sdb, column settings
    QString referenceFile() const;    // sp.sdb, the optional reference goods list
};

// The empty databases shipped beside the binaries.
inline const QStringList kShippedFiles = {QStringLiteral("data.dll"), QStringLiteral("print.dll"),
                                          QStringLiteral("setinfo.sdb")};

// The program folder of this run: `homeOption` (from --home) when given, else
// FOODMGR_HOME, else the executable's folder when it holds a settings file and is writable
// (a portable install), else ~/.local/share/foodmgr.
QString ResolveProgramFolder(const QString &homeOption, const QString &executableFolder);

// Copies the shipped files that the program folder lacks from `installationFolder`, creating
// the folder and its data sub-folder, and the factory report templates of its print/bak/.
// Never overwrites a file. Returns what it did; `error`
// is set when a file could not be copied.
QStringList CopyShippedFiles(const ProgramFolder &folder, const QString &installationFolder,
                             QString *error);

// Makes a missing data file from the shipped empty database (the print file always, the
// business file only in single-user mode, at `dataFile`).
QStringList CreateDataFiles(const ProgramFolder &folder, const QString &dataFile, bool network);

// Both of the above, for a single-user folder at its default data path.
QStringList PrepareProgramFolder(const ProgramFolder &folder, const QString &installationFolder,
                                 QString *error);

// Writes the shipped empty databases into `folder` from the data model, replacing older
// copies: data.dll (business tables, an empty company row, the role "总经理" and the
// operator "管理员" with the digest of `administratorPassword`), print.dll (working
// tables and the front-counter row) and setinfo.sdb (column settings).
bool WriteShippedDatabases(const QString &folder, const QString &administratorPassword,
                           QString *error);

// Opens the local SQLite connections of a single-user program folder (the reference list
// only when its file exists).
bool OpenLocalConnections(const ProgramFolder &folder, db::Connections *connections,
                          QString *error);

// Opens a local SQLite file as a named connection only when the file exists, so a missing
// file is never silently created empty. Null when missing or unusable.
std::unique_ptr<db::Connection> OpenExistingFile(const QString &name, const QString &path,
                                                 QString *error);

// Opens a data file the program keeps records in, refusing every file it must not use:
// null with the operator's message in `message` for a file that is empty (0 bytes, as a
// copy interrupted or a full disk leaves it), damaged, not a database, without
// `requiredTable` (a database of something else), or in a folder that cannot be written;
// null with an empty message when the file is missing. Such a file is never initialised,
// replaced or changed.
std::unique_ptr<db::Connection> OpenDataFile(const QString &name, const QString &path,
                                             const QString &requiredTable, QString *message,
                                             const QString &synchronous = QStringLiteral("full"));

} // namespace fm

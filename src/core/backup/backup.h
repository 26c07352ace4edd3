#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace fm {
class PasswordStore;
class Prompter;
struct ProgramFolder;
} // namespace fm

// The backup of a single-user installation: its five working files in one ZIP archive,
// kept in up to two folders as generations .bak0 (newest) to .bakN, and the restore.
namespace fm::backup {

struct BackupSettings
{
    QString firstFolder;
    QString secondFolder; // empty: none
    int generations = 5;  // N: .bak0 ... .bakN are kept
    QString password;     // empty: the archive is not encrypted
};

// The first folder when none is set: beside the user's files, where a backup survives a
// reinstallation of the program.
QString DefaultBackupFolder();

// The settings of setinfo.dll. The password comes from the keyring when `store` has one,
// else from the settings file (written there only with the file readable by its owner).
BackupSettings ReadBackupSettings(const ProgramFolder &folder, PasswordStore *store);
bool WriteBackupSettings(const ProgramFolder &folder, PasswordStore *store,
                         const BackupSettings &settings);

// The archive's file name: the prefix and a short digest of the password, the bare prefix
// for none, so a changed password starts a chain of its own and the name gives nothing
// away.
QString BackupArchiveName(const QString &password);

// The five files of a backup, relative to the program folder, in archive order; each is
// stored under its bare name. The settings file and the template are left out while the
// installation has none.
const QStringList &BackupFiles();

// Makes the archive (the SQLite files read through SQLite's backup, so a database being
// written is copied consistently) and stores it as the newest generation in both folders.
// A failure is told ("数据备份失败，请检查备份路径！") once, also when no folder took the
// copy. True when at least one folder holds the new generation.
// `dataFile` is the business database in use (the 数据库路径 setting may put it elsewhere);
// empty: the program folder's.
bool BackupData(const ProgramFolder &folder, const BackupSettings &settings, Prompter &prompter,
                const QString &dataFile = {});

// Copies `archive` into `folder` as its newest generation and shifts the older ones, the
// oldest beyond `generations` dropped. False when the folder did not get the copy.
bool StoreBackupCopy(const QString &folder, const QString &archive, int generations);

struct BackupEntry
{
    QString fileName;
    QDateTime modified; // local time; invalid when unreadable
};
// The backups in a folder, by name.
QList<BackupEntry> ListBackups(const QString &folder);

// The shared database's backup: pg_dump started with an argument list (the password in
// its environment, never on the command line) writes a custom-format dump named after the
// database and the time into `folder`. The file written; empty with `error` set.
QString DumpSharedDatabase(const QString &host, int port, const QString &user,
                           const QString &password, const QString &database, const QString &folder,
                           QString *error);

enum class RestoreResult { Restored, NoArchive, WrongPassword, Unsafe, Failed };

// Puts the five files of a backup back in place. Only entries under the five bare names are
// taken; an entry with a folder or ".." in its name refuses the whole archive. Every entry is
// read and checked against the password, and every file written beside its working file,
// before any working file is replaced, so a wrong password, a damaged archive or a full disk
// leaves the working files as they were.
// The caller closes the databases first. Everything but NoArchive is told.
RestoreResult RestoreBackup(const ProgramFolder &folder, const QString &archive,
                            const QString &password, Prompter &prompter,
                            const QString &dataFile = {});

// The checks of the restore alone (the archive there, its names safe, the password right),
// so the databases stay open until a restore can go through. Restored means it can.
RestoreResult CheckBackup(const QString &archive, const QString &password, Prompter &prompter);

} // namespace fm::backup

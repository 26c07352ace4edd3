/*
 * Lays out and fills a program folder and opens its SQLite files. Shipped empty databases are
 * copied from the installation only where the folder lacks them, and WriteShippedDatabases
 * generates those shipped files from the data model. The openers check each file before the driver
 * sees it. A missing, empty, read-only or foreign file therefore yields a message, not a fresh
 * empty database. PrepareProgramFolder and OpenLocalConnections form the single-user path: copy
 * first, then open.
 */
#include "programfolder.h"

#include "core/common/checksums.h"
#include "core/db/messages.h"
#include "core/db/runner.h"
#include "core/db/transaction.h"
#include "core/db/upgrade.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace fm {

namespace {

// Returns an empty list in two cases: when `to` already exists (nothing to do, `error` untouched)
// and on failure. Callers tell the two apart only by `error`. A later failure replaces an earlier
// message, and a later success never clears it.
QStringList CopyWhenMissing(const QString &from, const QString &to, QString *error)
{
    if (QFile::exists(to))
        return {};
    if (!QFile::exists(from) || !QFile::copy(from, to)) {
        *error = QStringLiteral("无法建立文件 %1（来源 %2）").arg(to, from);
        return {};
    }
    // Shipped files may be installed read-only; the copy is the program folder's own.
    QFile(to).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    return {QStringLiteral("复制 %1").arg(QDir::toNativeSeparators(to))};
}

// The factory report templates of the installation's print/bak/, which the main window
// later copies to print/ as the working templates. A folder without them is no error: the
// program then prints from whatever templates the operator designs.
QStringList CopyFactoryTemplates(const QDir &home, const QDir &installation)
{
    // Nothing is copied or reported when there are no templates or the print/bak folder cannot be
    // made. Per-file copy failures go to `ignored` for the same reason.
    const QString folder = QStringLiteral("print/bak");
    const QDir source(installation.filePath(folder));
    const QStringList names = source.entryList({QStringLiteral("*.prt")}, QDir::Files);
    if (names.isEmpty() || !home.mkpath(folder))
        return {};
    const QDir target(home.filePath(folder));
    QStringList actions;
    QString ignored;
    for (const QString &name : names)
        actions += CopyWhenMissing(source.filePath(name), target.filePath(name), &ignored);
    return actions;
}

// Creates, fills and closes one shipped database.
bool WriteDatabase(const QString &path, const std::function<void(db::Connection &)> &fill,
                   QString *error)
{
    // Removing first makes this a replacement: the fill starts from an empty file rather than
    // adding rows to an older copy. The "shipped:" prefix keeps this connection name apart from
    // the program's own named connections.
    QFile::remove(path);
    auto connection = db::Connection::OpenSqlite(QStringLiteral("shipped:") + path, path, error);
    if (!connection)
        return false;
    // All rows written by `fill` are committed together. The function returns false with a message
    // when that commit fails.
    db::Transaction transaction(*connection);
    fill(*connection);
    if (!transaction.commit()) {
        *error = QStringLiteral("无法写入 %1").arg(path);
        return false;
    }
    return true;
}

} // namespace

ProgramFolder::ProgramFolder(QString home)
    : home(std::move(home))
{}

QString ProgramFolder::settingsFile() const
{
    return QDir(home).filePath(QStringLiteral("setinfo.dll"));
}

QString ProgramFolder::dataFile() const
{
    return QDir(home).filePath(QStringLiteral("data/data.sdb"));
}

QString ProgramFolder::printFile() const
{
    return QDir(home).filePath(QStringLiteral("data/print.sdb"));
}

QString ProgramFolder::settingsDatabase() const
{
    return QDir(home).filePath(QStringLiteral("setinfo.sdb"));
}

QString ProgramFolder::referenceFile() const
{
    return QDir(home).filePath(QStringLiteral("sp.sdb"));
}

QString ResolveProgramFolder(const QString &homeOption, const QString &executableFolder)
{
    // Example: with no --home and FOODMGR_HOME unset, consider an executable folder that holds
    // setinfo.dll but cannot be written. It falls through to ~/.local/share/foodmgr. Relative
    // paths from the option or variable are made absolute against the current directory.
    if (!homeOption.isEmpty())
        return QDir(homeOption).absolutePath();
    const QString fromEnvironment = qEnvironmentVariable("FOODMGR_HOME");
    if (!fromEnvironment.isEmpty())
        return QDir(fromEnvironment).absolutePath();
    const QFileInfo portable(QDir(executableFolder).filePath(QStringLiteral("setinfo.dll")));
    if (portable.exists() && QFileInfo(executableFolder).isWritable())
        return executableFolder;
    return QDir::home().filePath(QStringLiteral(".local/share/foodmgr"));
}

QStringList CopyShippedFiles(const ProgramFolder &folder, const QString &installationFolder,
                             QString *error)
{
    const QDir home(folder.home);
    // Making the "data" path creates the home folder as well. When that fails nothing is copied
    // and the list is empty.
    if (!home.mkpath(QStringLiteral("data"))) {
        *error = QStringLiteral("无法建立程序目录 %1").arg(folder.home);
        return {};
    }
    QStringList actions;
    // Each missing file is tried even after another has failed, so `error` ends with the message
    // of the last failure.
    for (const QString &name : kShippedFiles) {
        actions +=
            CopyWhenMissing(QDir(installationFolder).filePath(name), home.filePath(name), error);
    }
    actions += CopyFactoryTemplates(home, QDir(installationFolder));
    return actions;
}

QStringList CreateDataFiles(const ProgramFolder &folder, const QString &dataFile, bool network)
{
    const QDir home(folder.home);
    QString ignored; // a missing shipped copy shows later as a missing data file
    QStringList actions;
    // The business file may lie outside the program folder, so its own parent folder is created. A
    // failure here just leaves the file missing, which the openers report later.
    if (!network) {
        QDir().mkpath(QFileInfo(dataFile).absolutePath());
        actions += CopyWhenMissing(home.filePath(QStringLiteral("data.dll")), dataFile, &ignored);
    }
    // The print file belongs to this workstation, so network mode still needs it.
    actions +=
        CopyWhenMissing(home.filePath(QStringLiteral("print.dll")), folder.printFile(), &ignored);
    return actions;
}

QStringList PrepareProgramFolder(const ProgramFolder &folder, const QString &installationFolder,
                                 QString *error)
{
    QStringList actions = CopyShippedFiles(folder, installationFolder, error);
    // Requires `error` to be empty on entry. An empty `error` is the only sign that every shipped
    // copy succeeded, and data files are made only from a complete set.
    if (error->isEmpty())
        actions += CreateDataFiles(folder, folder.dataFile(), false);
    return actions;
}

bool WriteShippedDatabases(const QString &folder, const QString &administratorPassword,
                           QString *error)
{
    const QDir dir(folder);
    // The digest is computed once and captured by reference; the lambda runs before this function
    // returns.
    const QString digest = Md5Hex(administratorPassword);
    // The && chain stops at the first failure in the order data, print, settings. Later databases
    // are left as they were, and `error` names the failing file.
    return WriteDatabase(
               dir.filePath(QStringLiteral("data.dll")),
               [&](db::Connection &db) {
                   db::EnsureTables(db, db::Database::Business);
                   db::SeedBusinessDatabase(db, digest);
               },
               error)
           && WriteDatabase(
               dir.filePath(QStringLiteral("print.dll")),
               [](db::Connection &db) {
                   db::EnsureTables(db, db::Database::Print);
                   db::SeedPrintDatabase(db);
               },
               error)
           && WriteDatabase(
               dir.filePath(QStringLiteral("setinfo.sdb")),
               [](db::Connection &db) { db::EnsureTables(db, db::Database::Settings); }, error);
}

std::unique_ptr<db::Connection> OpenExistingFile(const QString &name, const QString &path,
                                                 QString *error)
{
    if (!QFile::exists(path)) {
        *error = QStringLiteral("没有找到数据库文件 %1").arg(QDir::toNativeSeparators(path));
        return nullptr;
    }
    return db::Connection::OpenSqlite(name, path, error);
}

std::unique_ptr<db::Connection> OpenDataFile(const QString &name, const QString &path,
                                             const QString &requiredTable, QString *message,
                                             const QString &synchronous)
{
    message->clear();
    const QFileInfo file(path);
    // A missing file gives an empty message, which callers read as "not there" rather than
    // "unusable". The exception is a folder that could not take a new file either.
    if (!file.exists()) {
        if (!QFileInfo(file.absolutePath()).isWritable())
            *message = db::messages::ReadOnly(path);
        return nullptr;
    }
    // Checked before opening, because SQLite treats a zero-byte file as a new, empty database.
    if (file.size() == 0) {
        *message = db::messages::Empty(path);
        return nullptr;
    }
    // WAL mode writes beside the file; neither works in a folder that cannot be written.
    if (!file.isWritable() || !QFileInfo(file.absolutePath()).isWritable()) {
        *message = db::messages::ReadOnly(path);
        return nullptr;
    }
    QString error;
    db::Failure failure = db::Failure::Other;
    auto connection = db::Connection::OpenSqlite(name, path, &error, &failure, synchronous);
    // FailureMessage covers the failures the driver classifies. An unclassified one is reported as
    // damage, with the driver's text after a blank line.
    if (!connection) {
        *message = db::messages::FailureMessage({failure, error}, path);
        if (failure == db::Failure::Other)
            *message = db::messages::Damaged(path) + QStringLiteral("\r\n\r\n") + error;
        return nullptr;
    }
    // An empty `requiredTable` skips this check.
    if (!requiredTable.isEmpty() && !db::TableExists(*connection, requiredTable)) {
        *message = db::messages::Damaged(path);
        return nullptr;
    }
    return connection;
}

bool OpenLocalConnections(const ProgramFolder &folder, db::Connections *connections, QString *error)
{
    // An existing data file that cannot be used is reported, never initialised over.
    connections->main = OpenDataFile(QStringLiteral("MainConnection"), folder.dataFile(),
                                     QStringLiteral("系统设置"), error);
    // OpenDataFile leaves the message empty only for a missing file, so the not-found text is
    // supplied here.
    if (!connections->main && error->isEmpty())
        *error = QStringLiteral("没有找到数据库文件 %1")
                     .arg(QDir::toNativeSeparators(folder.dataFile()));
    // The print and settings files share `error`, so a failure there replaces the main file's
    // message. The reference list is optional and its problems are dropped.
    connections->print =
        OpenExistingFile(QStringLiteral("PrintConnection"), folder.printFile(), error);
    connections->settings =
        OpenExistingFile(QStringLiteral("SettingsConnection"), folder.settingsDatabase(), error);
    QString ignored;
    connections->reference =
        OpenExistingFile(QStringLiteral("ReferenceConnection"), folder.referenceFile(), &ignored);
    // True only when all three required connections opened; the reference connection may be null.
    return connections->main && connections->print && connections->settings;
}

} // namespace fm

#include "programfolder.h"

#include "core/common/checksums.h"
#include "core/db/transaction.h"
#include "core/db/upgrade.h"

#include <QDir>
#include <QFile>

namespace fm {

namespace {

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

// Creates, fills and closes one shipped database.
bool WriteDatabase(const QString &path, const std::function<void(db::Connection &)> &fill,
                   QString *error)
{
    QFile::remove(path);
    auto connection = db::Connection::OpenSqlite(QStringLiteral("shipped:") + path, path, error);
    if (!connection)
        return false;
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

QStringList PrepareProgramFolder(const ProgramFolder &folder, const QString &installationFolder,
                                 QString *error)
{
    const QDir home(folder.home);
    if (!home.mkpath(QStringLiteral("data"))) {
        *error = QStringLiteral("无法建立程序目录 %1").arg(folder.home);
        return {};
    }
    QStringList actions;
    for (const QString &name : kShippedFiles) {
        actions +=
            CopyWhenMissing(QDir(installationFolder).filePath(name), home.filePath(name), error);
    }
    actions += CopyWhenMissing(home.filePath(QStringLiteral("data.dll")), folder.dataFile(), error);
    actions +=
        CopyWhenMissing(home.filePath(QStringLiteral("print.dll")), folder.printFile(), error);
    return actions;
}

bool WriteShippedDatabases(const QString &folder, const QString &administratorPassword,
                           QString *error)
{
    const QDir dir(folder);
    const QString digest = Md5Hex(administratorPassword);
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

bool OpenLocalConnections(const ProgramFolder &folder, db::Connections *connections, QString *error)
{
    using db::Connection;
    for (const QString &file : {folder.dataFile(), folder.printFile()}) {
        if (!QFile::exists(file)) {
            *error = QStringLiteral("没有找到数据库文件 %1").arg(QDir::toNativeSeparators(file));
            return false;
        }
    }
    connections->main =
        Connection::OpenSqlite(QStringLiteral("MainConnection"), folder.dataFile(), error);
    if (!connections->main)
        return false;
    connections->print =
        Connection::OpenSqlite(QStringLiteral("PrintConnection"), folder.printFile(), error);
    if (!connections->print)
        return false;
    connections->settings = Connection::OpenSqlite(QStringLiteral("SettingsConnection"),
                                                   folder.settingsDatabase(), error);
    if (!connections->settings)
        return false;
    if (QFile::exists(folder.referenceFile())) {
        QString ignored;
        connections->reference = Connection::OpenSqlite(QStringLiteral("ReferenceConnection"),
                                                        folder.referenceFile(), &ignored);
    }
    return true;
}

} // namespace fm

/*
 * Carries out foodctl's backup, restore and init-data commands, each through RunAsOperator, which
 * logs the operator in and hands the lambda a Session and a JSON object for extra answer fields.
 * Backup reads the program folder's backup settings and lets --zip-password and --folder override
 * them. In the network edition it dumps the shared database; otherwise it archives the working
 * files and lists the newest archives it finds in the two backup folders. Restore closes the
 * session's databases before their files are replaced. Init-data turns group names into data
 * groups before logging in, so a wrong name fails without any login.
 */
#include "backupcommands.h"

#include "core/access/permissions.h"
#include "core/backup/backup.h"
#include "core/backup/initialisation.h"
#include "core/backup/keys.h"
#include "core/common/inifile.h"
#include "core/startup/settingkeys.h"
#include "core/startup/sharedserver.h"
#include "core/startup/startup.h"
#include "operatorsession.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

namespace fm::ctl {

namespace {

// Value of a command option by its Latin-1 name; an option not given yields an empty string, the
// same as one given empty.
QString Option(const CommandContext &context, const char *name)
{
    return context.options.value(QString::fromLatin1(name));
}

} // namespace

int BackupCommand(const CommandContext &context)
{
    return RunAsOperator(context, [&](Session &session, QJsonObject *extra) {
        // The command line has no keyring: the password is the settings file's or the one
        // given.
        backup::BackupSettings settings = backup::ReadBackupSettings(context.folder, nullptr);
        // The check uses contains rather than emptiness, so an explicit empty --zip-password
        // replaces the settings file's password with an empty one.
        if (context.options.contains(QStringLiteral("zip-password")))
            settings.password = Option(context, "zip-password");
        // A --folder replaces the backup folders: DIR becomes the first, the second is left empty,
        // and the generations and password are kept.
        if (!Option(context, "folder").isEmpty())
            settings = {Option(context, "folder"), QString(), settings.generations,
                        settings.password};
        // In shared-database mode the dump uses the server address and port of the session
        // settings and the database account of the settings file; the file made is reported, or
        // the error is told and the command fails.
        if (session.edition.isNetwork()) {
            const ServerAccount account =
                SharedDatabaseAccount(IniFile(context.folder.settingsFile()));
            QString error;
            const QString file = backup::DumpSharedDatabase(
                session.settings.serverAddress, session.settings.serverPort.toInt(), account.user,
                account.password, settings::kSharedDatabaseName, settings.firstFolder, &error);
            if (file.isEmpty())
                session.prompter->info(error, QString());
            else
                extra->insert(QStringLiteral("files"), QJsonArray{file});
            return !file.isEmpty();
        }
        session.prompter->status(QString());
        if (!backup::BackupData(context.folder, settings, *session.prompter, DataFilePath(session)))
            return false;
        QJsonArray files;
        // The newest generation is the archive name, derived from the password, plus .bak0; a
        // folder is listed only when it is set and actually holds that file.
        const QString name = backup::BackupArchiveName(settings.password) + QStringLiteral(".bak0");
        for (const QString &folder : {settings.firstFolder, settings.secondFolder}) {
            if (!folder.trimmed().isEmpty() && QFileInfo::exists(QDir(folder).filePath(name)))
                files.append(QDir(folder).filePath(name));
        }
        extra->insert(QStringLiteral("files"), files);
        return true;
    });
}

int RestoreCommand(const CommandContext &context)
{
    const QString archive = context.arguments.value(0);
    // A missing FILE is refused before any login.
    if (archive.isEmpty())
        return ReportJson(false, {QStringLiteral("restore 需要备份文件")});
    return RunAsOperator(context, [&](Session &session, QJsonObject *) {
        if (session.edition.isNetwork()) {
            session.prompter->info(QStringLiteral("共享数据库模式下请在服务器上还原数据库。"),
                                   QString());
            return false;
        }
        // The databases are closed before their files are replaced.
        const QString dataFile = DataFilePath(session);
        // The data file path is read from the session first; emptying the connections then closes
        // the databases so RestoreBackup can overwrite their files.
        session.connections = {};
        const backup::RestoreResult result = backup::RestoreBackup(
            context.folder, archive, Option(context, "zip-password"), *session.prompter, dataFile);
        // Only a missing archive gets a message here; other results that are not Restored add none
        // at this point.
        if (result == backup::RestoreResult::NoArchive)
            session.prompter->info(QStringLiteral("找不到备份文件 ") + archive, QString());
        return result == backup::RestoreResult::Restored;
    });
}

int InitDataCommand(const CommandContext &context)
{
    QList<backup::DataGroup> groups;
    // Each name must equal a data group's name exactly; the first unknown one stops the command
    // with the list of valid names.
    for (const QString &name : context.arguments) {
        const auto it =
            std::find_if(backup::DataGroups().begin(), backup::DataGroups().end(),
                         [&](const backup::DataGroupInfo &info) { return info.name == name; });
        if (it == backup::DataGroups().end())
            return ReportJson(false, {QStringLiteral("未知的数据组 ") + name
                                      + QStringLiteral("（company, documents, stock, finance, "
                                                       "suppliers, customers, goods）")});
        groups.append(it->group);
    }
    if (groups.isEmpty())
        return ReportJson(false, {QStringLiteral("init-data 需要至少一个数据组")});
    return RunAsOperator(context, [&](Session &session, QJsonObject *) {
        // The clear-data right is checked first, and && keeps InitialiseData from running without
        // it.
        return RequirePermission(session, backup::keys::kClearDataPermission)
               && backup::InitialiseData(session, groups);
    });
}

} // namespace fm::ctl

/*
 * Carries the program from start to the login window, and reopens the single-user databases after
 * a restore. RunStartup calls the helpers in a fixed order, and later steps read what earlier ones
 * stored in the Session. The settings must be read before DataFilePath is used, the edition before
 * the settings are interpreted, and the main connection must exist before upgrades, the member
 * marker or the default role. Progress and notices go through session.prompter, which must be set
 * before RunStartup runs. ReadLoginFields and WritePluginRegistrations serve the login window and
 * the settings file.
 */
#include "startup.h"

#include "core/common/inifile.h"
#include "core/common/prompter.h"
#include "core/common/scrambler.h"
#include "core/common/version.h"
#include "core/db/runner.h"
#include "core/db/upgrade.h"
#include "edition.h"
#include "identity.h"
#include "messages.h"
#include "settingkeys.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace fm {

namespace {

using namespace startup::messages;

// Print defaults per document kind, written only where the key is empty.
void WritePrintDefaults(const ProgramFolder &folder)
{
    // Creates the parameter folder first so the print configuration can be saved into a folder
    // that may not exist yet.
    const QDir home(folder.home);
    home.mkpath(QStringLiteral("parameter"));
    IniFile printConfig(home.filePath(QStringLiteral("parameter/printcfg.ini")));
    const QList<std::pair<QString, QString>> defaults = {
        {QStringLiteral("条码打印"), QStringLiteral("模板A")},
        {QStringLiteral("销售单"), QStringLiteral("模板1")},
        {QStringLiteral("采购单"), QStringLiteral("模板1")},
        {QStringLiteral("销售退货单"), QStringLiteral("模板1")},
        {QStringLiteral("采购退货单"), QStringLiteral("模板1")},
    };
    for (const auto &[section, value] : defaults) {
        // Only empty keys get a default, so a template already chosen survives every start. The
        // file is saved only when something was written.
        if (printConfig.readString(section, QStringLiteral("defaultway")).isEmpty())
            printConfig.writeString(section, QStringLiteral("defaultway"), value);
    }
    if (printConfig.isModified())
        printConfig.save();
}

void CopyPrintTemplateData(const ProgramFolder &folder)
{
    const QDir home(folder.home);
    const QString target = home.filePath(QStringLiteral("qrPrint.qrp"));
    const QString source = home.filePath(QStringLiteral("qrPrint.dll"));
    // Copies only when the target is missing, so an existing qrPrint.qrp is never overwritten.
    if (!QFile::exists(target) && QFile::exists(source))
        QFile::copy(source, target);
}

// The column settings belong to this workstation; a lost file is recreated empty rather
// than stopping the program.
void OpenSettingsDatabase(Session &session)
{
    QString error;
    session.connections.settings = db::Connection::OpenSqlite(
        QStringLiteral("SettingsConnection"), session.folder.settingsDatabase(), &error);
    // When opening fails, connections.settings stays null and no tables are ensured. On success,
    // missing settings tables are created on every start.
    if (session.connections.settings)
        db::EnsureTables(*session.connections.settings, db::Database::Settings);
}

bool ConnectBusinessDatabase(Session &session, const StartupHooks &hooks)
{
    if (session.edition.isNetwork()) {
        // A missing hook counts as giving up, so a network edition without connectNetwork quits.
        if (!hooks.connectNetwork || !hooks.connectNetwork(session))
            return false;
        // The clock is based on the server's local time, so ServerNow follows the database server.
        // When no row comes back, the workstation time set earlier in RunStartup stays as the
        // base.
        db::SqlRun now = db::RunSql(session.connections.MainConnection(),
                                    QStringLiteral("select localtimestamp as 时间"));
        if (now.next())
            session.clock.setBase(now.value(QStringLiteral("时间")).toDateTime());
        return true;
    }
    QString message;
    session.connections.main = OpenDataFile(QStringLiteral("MainConnection"), DataFilePath(session),
                                            QStringLiteral("系统设置"), &message);
    // A failure with no message from OpenDataFile falls back to the generic missing-file text.
    if (!session.connections.main)
        session.prompter->info(message.isEmpty() ? kDataFileMissing : message,
                               kCaptionDatabaseFileMissing);
    return session.connections.main != nullptr;
}

// The working copies of this workstation live in print.sdb. When it is missing or cannot
// be used, the operator is told that printing is affected, and a scratch database in
// memory stands in for it, so entry windows still work; their unfinished documents then
// do not outlast the run. A damaged file is left as it is for a backup to replace.
void OpenPrintAndReference(Session &session)
{
    QString message;
    // A scratch file: after a crash WAL keeps it consistent without a sync per commit.
    session.connections.print =
        OpenDataFile(QStringLiteral("PrintConnection"), session.folder.printFile(), {}, &message,
                     QStringLiteral("normal"));
    // The print file did not open, so an in-memory database is tried in its place.
    if (!session.connections.print) {
        session.prompter->info(kPrintDatabaseMissing, kCaptionDatabaseFileMissing);
        QString error;
        session.connections.print = db::Connection::OpenSqlite(QStringLiteral("PrintConnection"),
                                                               QStringLiteral(":memory:"), &error);
        if (session.connections.print) {
            // An in-memory database starts empty, so its tables and seed rows are created on each
            // run that falls back to it.
            db::EnsureTables(*session.connections.print, db::Database::Print);
            db::SeedPrintDatabase(*session.connections.print);
        }
    }
    QString error;
    // The open error is not used; the reference connection may stay null and start-up continues.
    session.connections.reference = OpenExistingFile(QStringLiteral("ReferenceConnection"),
                                                     session.folder.referenceFile(), &error);
}

void UpgradeDatabases(Session &session)
{
    session.prompter->status(kStatusUpgrading);
    // The print upgrade is skipped when even the in-memory fallback failed. The business schema is
    // always upgraded, since RunStartup reaches this point only with a main connection.
    if (session.connections.print)
        db::UpgradePrintSchema(*session.connections.print, session.versionText);
    db::UpgradeBusinessSchema(session.connections.MainConnection(), session.versionText);
}

// Marks the business database with the member database it is paired with.
void RegisterMemberAddress(Session &session)
{
    if (session.settings.memberAddress.isEmpty())
        return;
    db::Connection &main = session.connections.MainConnection();
    // The address is scrambled again so it matches the stored form. When a matching row already
    // exists, no duplicate is inserted on later starts.
    const db::Params marker{
        {QStringLiteral("p"), ScrambleText(session.settings.memberAddress, QString())}};
    if (db::RunSql(main,
                   QStringLiteral("select 1 from 对象管理 where 对象类型 = '会员地址' "
                                  "and 密码 = :p"),
                   marker)
            .next())
        return;
    db::Params row = marker;
    // The row is stamped with the server-based clock, not the workstation time.
    row.insert(QStringLiteral("t"), session.ServerNow());
    db::RunSql(main,
               QStringLiteral("insert into 对象管理 (对象类型, 密码, 生日) "
                              "values ('会员地址', :p, :t)"),
               row);
}

void EnsureDefaultRole(Session &session)
{
    db::Connection &main = session.connections.MainConnection();
    // Runs only when no role exists at all. In that case every operator is then given the new
    // role.
    if (db::RunSql(main, QStringLiteral("select 1 from 常用对象 where 对象类型 = '角色'")).next())
        return;
    db::RunSql(main, QStringLiteral("insert into 常用对象 (对象类型, 名称, 内容) "
                                    "values ('角色', '总经理', '全部权限')"));
    db::RunSql(main, QStringLiteral("update 操作员 set 权限1 = '总经理'"));
}

void ReadSettingsAndEdition(Session &session, IniFile &settingsFile)
{
    // The edition is read first because ReadSystemSettings needs isNetwork to decide what to
    // force.
    session.edition = ReadEdition(QDir(session.folder.home).filePath(QStringLiteral("qrpe.dll")));
    session.settings = ReadSystemSettings(settingsFile, session.edition.isNetwork());
    session.versionText = FileVersionText();
    session.executablePath = QCoreApplication::applicationFilePath();
    session.terminalIdentifier = TerminalIdentifier();
    session.workstationNumber = WorkstationNumber();
}

} // namespace

QString DataFilePath(const Session &session)
{
    if (session.settings.dataFilePath.isEmpty())
        return session.folder.dataFile();
    // Native separators are converted, so a setting like "D:\data\x.db" becomes "D:/data/x.db".
    return QDir::fromNativeSeparators(session.settings.dataFilePath);
}

bool ReopenLocalDatabases(Session &session, QString *message)
{
    // Unlike start-up, a print file that fails to open is an error here, with no in-memory
    // fallback. A main-database failure returns before the print database is touched.
    session.connections.main = OpenDataFile(QStringLiteral("MainConnection"), DataFilePath(session),
                                            QStringLiteral("系统设置"), message);
    if (!session.connections.main)
        return false;
    session.connections.print =
        OpenDataFile(QStringLiteral("PrintConnection"), session.folder.printFile(), {}, message,
                     QStringLiteral("normal"));
    if (!session.connections.print)
        return false;
    OpenSettingsDatabase(session);
    return session.connections.settings != nullptr;
}

void WritePluginRegistrations(IniFile &settings)
{
    struct Entry
    {
        const char *section;
        const char *key;
        const char *value;
    };
    // Written unconditionally on every start, so edits to these keys in the settings file do not
    // last.
    static const Entry entries[] = {
        {"插件扩展", "1", "仓库调拨"},
        {"插件扩展", "2", "盘点记录查询"},
        {"插件扩展", "3", "调拨记录查询"},
        {"插件-盘点记录查询", "dll", "recview.dll"},
        {"插件-盘点记录查询", "add", "show_DLL_From"},
        {"插件-调拨记录查询", "dll", "recview.dll"},
        {"插件-调拨记录查询", "add", "show_DLL_TBJL"},
        {"插件-仓库调拨", "dll", "stockmove.dll"},
        {"插件-仓库调拨", "add", "show_DLL_From"},
    };
    for (const Entry &entry : entries) {
        settings.writeString(QString::fromUtf8(entry.section), QString::fromUtf8(entry.key),
                             QString::fromUtf8(entry.value));
    }
}

StartupOutcome RunStartup(Session &session, const StartupHooks &hooks)
{
    QString copyError;
    // A copy error is not acted on; start-up continues with whatever files are present.
    CopyShippedFiles(session.folder, hooks.installationFolder, &copyError);
    WritePrintDefaults(session.folder);
    CopyPrintTemplateData(session.folder);

    IniFile settingsFile(session.folder.settingsFile());
    ReadSettingsAndEdition(session, settingsFile);
    OpenSettingsDatabase(session);
    WritePluginRegistrations(settingsFile);
    // The settings file is saved once, after both the settings read and the plug-in writes.
    if (settingsFile.isModified())
        settingsFile.save();

    // Data files are created before connecting, so the single-user open in ConnectBusinessDatabase
    // finds them.
    CreateDataFiles(session.folder, DataFilePath(session), session.edition.isNetwork());
    // Gives ServerNow a workstation-time base before any connection exists; network mode replaces
    // it with the server's time.
    session.clock.setBase(QDateTime::currentDateTime());
    if (session.edition.isNetwork())
        session.prompter->status(kStatusConnecting);
    if (!ConnectBusinessDatabase(session, hooks)) {
        // Clears the status text before reporting Quit, so no progress text remains after a failed
        // connection.
        session.prompter->status(QString());
        return StartupOutcome::Quit;
    }
    OpenPrintAndReference(session);
    UpgradeDatabases(session);
    session.prompter->status(kStatusStarting);
    // Runs after the upgrades so the tables these two steps write exist.
    RegisterMemberAddress(session);
    EnsureDefaultRole(session);
    session.prompter->status(QString());
    return StartupOutcome::Ready;
}

LoginFields ReadLoginFields(Session &session)
{
    LoginFields fields;
    fields.lastName = session.settings.lastLoginName;
    db::SqlRun run = db::RunSql(session.connections.MainConnection(),
                                QStringLiteral("select 用户名 from 操作员 where 用户名 <> "
                                               "'系统管理员'"));
    // Names are appended in the order the query returns them, with no sorting.
    while (run.next())
        fields.operatorNames.append(run.value(QStringLiteral("用户名")).toString());
    return fields;
}

} // namespace fm

// foodctl: maintenance and scripting over the same core the program uses.

#include "backupcommands.h"
#include "core/access/login.h"
#include "core/common/inifile.h"
#include "core/common/prompter.h"
#include "core/common/version.h"
#include "core/db/upgrade.h"
#include "core/masterdata/goodsjson.h"
#include "core/startup/edition.h"
#include "core/startup/networkconnect.h"
#include "core/startup/programfolder.h"
#include "core/startup/settingkeys.h"
#include "core/startup/sharedserver.h"
#include "core/startup/startup.h"
#include "documentcommands.h"
#include "financecommands.h"
#include "masterdatacommands.h"
#include "operatorsession.h"
#include "password.h"
#include "printcommands.h"
#include "statscommands.h"
#include "tillcommands.h"
#include "warehousecommands.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using namespace fm;
using namespace fm::ctl;

// One stdout stream kept for the whole run, so successive reports share its buffer and stay in
// order.
QTextStream &Out()
{
    static QTextStream stream(stdout);
    return stream;
}

int Fail(const QString &message)
{
    // Errors go to stderr after the program name, and the exit code is 1.
    QTextStream(stderr) << "foodctl: " << message << Qt::endl;
    return 1;
}

int Report(const QStringList &actions)
{
    // An empty action list prints 无需更改, so a successful run always says something; exit 0.
    if (actions.isEmpty())
        Out() << "无需更改" << Qt::endl;
    for (const QString &action : actions)
        Out() << action << Qt::endl;
    return 0;
}

// The administrator password of the settings file's system section, or the built-in default when
// the key is absent.
QString AdministratorPassword(const IniFile &settings)
{
    return settings.readString(settings::kSystemSection, settings::kAdministratorPasswordKey,
                               settings::kAdministratorPasswordDefault);
}

int Init(const CommandContext &context)
{
    const ProgramFolder &folder = context.folder;
    QString error;
    // Installation files come from the directory of the running binary; any error set here stops
    // before the databases are opened.
    QStringList actions =
        PrepareProgramFolder(folder, QCoreApplication::applicationDirPath(), &error);
    if (!error.isEmpty())
        return Fail(error);
    db::Connections connections;
    if (!OpenLocalConnections(folder, &connections, &error))
        return Fail(error);
    // The schema upgrade runs on the main and print databases with this binary's file version, and
    // its actions follow the preparation's in the report.
    actions += db::UpgradeSchema(connections.MainConnection(), connections.PrintConnection(),
                                 FileVersionText());
    return Report(actions);
}

int InitServer(const CommandContext &context)
{
    const QStringList &arguments = context.arguments;
    const QString target = arguments.value(0);
    const qsizetype colon = target.lastIndexOf(u':');
    bool portOk = false;
    const int port = colon < 0 ? 0 : target.sliced(colon + 1).toInt(&portOk);
    if (colon <= 0 || !portOk || port <= 0 || port > 65535)
        return Fail(QStringLiteral("init-server 需要 HOST:PORT，例如 127.0.0.1:5432"));
    const IniFile settings(context.folder.settingsFile());
    QString error;
    // The shared database takes the account and administrator password from the program folder's
    // settings file.
    const QStringList actions =
        InitSharedDatabase(target.first(colon), port, SharedDatabaseAccount(settings),
                           FileVersionText(), AdministratorPassword(settings), &error);
    if (!error.isEmpty())
        return Fail(QStringLiteral("无法建立共享数据库: ") + error);
    return Report(actions);
}

// Switches the program folder between single-user files and the shared database.
int Edition(const CommandContext &context)
{
    const QStringList &arguments = context.arguments;
    const QString database = arguments.value(0);
    // Only the two edition names are accepted, exactly as written.
    if (database != QStringLiteral("网络版") && database != QStringLiteral("单机版"))
        return Fail(QStringLiteral("edition 需要 网络版 或 单机版"));
    // The home folder is created when needed, and the edition is written into qrpe.dll there.
    if (!QDir().mkpath(context.folder.home)
        || !WriteEdition(QDir(context.folder.home).filePath(QStringLiteral("qrpe.dll")), database))
        return Fail(QStringLiteral("无法写入版本文件 qrpe.dll"));
    return Report({QStringLiteral("版本 ") + database});
}

// Build step: the empty databases installed beside the binaries.
int ShippedDatabases(const CommandContext &context)
{
    const QStringList &arguments = context.arguments;
    if (arguments.isEmpty())
        return Fail(QStringLiteral("shipped-databases 需要目标目录"));
    QString error;
    // The shipped databases take the default administrator password rather than one from a
    // settings file; this is also the only command run without --home.
    if (!WriteShippedDatabases(arguments.first(), settings::kAdministratorPasswordDefault, &error))
        return Fail(error);
    return Report({QStringLiteral("已生成 ") + kShippedFiles.join(QStringLiteral(", "))});
}

// Creates or changes one goods from JSON (a file, or "-" for standard input) through the
// same save the goods editor uses.
int GoodsSave(const CommandContext &context)
{
    const QStringList &arguments = context.arguments;
    if (arguments.isEmpty())
        return Fail(QStringLiteral("goods-save 需要 JSON 文件或 -"));
    QFile file;
    // - reads standard input and any other argument names a file; the comma expression sets the
    // file name first and then opens the file.
    const bool fromInput = arguments.first() == QStringLiteral("-");
    if (fromInput ? !file.open(stdin, QIODevice::ReadOnly)
                  : (file.setFileName(arguments.first()), !file.open(QIODevice::ReadOnly)))
        return Fail(QStringLiteral("无法读取 ") + arguments.first());
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // Input that is not a JSON object is refused before login, with the parser's message.
    if (!document.isObject())
        return ReportJson(false, {QStringLiteral("JSON 格式错误: ") + parseError.errorString()});
    return RunAsOperator(context, [&](Session &session, QJsonObject *) {
        // The record is built using the main connection and saved through the goods editor's save;
        // only Saved counts as success.
        GoodsRecord record =
            GoodsRecordFromJson(session.connections.MainConnection(), document.object());
        return SaveGoods(session, record) == GoodsSaveResult::Saved;
    });
}

// One entry of the command table: the name matched against the first positional argument, the
// synopsis shown in help, and the function run with the context.
struct Command
{
    const char *name;
    const char *synopsis;
    std::function<int(const CommandContext &)> run;
};

// The order here is the order of the help text; lookup stops at the first entry with a matching
// name, so a repeated name would leave later entries unreachable.
const Command kCommands[] = {
    {"init", "准备程序目录：复制安装文件，建立数据文件，升级数据库", Init},
    {"init-server", "HOST:PORT  在 PostgreSQL 服务器上建立共享数据库", InitServer},
    {"edition", "网络版|单机版  选择共享数据库或本机数据文件", Edition},
    {"shipped-databases", "DIR  生成随程序安装的空数据库（构建时使用）", ShippedDatabases},
    {"goods-save", "FILE|-  以 --user/--password 登录，按 JSON 新建或修改一个商品", GoodsSave},
    {"goods-export",
     "FILE.xlsx  以 --user/--password 登录，按物品管理的“导出Excel”导出全部商品及库存",
     GoodsExportCommand},
    {"goods-import",
     "FILE [--kind 商品信息|基本信息]  以 --user/--password 登录，按物品管理的“导入商品信息”"
     "（商品及库存，默认）或“导入商品基本信息”导入表格",
     GoodsImportCommand},
    {"counterparty-save",
     "FILE|-  以 --user/--password 登录，按 JSON 新建或修改一个顾客（改名时给出 原名称）",
     CounterpartySaveCommand},
    {"post", "FILE|-  以 --user/--password 登录，按 JSON 过账一张单据", PostCommand},
    {"void", "NUMBER  以 --user/--password 登录，作废已过账的单据", VoidCommand},
    {"reopen", "NUMBER  以 --user/--password 登录，把已过账的单据转为挂单以便修改", ReopenCommand},
    {"pay",
     "KIND NAME AMOUNT METHOD [--number N] [--remark R] [--counterpart-kind K]  以 "
     "--user/--password "
     "登录，出入帐（收付款或调整账户结余）",
     PayCommand},
    {"daily",
     "日常收入|日常支出 SUMMARY AMOUNT METHOD [--remark R]  以 --user/--password "
     "登录，日常收支记帐",
     DailyCommand},
    {"documents",
     "[--type T] [--from yyyy-MM-dd] [--to yyyy-MM-dd] [--counterpart C] [--number N]  以 "
     "--user/--password 登录，按单据查询输出已过账单据（每行一个 JSON）",
     DocumentsCommand},
    {"print",
     "NUMBER --pdf FILE  以 --user/--password 登录，用单据类型的报表模板把已过账单据生成 PDF",
     PrintDocumentCommand},
    {"backup",
     "[--folder DIR] [--zip-password P]  以 --user/--password "
     "登录，备份数据（单机版：五个数据文件的加密压缩包；网络版：pg_dump）",
     BackupCommand},
    {"restore", "FILE [--zip-password P]  以 --user/--password 登录，从备份文件还原单机版数据",
     RestoreCommand},
    {"init-data",
     "GROUP...  以 --user/--password 登录，清空数据组（company documents stock finance suppliers "
     "customers goods）",
     InitDataCommand},
    {"demo", "以 --user/--password 登录，建立一个示例食品店（商品、往来单位、期初采购与销售）",
     DemoCommand},
    {"print-template", "NAME --data JSON --pdf FILE  用报表模板 print/NAME.prt 生成 PDF",
     PrintTemplateCommand},
    {"stats",
     "sales|purchases|ranking|business [--from yyyy-MM-dd] [--to yyyy-MM-dd] [--counterpart C] "
     "[--goods G]  以 --user/--password "
     "登录，输出销售统计、采购统计、畅销商品排行榜或营业统计（JSON）",
     StatsCommand},
    {"till-lookup", "TEXT [--warehouse W]  以 --user/--password 登录，按前台销售的检索查找商品",
     TillLookupCommand},
    {"till-scan",
     "ENTRY... [--warehouse W] [--customer C] [--member-password P]  以 --user/--password "
     "登录，把商品录入本机的当前前台销售单",
     TillScanCommand},
    {"till-sale",
     "FILE|-  以 --user/--password 登录，按 JSON 录入并结算一张前台销售单（商品按编码或条形码）",
     TillSaleCommand},
    {"till-hold", "以 --user/--password 登录，把本机的当前前台销售单挂单", TillHoldCommand},
    {"stock",
     "[TEXT] [--warehouse W] [--low | --expired | --expiring DAYS]  以 --user/--password "
     "登录，输出库存明细、低库存商品或（即将）过期的库存（每行一个 JSON）",
     StockCommand},
    {"stocktake",
     "FILE|-  以 --user/--password 登录，按 JSON 的实际数量（每个商品、仓库、批号和生产日期）"
     "盘点库存，盘盈报益入库、盘亏报损出库",
     StocktakeCommand},
    {"stock-row",
     "FILE|-  以 --user/--password 登录，按 JSON "
     "盘点、增加、建立初始库存或调拨一行库存（同物品盘点窗口）",
     StockRowCommand},
    {"assembly", "FILE|-  以 --user/--password 登录，按 JSON 的出库和入库商品过账一张商品拆装单",
     AssemblyCommand},
    {"exchange", "MEMBER FILE|-  以 --user/--password 登录，按 JSON 的礼品行为会员兑换积分",
     ExchangeCommand},
    {"till-recall", "NUMBER  以 --user/--password 登录，取出挂起的前台销售单作为当前销售单",
     TillRecallCommand},
};

// Lists each command with its synopsis, for --help and after an unknown command.
QString CommandHelp()
{
    QString help = QStringLiteral("命令:\n");
    for (const Command &command : kCommands)
        help += QStringLiteral("  %1 %2\n")
                    .arg(QLatin1String(command.name), QString::fromUtf8(command.synopsis));
    return help;
}

// Rendering needs fonts and so a GUI application; no display is needed for a PDF, so
// without a chosen platform it runs offscreen. Other commands keep the plain one.
std::unique_ptr<QCoreApplication> MakeApplication(int &argc, char *argv[])
{
    // The raw arguments are scanned before any parsing because the application object must exist
    // before the parser runs.
    const bool printing = std::any_of(argv + 1, argv + argc, [](const char *argument) {
        return qstrcmp(argument, kPrintTemplateCommand) == 0
               || qstrcmp(argument, kPrintDocumentCommand) == 0;
    });
    if (!printing)
        return std::make_unique<QCoreApplication>(argc, argv);
    // A platform already chosen through QT_QPA_PLATFORM is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace

int main(int argc, char *argv[])
{
    // The application is created first; the parser processes it below, and the name and version
    // set here are what --help and --version show.
    const std::unique_ptr<QCoreApplication> application = MakeApplication(argc, argv);
    QCoreApplication &app = *application;
    QCoreApplication::setApplicationName(QStringLiteral("foodctl"));
    QCoreApplication::setApplicationVersion(FileVersionText(true));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("食品进销存系统的命令行工具\n\n")
                                     + CommandHelp());
    parser.addHelpOption();
    parser.addVersionOption();
    // Without --home, the FOODMGR_HOME environment variable is used.
    const QCommandLineOption homeOption(QStringLiteral("home"),
                                        QStringLiteral("程序目录（默认为 FOODMGR_HOME）"),
                                        QStringLiteral("DIR"));
    parser.addOption(homeOption);
    const QCommandLineOption userOption(QStringLiteral("user"), QStringLiteral("操作员"),
                                        QStringLiteral("U"));
    const QCommandLineOption passwordFileOption(
        QStringLiteral("password-file"), QStringLiteral("操作员密码所在的文件（读取第一行）"),
        QStringLiteral("FILE"));
    const QCommandLineOption passwordOption(
        QStringLiteral("password"),
        QStringLiteral(
            "操作员密码（本机其他用户可在进程列表里看到，请优先用 --password-file 或环境变量 "
            "FOODMGR_PASSWORD；都没有时在终端上询问）"),
        QStringLiteral("P"));
    parser.addOption(userOption);
    parser.addOption(passwordFileOption);
    parser.addOption(passwordOption);
    const QCommandLineOption dataOption(QStringLiteral("data"),
                                        QStringLiteral("print-template 的数据（JSON 文件）"),
                                        QStringLiteral("JSON"));
    const QCommandLineOption pdfOption(QStringLiteral("pdf"),
                                       QStringLiteral("print-template 生成的 PDF 文件"),
                                       QStringLiteral("FILE"));
    parser.addOption(dataOption);
    parser.addOption(pdfOption);
    // Every command option and flag is registered for all commands, so any command accepts all of
    // them; only those actually given are passed on below.
    for (const char *name : kCommandOptions)
        parser.addOption(QCommandLineOption(QString::fromLatin1(name),
                                            QStringLiteral("各命令的选项，见命令说明"),
                                            QStringLiteral("VALUE")));
    for (const char *name : kCommandFlags)
        parser.addOption(QCommandLineOption(QString::fromLatin1(name),
                                            QStringLiteral("各命令的开关，见命令说明")));
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("要执行的命令"));
    // process ends the program itself on --help, --version or an unknown option.
    parser.process(app);

    QStringList arguments = parser.positionalArguments();
    // Without a command the help goes to stderr and the exit code is 2, apart from the 1 of failed
    // commands.
    if (arguments.isEmpty()) {
        QTextStream(stderr) << parser.helpText();
        return 2;
    }
    // The remaining positional arguments become the command's own arguments.
    const QString name = arguments.takeFirst();
    Credentials credentials;
    // Without --user the credentials stay empty and no password is sought, even if a password
    // option is given.
    if (parser.isSet(userOption)) {
        QString error;
        const std::optional<QString> password = OperatorPassword(
            {parser.value(passwordFileOption), parser.isSet(passwordOption)
                                                   ? std::optional(parser.value(passwordOption))
                                                   : std::nullopt},
            &error);
        // A password that cannot be obtained stops the run before the command is looked up.
        if (!password)
            return Fail(error);
        credentials = {parser.value(userOption), *password};
    }
    const QString home =
        parser.isSet(homeOption) ? parser.value(homeOption) : qEnvironmentVariable("FOODMGR_HOME");
    // Commands match by exact name; every command but shipped-databases needs a program folder.
    for (const Command &command : kCommands) {
        if (name != QLatin1String(command.name))
            continue;
        if (home.isEmpty() && name != QLatin1String("shipped-databases"))
            return Fail(QStringLiteral("请用 --home DIR 指定程序目录"));
        QHash<QString, QString> options;
        // Only options actually given enter the hash, so commands can tell absent from empty with
        // contains; flags enter with an empty value.
        for (const char *option : kCommandOptions) {
            if (parser.isSet(QString::fromLatin1(option)))
                options.insert(QString::fromLatin1(option),
                               parser.value(QString::fromLatin1(option)));
        }
        for (const char *flag : kCommandFlags) {
            if (parser.isSet(QString::fromLatin1(flag)))
                options.insert(QString::fromLatin1(flag), QString());
        }
        // The home path is made absolute before the program folder is built from it, and the print
        // files are passed whether or not the command uses them.
        return command.run({ProgramFolder(QDir(home).absolutePath()),
                            arguments,
                            credentials,
                            {parser.value(dataOption), parser.value(pdfOption)},
                            options});
    }
    // An unknown name exits with 1 and the command list.
    return Fail(QStringLiteral("未知命令 %1\n").arg(name) + CommandHelp());
}

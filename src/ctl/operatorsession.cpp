/*
 * Holds the helpers the operator commands share: reading a JSON argument, opening a logged-in
 * session, running a command in it and printing the result as one JSON line. RunAsOperator ties
 * them together. It points the session at a CollectingPrompter, opens the session, runs the
 * command only if that worked, and passes the prompter's messages and the command's extra members
 * to ReportJson. PrintJsonRows writes a row set as one JSON line per row.
 */
#include "operatorsession.h"

#include <QJsonObject>

#include "core/access/login.h"
#include "core/common/inifile.h"
#include "core/startup/networkconnect.h"
#include "core/startup/sharedserver.h"
#include "core/startup/startup.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>

namespace fm::ctl {

void PrintJsonRows(const db::RowSet &rows)
{
    QTextStream out(stdout);
    for (const QVariantList &row : rows.rows) {
        QJsonObject object;
        for (qsizetype column = 0; column < row.size(); ++column) {
            const QVariant &value = row[column];
            // Cells are matched to column names by position; a repeated column name keeps only the
            // last cell, as QJsonObject::insert replaces. Date-times are turned into ISO text
            // explicitly instead of being left to fromVariant.
            object.insert(rows.columns[column],
                          value.typeId() == QMetaType::QDateTime
                              ? QJsonValue(value.toDateTime().toString(Qt::ISODate))
                              : QJsonValue::fromVariant(value));
        }
        out << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) << Qt::endl;
    }
}

int ReportJson(bool ok, const QStringList &messages, const QJsonObject &extra)
{
    QJsonObject result = extra;
    // ok and messages are inserted after extra is copied, so they replace any extra members with
    // the same names.
    result.insert(QStringLiteral("ok"), ok);
    // A refusal or failure always says something; a path that forgot to is a fault of its
    // own, reported rather than passed on as silence.
    const QStringList said =
        ok || !messages.isEmpty()
            ? messages
            : QStringList{QStringLiteral("操作没有完成，也没有给出原因（程序内部错误）。")};
    result.insert(QStringLiteral("messages"), QJsonArray::fromStringList(said));
    QTextStream(stdout) << QString::fromUtf8(QJsonDocument(result).toJson(QJsonDocument::Compact))
                        << Qt::endl;
    // The exit code is 0 on success and 1 on failure, matching the printed ok field.
    return ok ? 0 : 1;
}

int RunAsOperator(const CommandContext &context,
                  const std::function<bool(Session &, QJsonObject *extra)> &command, bool confirm,
                  QJsonObject extra)
{
    // The prompter lives on this stack frame and the session only holds a pointer to it, so the
    // session must not outlive this call.
    CollectingPrompter prompter(confirm);
    Session session{context.folder};
    session.prompter = &prompter;
    // The command runs only when startup and login succeed; messages from startup, login and the
    // command all land in the same list.
    const bool ok = OpenOperatorSession(session, context.credentials) && command(session, &extra);
    return ReportJson(ok, prompter.messages, extra);
}

bool ReadJsonArgument(const QString &source, QJsonObject *json, QString *error)
{
    QFile file;
    const bool fromInput = source == QStringLiteral("-");
    // For "-" standard input is wrapped; otherwise the comma expression first sets the file name
    // and then opens the file.
    if (fromInput ? !file.open(stdin, QIODevice::ReadOnly)
                  : (file.setFileName(source), !file.open(QIODevice::ReadOnly))) {
        *error = QStringLiteral("无法读取 ") + source;
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // Anything that is not a JSON object, including a well-formed array, is refused, and json is
    // left untouched.
    if (!document.isObject()) {
        *error = QStringLiteral("JSON 格式错误: ") + parseError.errorString();
        return false;
    }
    *json = document.object();
    return true;
}

bool OpenOperatorSession(Session &session, const Credentials &given)
{
    StartupHooks hooks;
    hooks.installationFolder = QCoreApplication::applicationDirPath();
    hooks.connectNetwork = [](Session &shared) {
        // The shared database account is read from the settings file at the moment of connecting,
        // and the connection goes to the configured server address and port.
        const ServerAccount account = SharedDatabaseAccount(IniFile(shared.folder.settingsFile()));
        return MainConnectionOpener(shared, account)(shared.settings.serverAddress,
                                                     PortNumber(shared.settings.serverPort));
    };
    if (RunStartup(session, hooks) != StartupOutcome::Ready)
        return false;
    // Login runs only after startup reached Ready; a refused login puts its message into the
    // prompter so the printed answer shows why.
    const LoginOutcome login = Login(session, given.user, given.password, false, nullptr);
    if (!login.ok)
        session.prompter->info(login.message, login.caption);
    return login.ok;
}

} // namespace fm::ctl

#include "documentcommands.h"

#include "core/documents/demoshop.h"
#include "core/documents/documentjson.h"
#include "core/documents/reversal.h"
#include "operatorsession.h"

#include <QFile>
#include <QJsonDocument>
#include <QTextStream>

#include <functional>

namespace fm::ctl {

namespace {

int ReportNumber(bool ok, const QString &number, const QStringList &messages)
{
    return ReportJson(ok, messages, {{QStringLiteral("number"), number}});
}

// Runs `command` as the logged-in operator; `confirm` answers the questions it asks.
int AsOperator(const CommandContext &context, bool confirm, const QString &number,
               const std::function<bool(Session &, QString *number)> &command)
{
    CollectingPrompter prompter(confirm);
    Session session{context.folder};
    session.prompter = &prompter;
    if (!OpenOperatorSession(session, context.credentials))
        return ReportNumber(false, number, prompter.messages);
    QString shownNumber = number;
    const bool ok = command(session, &shownNumber);
    return ReportNumber(ok, shownNumber, prompter.messages);
}

} // namespace

int PostCommand(const CommandContext &context)
{
    if (context.arguments.isEmpty())
        return ReportNumber(false, {}, {QStringLiteral("post 需要 JSON 文件或 -")});
    QFile file;
    const bool fromInput = context.arguments.first() == QStringLiteral("-");
    if (fromInput ? !file.open(stdin, QIODevice::ReadOnly)
                  : (file.setFileName(context.arguments.first()), !file.open(QIODevice::ReadOnly)))
        return ReportNumber(false, {}, {QStringLiteral("无法读取 ") + context.arguments.first()});
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!document.isObject())
        return ReportNumber(false, {},
                            {QStringLiteral("JSON 格式错误: ") + parseError.errorString()});
    return AsOperator(context, false, {}, [&](Session &session, QString *number) {
        const ScriptedPosting posting = PostDocumentFromJson(session, document.object());
        *number = posting.number;
        static_cast<CollectingPrompter *>(session.prompter)->messages += posting.messages;
        return posting.ok;
    });
}

int VoidCommand(const CommandContext &context)
{
    const QString number = context.arguments.value(0);
    return AsOperator(context, true, number,
                      [&](Session &session, QString *) { return VoidDocument(session, number); });
}

int ReopenCommand(const CommandContext &context)
{
    const QString number = context.arguments.value(0);
    return AsOperator(context, true, number,
                      [&](Session &session, QString *) { return ReopenDocument(session, number); });
}

int DemoCommand(const CommandContext &context)
{
    return AsOperator(context, false, {}, [](Session &session, QString *) {
        bool ok = false;
        const QStringList done = SeedDemoShop(session, &ok);
        static_cast<CollectingPrompter *>(session.prompter)->messages += done;
        return ok;
    });
}

} // namespace fm::ctl

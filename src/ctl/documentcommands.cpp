/*
 * Carries out foodctl's document commands: post, void, reopen, documents, print and demo. Most run
 * through AsOperator, which wraps RunAsOperator so the JSON answer always holds a number field,
 * starting from the number given and updated by the command. The commands treat the session's
 * prompter as a CollectingPrompter, casting it to add their own messages to the answer. The
 * documents command instead opens its own session and prints one row per line rather than a single
 * answer.
 */
#include "documentcommands.h"

#include "core/access/permissions.h"
#include "core/documents/demoshop.h"
#include "core/documents/documentjson.h"
#include "core/documents/recordquery.h"
#include "core/documents/reversal.h"
#include "core/printing/messages.h"
#include "core/printing/reportfiles.h"
#include "core/printing/reporttemplate.h"
#include "core/till/keys.h"
#include "operatorsession.h"
#include "render/reportrenderer.h"
#include "tillcommands.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <functional>

namespace fm::ctl {

namespace {

// Answer for arguments rejected before login, still carrying the number field.
int ReportNumber(bool ok, const QString &number, const QStringList &messages)
{
    return ReportJson(ok, messages, {{QStringLiteral("number"), number}});
}

// Runs `command` as the logged-in operator; `confirm` answers the questions it asks. The
// answer always carries the document number, as the command last set it.
int AsOperator(const CommandContext &context, bool confirm, const QString &number,
               const std::function<bool(Session &, QString *number)> &command)
{
    return RunAsOperator(context,
                         [&](Session &session, QJsonObject *extra) {
                             // shown starts as the given number, so a command that never sets it
                             // still reports that number.
                             QString shown = number;
                             const bool ok = command(session, &shown);
                             extra->insert(QStringLiteral("number"), shown);
                             return ok;
                         },
                         confirm, {{QStringLiteral("number"), number}});
}

} // namespace

int PostCommand(const CommandContext &context)
{
    // Refused before login when no file or - is given.
    if (context.arguments.isEmpty())
        return ReportNumber(false, {}, {QStringLiteral("post 需要 JSON 文件或 -")});
    QJsonObject json;
    QString error;
    // The error ReadJsonArgument sets becomes the only message of the answer.
    if (!ReadJsonArgument(context.arguments.first(), &json, &error))
        return ReportNumber(false, {}, {error});
    // The till's sales are settled as at the till, never by the back-office command.
    if (json.value(QStringLiteral("type")).toString() == till::keys::kSaleType)
        return PostCounterSaleCommand(context, json);
    return AsOperator(context, false, {}, [&](Session &session, QString *number) {
        // The posting's number replaces the empty starting number, and its messages are appended
        // to the collected ones, so they appear in the answer beside any the posting prompted.
        const ScriptedPosting posting = PostDocumentFromJson(session, json);
        *number = posting.number;
        static_cast<CollectingPrompter *>(session.prompter)->messages += posting.messages;
        return posting.ok;
    });
}

int VoidCommand(const CommandContext &context)
{
    const QString number = context.arguments.value(0);
    // confirm is true: questions the void asks are answered yes, as the call itself is the
    // confirmation; the same holds for reopen.
    return AsOperator(context, true, number,
                      [&](Session &session, QString *) { return VoidDocument(session, number); });
}

int ReopenCommand(const CommandContext &context)
{
    const QString number = context.arguments.value(0);
    return AsOperator(context, true, number,
                      [&](Session &session, QString *) { return ReopenDocument(session, number); });
}

int DocumentsCommand(const CommandContext &context)
{
    const auto option = [&](const char *name) {
        return context.options.value(QString::fromLatin1(name));
    };
    // Defaults are type 销售单 and the seven days ending today; a date that does not parse as
    // yyyy-MM-dd becomes an invalid QDate and is refused below.
    const QString type = option("type").isEmpty() ? QStringLiteral("销售单") : option("type");
    const RecordQueryKind *kind = FindRecordQueryKind(type);
    if (!kind)
        return ReportJson(false, {QStringLiteral("没有这种单据的查询：") + type});
    RecordFilter filter;
    const QDate today = QDate::currentDate();
    filter.from = option("from").isEmpty()
                      ? today.addDays(-7)
                      : QDate::fromString(option("from"), QStringLiteral("yyyy-MM-dd"));
    filter.to = option("to").isEmpty()
                    ? today
                    : QDate::fromString(option("to"), QStringLiteral("yyyy-MM-dd"));
    if (!filter.from.isValid() || !filter.to.isValid())
        return ReportJson(false, {QStringLiteral("--from 与 --to 的格式为 yyyy-MM-dd")});
    filter.counterpart = option("counterpart");
    filter.number = option("number");

    // This command prints rows, not the usual answer, so it opens the session itself instead of
    // through RunAsOperator, and the collected messages are reported only on failure.
    CollectingPrompter prompter;
    Session session{context.folder};
    session.prompter = &prompter;
    // A query kind with an empty permission needs no right beyond the login.
    if (!OpenOperatorSession(session, context.credentials)
        || (!kind->permission.isEmpty() && !RequirePermission(session, kind->permission)))
        return ReportJson(false, prompter.messages);
    const std::optional<RecordList> list = QueryRecords(session, *kind, filter);
    if (!list)
        return ReportJson(false, prompter.messages);
    // Rows go out one JSON object per line, and success exits with 0.
    PrintJsonRows(list->rows);
    return 0;
}

int PrintDocumentCommand(const CommandContext &context)
{
    const QString number = context.arguments.value(0);
    // Both the number and --pdf are required before login.
    if (number.isEmpty() || context.printFiles.pdf.isEmpty())
        return ReportJson(false, {QStringLiteral("print 需要单号和 --pdf FILE")});
    return AsOperator(context, false, number, [&](Session &session, QString *) {
        Prompter &prompter = *session.prompter;
        // The document type is read by number from the header table 出入库集; no row, or a type
        // without a record query, counts as not found.
        const std::optional<db::RowSet> header = db::QueryRows(
            session.connections.MainConnection(),
            QStringLiteral("select 单据类型 from 出入库集 where 单据号 = :n"), {{"n", number}});
        const RecordQueryKind *kind =
            header && !header->rows.isEmpty()
                ? FindRecordQueryKind(header->value(0, QStringLiteral("单据类型")).toString())
                : nullptr;
        if (!kind) {
            prompter.info(QStringLiteral("找不到已过账的单据 ") + number, QString());
            return false;
        }
        if (!kind->permission.isEmpty() && !RequirePermission(session, kind->permission))
            return false;
        const std::optional<printing::ReportData> data =
            PostedDocumentReport(session, *kind, number);
        // The template is looked up by the kind's print title under the program folder; missing
        // report data and a missing template give the same message.
        const QString path = printing::TemplateForPrinting(session.folder.home, kind->printTitle);
        if (!data || path.isEmpty()) {
            prompter.info(printing::messages::TemplateMissing(kind->printTitle), QString());
            return false;
        }
        QString error;
        const std::optional<printing::ReportTemplate> report =
            printing::LoadReportTemplate(path, &error);
        // error is set by whichever of loading and writing failed and is told as it stands.
        if (!report || !printing::WriteReportPdf(context.printFiles.pdf, *report, *data, &error)) {
            prompter.info(error, QString());
            return false;
        }
        return true;
    });
}

int DemoCommand(const CommandContext &context)
{
    // SeedDemoShop reports success through ok and returns the steps done, which are added to the
    // answer's messages either way.
    return AsOperator(context, false, {}, [](Session &session, QString *) {
        bool ok = false;
        const QStringList done = SeedDemoShop(session, &ok);
        static_cast<CollectingPrompter *>(session.prompter)->messages += done;
        return ok;
    });
}

} // namespace fm::ctl

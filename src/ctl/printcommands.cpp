/*
 * Renders a print template into a PDF file from JSON data without logging in an operator. Errors
 * go to standard error as one "foodctl:" line with exit code 1, unlike the JSON answer of the
 * operator commands. The steps run in order: check the name and --pdf, find the template file,
 * load it, read the optional data file, convert it to ReportData and write the PDF.
 */
#include "printcommands.h"

#include "core/printing/messages.h"
#include "core/printing/reportfiles.h"
#include "core/printing/reporttemplate.h"
#include "operatorsession.h"
#include "render/reportrenderer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTextStream>

namespace fm::ctl {

namespace {

namespace msg = printing::messages;

int Fail(const QString &message)
{
    QTextStream(stderr) << "foodctl: " << message << Qt::endl;
    return 1;
}

// Cells may be JSON numbers; they print as JSON writes them.
printing::ReportData ReportDataFromJson(const QJsonObject &json)
{
    printing::ReportData data;
    const QJsonObject variables = json.value(QStringLiteral("variables")).toObject();
    // Variable values become text through the variant, so 3 gives "3" and true gives "true"; a
    // missing "variables" object yields no variables.
    for (auto it = variables.begin(); it != variables.end(); ++it)
        data.variables.insert(it.key(), it.value().toVariant().toString());
    const QJsonObject d1 = json.value(QStringLiteral("d1")).toObject();
    for (const QJsonValue &column : d1.value(QStringLiteral("columns")).toArray())
        data.d1.columns.append(column.toString());
    // Each row is a JSON array of cells; a row that is not an array becomes an empty row, and rows
    // are not checked against the column count.
    for (const QJsonValue &row : d1.value(QStringLiteral("rows")).toArray()) {
        QStringList cells;
        for (const QJsonValue &cell : row.toArray())
            cells.append(cell.toVariant().toString());
        data.d1.rows.append(cells);
    }
    const QString time = json.value(QStringLiteral("printTime")).toString();
    data.printTime =
        time.isEmpty() ? QDateTime::currentDateTime() : QDateTime::fromString(time, Qt::ISODate);
    return data;
}

// The --data file as a JSON object; an empty object without one.
bool ReadData(const QString &path, QJsonObject *json, QString *error)
{
    // Without --data the object stays empty, which renders with no variables, no rows and the
    // current time.
    if (path.isEmpty())
        return true;
    return ReadJsonArgument(path, json, error);
}

} // namespace

int PrintTemplateCommand(const CommandContext &context)
{
    const QString name = context.arguments.value(0);
    const PrintFiles &files = context.printFiles;
    // The name is validated before it is used to build a path.
    if (!printing::IsValidTemplateName(name) || files.pdf.isEmpty())
        return Fail(QStringLiteral("print-template 需要模板名称和 --pdf FILE"));
    const QString path = printing::TemplateForPrinting(context.folder.home, name);
    // An empty path means no template of that name was found.
    if (path.isEmpty())
        return Fail(msg::TemplateMissing(name));
    QString error;
    const auto report = printing::LoadReportTemplate(path, &error);
    if (!report)
        return Fail(msg::TemplateUnreadable(name) + QLatin1Char(' ') + error);
    QJsonObject json;
    if (!ReadData(files.data, &json, &error))
        return Fail(error);
    if (!printing::WriteReportPdf(files.pdf, *report, ReportDataFromJson(json), &error))
        return Fail(error);
    QTextStream(stdout) << QStringLiteral("已生成 ") << files.pdf << Qt::endl;
    return 0;
}

} // namespace fm::ctl

/*
 * Writes a ReportTemplate as a JSON object and reads it back, and computes the paper sizes the
 * layout uses. Each part (paper, bands with their text items, detail table with its columns) has a
 * ToJson/FromJson pair. TemplateToJson and TemplateFromJson combine them under a format name and
 * version, which loading checks before anything else. Reading falls back to each field's default
 * for a missing key, so sparse or hand-edited files still load. LoadReportTemplate and
 * SaveReportTemplate wrap the two with file access.
 */
#include "reporttemplate.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace fm::printing {

namespace {

// Marks the file as ours; a template of another format is refused rather than misread.
const QString kFormatKey = QStringLiteral("format");
const QString kFormatName = QStringLiteral("foodmgr-report");
const QString kVersionKey = QStringLiteral("version");
constexpr int kVersion = 1;

// The array is indexed by the ReportAlign value, so its order must stay Left, Center, Right. These
// names are what the file stores.
const QString kAlignNames[] = {QStringLiteral("left"), QStringLiteral("center"),
                               QStringLiteral("right")};

QString AlignName(ReportAlign align)
{
    return kAlignNames[static_cast<int>(align)];
}

ReportAlign AlignFromName(const QString &name)
{
    // An unknown or missing name reads as Left.
    for (int i = 0; i < 3; ++i) {
        if (kAlignNames[i] == name)
            return static_cast<ReportAlign>(i);
    }
    return ReportAlign::Left;
}

QJsonObject ItemToJson(const ReportTextItem &item)
{
    QJsonObject json{{"text", item.text},
                     {"x", item.x},
                     {"y", item.y},
                     {"width", item.width},
                     {"height", item.height},
                     {"fontSize", item.fontSize},
                     {"align", AlignName(item.align)}};
    // The flags are written only when set, and ItemFromJson reads an absent flag as false, so
    // nothing is lost by leaving them out.
    if (item.bold)
        json.insert("bold", true);
    if (item.frame)
        json.insert("frame", true);
    if (item.barcode)
        json.insert("barcode", true);
    return json;
}

ReportTextItem ItemFromJson(const QJsonObject &json)
{
    ReportTextItem item;
    item.text = json.value("text").toString();
    // Each number falls back to the value a fresh ReportTextItem holds, so a missing "width" reads
    // as 40 and a missing "fontSize" as 10.
    item.x = json.value("x").toDouble(item.x);
    item.y = json.value("y").toDouble(item.y);
    item.width = json.value("width").toDouble(item.width);
    item.height = json.value("height").toDouble(item.height);
    item.fontSize = json.value("fontSize").toDouble(item.fontSize);
    item.bold = json.value("bold").toBool();
    item.frame = json.value("frame").toBool();
    item.barcode = json.value("barcode").toBool();
    item.align = AlignFromName(json.value("align").toString());
    return item;
}

QJsonObject BandToJson(const ReportBand &band)
{
    QJsonArray items;
    for (const ReportTextItem &item : band.items)
        items.append(ItemToJson(item));
    return {{"height", band.height}, {"items", items}};
}

ReportBand BandFromJson(const QJsonObject &json)
{
    ReportBand band;
    // A band without "height" gets 0, the same as the ReportBand default.
    band.height = json.value("height").toDouble();
    for (const QJsonValue item : json.value("items").toArray())
        band.items.append(ItemFromJson(item.toObject()));
    return band;
}

QJsonObject DetailToJson(const ReportDetail &detail)
{
    QJsonArray columns;
    for (const ReportColumn &column : detail.columns) {
        columns.append(QJsonObject{{"title", column.title},
                                   {"field", column.field},
                                   {"width", column.width},
                                   {"align", AlignName(column.align)}});
    }
    return {{"titleHeight", detail.titleHeight},
            {"rowHeight", detail.rowHeight},
            {"fontSize", detail.fontSize},
            {"grid", detail.grid},
            {"columns", columns}};
}

ReportDetail DetailFromJson(const QJsonObject &json)
{
    ReportDetail detail;
    detail.titleHeight = json.value("titleHeight").toDouble(detail.titleHeight);
    detail.rowHeight = json.value("rowHeight").toDouble(detail.rowHeight);
    detail.fontSize = json.value("fontSize").toDouble(detail.fontSize);
    detail.grid = json.value("grid").toBool(detail.grid);
    for (const QJsonValue value : json.value("columns").toArray()) {
        const QJsonObject column = value.toObject();
        // A missing width reads as 20, the same as the ReportColumn default. An entry that is not
        // an object becomes a column with empty title and field.
        detail.columns.append({column.value("title").toString(), column.value("field").toString(),
                               column.value("width").toDouble(20),
                               AlignFromName(column.value("align").toString())});
    }
    return detail;
}

QJsonObject PaperToJson(const ReportPaper &paper)
{
    const QMarginsF &m = paper.margins;
    // Margins are stored as an array in the order left, top, right, bottom, and PaperFromJson
    // reads them back by position.
    return {{"width", paper.width},
            {"height", paper.height},
            {"landscape", paper.landscape},
            {"margins", QJsonArray{m.left(), m.top(), m.right(), m.bottom()}}};
}

ReportPaper PaperFromJson(const QJsonObject &json)
{
    ReportPaper paper;
    paper.width = json.value("width").toDouble(paper.width);
    paper.height = json.value("height").toDouble(paper.height);
    paper.landscape = json.value("landscape").toBool();
    const QJsonArray m = json.value("margins").toArray();
    // An array of any length other than four keeps the default 10 mm on every side.
    if (m.size() == 4)
        paper.margins =
            QMarginsF(m[0].toDouble(), m[1].toDouble(), m[2].toDouble(), m[3].toDouble());
    return paper;
}

} // namespace

double ReportDetail::width() const
{
    double total = 0;
    for (const ReportColumn &column : columns)
        total += column.width;
    return total;
}

QSizeF ReportPaper::pageSize() const
{
    // Example: A4 (210 × 297) in landscape gives a page of 297 × 210.
    return landscape ? QSizeF(height, width) : QSizeF(width, height);
}

QSizeF ReportPaper::printableSize() const
{
    const QSizeF page = pageSize();
    // With 10 mm margins, that landscape page leaves 277 × 190 to print on.
    return {page.width() - margins.left() - margins.right(),
            page.height() - margins.top() - margins.bottom()};
}

const QList<PaperPreset> &PaperPresets()
{
    // The list is built once, on the first call. Sizes are given as the paper is named, width
    // before height.
    static const QList<PaperPreset> presets = {
        {QStringLiteral("A4 (210×297)"), 210, 297},
        {QStringLiteral("A5 (148×210)"), 148, 210},
        {QStringLiteral("连续纸 241×280 (整张)"), 241, 280},
        {QStringLiteral("连续纸 241×140 (二等分)"), 241, 140},
        {QStringLiteral("连续纸 241×93 (三等分)"), 241, 93},
    };
    return presets;
}

ReportBand &ReportTemplate::band(ReportBandKind kind)
{
    // This overload reuses the const switch. The object is non-const here, so the band it returns
    // may be modified.
    return const_cast<ReportBand &>(std::as_const(*this).band(kind));
}

const ReportBand &ReportTemplate::band(ReportBandKind kind) const
{
    switch (kind) {
    case ReportBandKind::PageHeader:
        return pageHeader;
    case ReportBandKind::Summary:
        return summary;
    case ReportBandKind::PageFooter:
        return pageFooter;
    }
    Q_UNREACHABLE();
}

QByteArray TemplateToJson(const ReportTemplate &report)
{
    QJsonObject json{{kFormatKey, kFormatName},
                     {kVersionKey, kVersion},
                     {"paper", PaperToJson(report.paper)},
                     {"pageHeader", BandToJson(report.pageHeader)},
                     {"detail", DetailToJson(report.detail)},
                     {"summary", BandToJson(report.summary)},
                     {"pageFooter", BandToJson(report.pageFooter)}};
    // An empty font family is left out, and reading a missing key gives back the empty string.
    if (!report.fontFamily.isEmpty())
        json.insert("fontFamily", report.fontFamily);
    return QJsonDocument(json).toJson(QJsonDocument::Indented);
}

std::optional<ReportTemplate> TemplateFromJson(const QByteArray &json, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // Anything that is not a top-level object is refused, including an array or text that does not
    // parse. `error` must be non-null here and in the check below.
    if (!document.isObject()) {
        *error = QStringLiteral("不是有效的报表模板: ") + parseError.errorString();
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    // A file without a version reads as version 0 and is accepted. Only a missing or different
    // format name, or a version above kVersion, is refused.
    if (object.value(kFormatKey).toString() != kFormatName
        || object.value(kVersionKey).toInt() > kVersion) {
        *error = QStringLiteral("不支持的报表模板格式");
        return std::nullopt;
    }
    // Each part is read on its own, so a missing part such as "summary" keeps its defaults.
    ReportTemplate report;
    report.paper = PaperFromJson(object.value("paper").toObject());
    report.fontFamily = object.value("fontFamily").toString();
    report.pageHeader = BandFromJson(object.value("pageHeader").toObject());
    report.detail = DetailFromJson(object.value("detail").toObject());
    report.summary = BandFromJson(object.value("summary").toObject());
    report.pageFooter = BandFromJson(object.value("pageFooter").toObject());
    return report;
}

std::optional<ReportTemplate> LoadReportTemplate(const QString &path, QString *error)
{
    QFile file(path);
    // The file's own error text is passed on through `error`.
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return std::nullopt;
    }
    return TemplateFromJson(file.readAll(), error);
}

bool SaveReportTemplate(const QString &path, const ReportTemplate &report, QString *error)
{
    QSaveFile file(path);
    // QSaveFile writes to a temporary file, and commit() renames it over `path`; until then the
    // old file is untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(TemplateToJson(report)) < 0
        || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace fm::printing

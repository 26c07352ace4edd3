#pragma once

#include <QByteArray>
#include <QList>
#include <QMarginsF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace fm::printing {

// Lengths are millimetres, font sizes points. Positions inside a band count from the band's
// top-left corner, which sits on the left page margin.

enum class ReportAlign { Left, Center, Right };

// A piece of text placed in a band. `text` mixes literal text with markers (see
// reportmarkers.h); it is drawn inside the box, wrapped at word boundaries and clipped.
struct ReportTextItem
{
    QString text;
    double x = 0;
    double y = 0;
    double width = 40;
    double height = 6;
    double fontSize = 10;
    bool bold = false;
    ReportAlign align = ReportAlign::Left;
    bool frame = false; // a thin box around the item
    // Drawn as the barcode of the filled-in text (EAN-13 or Code 128, see barcode.h) across
    // the box instead of as text; a text no barcode can hold is printed as text.
    bool barcode = false;

    bool operator==(const ReportTextItem &) const = default;
};

struct ReportBand
{
    double height = 0;
    QList<ReportTextItem> items;

    bool operator==(const ReportBand &) const = default;
};

// One column of the detail table. `field` is marker text evaluated per row, normally one
// column marker such as "@名称".
struct ReportColumn
{
    QString title;
    QString field;
    double width = 20;
    ReportAlign align = ReportAlign::Left;

    bool operator==(const ReportColumn &) const = default;
};

// The table repeated over the rows of the data set "d1". The title row repeats at the top
// of the table on every page.
struct ReportDetail
{
    double titleHeight = 7;
    double rowHeight = 6;
    double fontSize = 9;
    bool grid = true; // cell borders
    QList<ReportColumn> columns;

    double width() const;
    bool operator==(const ReportDetail &) const = default;
};

struct ReportPaper
{
    // The paper as its name gives it (A4 is 210 x 297 whatever the orientation).
    double width = 210;
    double height = 297;
    bool landscape = false;
    QMarginsF margins{10, 10, 10, 10};

    // The page as printed: width and height swapped in landscape.
    QSizeF pageSize() const;
    // The page inside the margins.
    QSizeF printableSize() const;
    bool operator==(const ReportPaper &) const = default;
};

struct PaperPreset
{
    QString name;
    double width;
    double height;
};

// Paper sizes the designer offers: A4, A5 and the common continuous forms.
const QList<PaperPreset> &PaperPresets();

enum class ReportBandKind { PageHeader, Summary, PageFooter };

// A report layout: the page header and footer on every page, the detail table, and the
// summary after the last detail row.
struct ReportTemplate
{
    ReportPaper paper;
    QString fontFamily; // empty: the system's default font
    ReportBand pageHeader;
    ReportDetail detail;
    ReportBand summary;
    ReportBand pageFooter;

    ReportBand &band(ReportBandKind kind);
    const ReportBand &band(ReportBandKind kind) const;
    bool operator==(const ReportTemplate &) const = default;
};

// The template file: UTF-8 JSON. Reading is lenient (a missing value keeps its default) but
// a file that is not a JSON object of this format is refused with `error` set.
QByteArray TemplateToJson(const ReportTemplate &report);
std::optional<ReportTemplate> TemplateFromJson(const QByteArray &json, QString *error);

std::optional<ReportTemplate> LoadReportTemplate(const QString &path, QString *error);
// Written through a temporary file in the same folder, so a failure leaves the old file.
bool SaveReportTemplate(const QString &path, const ReportTemplate &report, QString *error);

} // namespace fm::printing

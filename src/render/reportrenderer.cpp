/*
 * Paints report templates onto any paged device and writes them as PDF. RenderReport sets the page
 * layout from the template's paper, lets PaginateReport split the data rows into pages, and has
 * one PagePainter paint each page in turn: page header at the top, a column title row and the
 * page's detail rows, the summary where the page carries it, and the page footer against the
 * bottom. Text items go through ExpandMarkers with the current page and page count, and may
 * instead show a named picture or a barcode.
 */
#include "reportrenderer.h"

#include "core/printing/barcode.h"
#include "core/printing/reportmarkers.h"
#include "core/printing/reportpages.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

namespace fm::printing {

namespace {

constexpr double kMmPerInch = 25.4;
// Pen width of frames and grid lines, turned into pixels at the device's resolution.
constexpr double kLineWidthMm = 0.2;
// Gap between a cell's left and right edges and its text.
constexpr double kCellPaddingMm = 1.0;
// Dots per inch of written PDF files: fine enough for thin lines, small enough files.
constexpr int kPdfResolution = 300;

// Left for any value outside the three cases.
Qt::Alignment HorizontalAlignment(ReportAlign align)
{
    switch (align) {
    case ReportAlign::Left:
        return Qt::AlignLeft;
    case ReportAlign::Center:
        return Qt::AlignHCenter;
    case ReportAlign::Right:
        return Qt::AlignRight;
    }
    return Qt::AlignLeft;
}

// Paints one report; lengths come in millimetres from the top-left margin corner and are
// turned into device pixels here.
class PagePainter
{
public:
    // m_pixelsPerMm comes from the horizontal logical DPI and serves both axes; at 300 dpi one
    // millimetre is about 11.81 pixels. The pen is set once here; paintBarcode and the text paths
    // restore it after their changes.
    PagePainter(QPainter &painter, const ReportTemplate &report, const ReportData &data)
        : m_painter(painter)
        , m_report(report)
        , m_data(data)
        , m_pixelsPerMm(painter.device()->logicalDpiX() / kMmPerInch)
    {
        m_painter.setPen(QPen(Qt::black, kLineWidthMm * m_pixelsPerMm));
    }

    // m_page and m_pageCount are stored first because context hands them to ExpandMarkers. The
    // title row is painted only on pages with rows and when the template has columns; the summary
    // follows right below the last row.
    void paintPage(const ReportPage &page, int pageNumber, int pageCount)
    {
        m_page = pageNumber;
        m_pageCount = pageCount;
        double top = 0;
        paintBand(m_report.pageHeader, top);
        top += m_report.pageHeader.height;
        if (page.rowCount > 0 && !m_report.detail.columns.isEmpty()) {
            paintTitleRow(top);
            top += m_report.detail.titleHeight;
            for (int row = page.firstRow; row < page.firstRow + page.rowCount; ++row) {
                paintRow(row, top);
                top += m_report.detail.rowHeight;
            }
        }
        if (page.summary)
            paintBand(m_report.summary, top);
        // The footer is placed up from the bottom, so its position does not depend on how many
        // rows came before.
        const double bottom = m_report.paper.printableSize().height();
        paintBand(m_report.pageFooter, bottom - m_report.pageFooter.height);
    }

private:
    // Example: with a left margin of 10 mm at 300 dpi, an x of 5 mm lands at 15 × 11.81 ≈ 177
    // pixels.
    QRectF toDevice(const QRectF &mm) const
    {
        const QMarginsF &margins = m_report.paper.margins;
        return {(mm.x() + margins.left()) * m_pixelsPerMm, (mm.y() + margins.top()) * m_pixelsPerMm,
                mm.width() * m_pixelsPerMm, mm.height() * m_pixelsPerMm};
    }

    // An empty family takes the default font's family; a size of zero or less becomes 9 points.
    void useFont(double points, bool bold)
    {
        QFont font(m_report.fontFamily.isEmpty() ? QFont().family() : m_report.fontFamily);
        font.setPointSizeF(points > 0 ? points : 9);
        font.setBold(bold);
        m_painter.setFont(font);
    }

    // Row -1 is passed for bands, which have no current data row.
    MarkerContext context(int row) const { return {m_data, row, m_page, m_pageCount}; }

    // The symbol scaled to fill the box, its bars as filled rectangles so they stay exact at
    // any resolution. False when the text cannot be a barcode.
    bool paintBarcode(const QRectF &box, const QString &text)
    {
        // The factors differ per axis, so the symbol is stretched to the box rather than kept in
        // proportion; example: a drawing 95 units wide in a 190-pixel box gives sx = 2. Text size
        // follows the vertical factor, at least one pixel, and save/restore puts back pen, brush
        // and font.
        const BarcodeDrawing drawing = DrawBarcode(text.trimmed());
        if (!drawing.ok() || drawing.width <= 0 || drawing.height <= 0)
            return false;
        const double sx = box.width() / drawing.width;
        const double sy = box.height() / drawing.height;
        m_painter.save();
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(Qt::black);
        for (const BarcodeBar &bar : drawing.bars)
            m_painter.drawRect(QRectF(box.x() + bar.x * sx, box.y() + bar.y * sy, bar.width * sx,
                                      bar.height * sy));
        m_painter.setPen(Qt::black);
        for (const BarcodeText &line : drawing.texts) {
            QFont font = m_painter.font();
            font.setBold(false);
            font.setPixelSize(std::max(1, int(line.size * sy)));
            m_painter.setFont(font);
            const double width = QFontMetricsF(font).horizontalAdvance(line.text);
            double x = box.x() + line.x * sx;
            if (line.anchor == BarcodeText::Anchor::Centre)
                x -= width / 2;
            else if (line.anchor == BarcodeText::Anchor::Right)
                x -= width;
            m_painter.drawText(QPointF(x, box.y() + line.y * sy), line.text);
        }
        m_painter.restore();
        return true;
    }

    // The picture an item names by its whole text, "`name" or "`{name}"; empty otherwise.
    QImage pictureOf(const ReportTextItem &item) const
    {
        QString name = item.text.trimmed();
        // Without pictures nothing is looked up; an item not starting with a backtick is plain
        // text.
        if (!name.startsWith(u'`') || m_data.pictures.isEmpty())
            return {};
        name.remove(0, 1);
        // Example: "`{logo}" and "`logo" both look up logo. An unknown name or bytes that do not
        // decode give a null image, and paintBand then treats the item as text.
        if (name.startsWith(u'{') && name.endsWith(u'}'))
            name = name.mid(1, name.size() - 2);
        const auto found = m_data.pictures.constFind(name);
        return found == m_data.pictures.constEnd() ? QImage() : QImage::fromData(*found);
    }

    // Scaled to fit inside the box keeping its aspect ratio, then centred; example: a 200×100
    // image in a 100×100 box becomes 100×50, placed 25 down.
    void paintPicture(const QImage &picture, const QRectF &box)
    {
        QSizeF size = picture.size();
        size.scale(box.size(), Qt::KeepAspectRatio);
        const QRectF target(box.x() + (box.width() - size.width()) / 2,
                            box.y() + (box.height() - size.height()) / 2, size.width(),
                            size.height());
        m_painter.drawImage(target, picture);
    }

    // Each item is tried as a picture first, then as a barcode when flagged, else as wrapped text
    // clipped to its box; a barcode whose text cannot be encoded falls back to text. useFont runs
    // before the barcode so its text takes the item's family.
    void paintBand(const ReportBand &band, double top)
    {
        for (const ReportTextItem &item : band.items) {
            // Item y is relative to the band's top.
            const QRectF box = toDevice({item.x, top + item.y, item.width, item.height});
            if (const QImage picture = pictureOf(item); !picture.isNull()) {
                paintPicture(picture, box);
                if (item.frame)
                    m_painter.drawRect(box);
                continue;
            }
            useFont(item.fontSize, item.bold);
            const QString text = ExpandMarkers(item.text, context(-1));
            if (item.barcode && paintBarcode(box, text))
                continue;
            m_painter.save();
            // The clip keeps overflowing wrapped text out of neighbouring items; the frame is
            // drawn after restore, so it is not clipped.
            m_painter.setClipRect(box);
            m_painter.drawText(
                box, HorizontalAlignment(item.align) | Qt::AlignVCenter | Qt::TextWordWrap, text);
            m_painter.restore();
            if (item.frame)
                m_painter.drawRect(box);
        }
    }

    // Padding applies left and right only; the text is cut to one line with an ellipsis, and the
    // frame covers the whole cell when the template asks for a grid.
    void paintCell(const QRectF &mm, const QString &text, ReportAlign align)
    {
        const QRectF cell = toDevice(mm);
        const double padding = kCellPaddingMm * m_pixelsPerMm;
        const QRectF inner = cell.adjusted(padding, 0, -padding, 0);
        const QString shown =
            m_painter.fontMetrics().elidedText(text, Qt::ElideRight, int(inner.width()));
        m_painter.drawText(inner, HorizontalAlignment(align) | Qt::AlignVCenter, shown);
        if (m_report.detail.grid)
            m_painter.drawRect(cell);
    }

    // Titles are bold at the detail font size and always centred.
    void paintTitleRow(double top)
    {
        const ReportDetail &detail = m_report.detail;
        useFont(detail.fontSize, true);
        double left = 0;
        for (const ReportColumn &column : detail.columns) {
            paintCell({left, top, column.width, detail.titleHeight}, column.title,
                      ReportAlign::Center);
            left += column.width;
        }
    }

    // Rows past the data set are the blank filler row of an empty report.
    void paintRow(int row, double top)
    {
        const ReportDetail &detail = m_report.detail;
        const bool filled = row < m_data.d1.rows.size();
        useFont(detail.fontSize, false);
        double left = 0;
        for (const ReportColumn &column : detail.columns) {
            // Each column's field text is expanded with this row as context; filler rows get empty
            // text but still their frames.
            const QString text = filled ? ExpandMarkers(column.field, context(row)) : QString();
            paintCell({left, top, column.width, detail.rowHeight}, text, column.align);
            left += column.width;
        }
    }

    QPainter &m_painter;
    const ReportTemplate &m_report;
    const ReportData &m_data;
    double m_pixelsPerMm;
    int m_page = 1;
    int m_pageCount = 1;
};

} // namespace

// The size is given upright and the orientation carries landscape; example: 297×210 becomes a
// 210×297 page in landscape. ExactMatch keeps a custom size from snapping to a standard one; zero
// margins and FullPageMode start painting at the paper's corner, toDevice adding the template's
// margins.
void ApplyPageLayout(QPagedPaintDevice &device, const ReportTemplate &report)
{
    const QSizeF page = report.paper.pageSize();
    const bool landscape = page.width() > page.height();
    const QSizeF portrait = landscape ? page.transposed() : page;
    QPageLayout layout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Millimeter);
    layout.setMode(QPageLayout::FullPageMode);
    device.setPageLayout(layout);
}

// The layout is applied before begin; newPage comes between pages, never before the first. False
// when the painter cannot begin or end on the device.
bool RenderReport(QPagedPaintDevice &device, const ReportTemplate &report, const ReportData &data)
{
    ApplyPageLayout(device, report);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    PagePainter pages(painter, report, data);
    const QList<ReportPage> layout = PaginateReport(report, int(data.d1.rows.size()));
    for (int i = 0; i < layout.size(); ++i) {
        if (i > 0)
            device.newPage();
        pages.paintPage(layout[i], i + 1, int(layout.size()));
    }
    return painter.end();
}

// `error` is written only on failure and must not be null then. The title is the file name without
// its last suffix, so a.b.pdf gives a.b.
bool WriteReportPdf(const QString &path, const ReportTemplate &report, const ReportData &data,
                    QString *error)
{
    QPdfWriter writer(path);
    writer.setResolution(kPdfResolution);
    writer.setCreator(QStringLiteral("foodmgr"));
    writer.setTitle(QFileInfo(path).completeBaseName());
    if (!RenderReport(writer, report, data)) {
        *error = QStringLiteral("无法写入 ") + path;
        return false;
    }
    return true;
}

} // namespace fm::printing

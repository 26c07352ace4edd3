/*
 * Prints receipts line by line with a QPainter on a QPrinter: the default printer, else the first
 * installed one, or a PDF file when a file name is given. begin opens a job and its painter;
 * printLine draws each line below the last and starts a new page when the line would overflow; end
 * closes the painter and reports whether every step worked. m_failed carries a failure across
 * these calls. Font families fall back to installed CJK families, then to the application font.
 */
#include "receiptprinter.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPrinter>
#include <QPrinterInfo>

#include <initializer_list>

namespace fm::ui {

namespace {

// The first installed family among `preferred`, else any family whose name holds one of
// `parts`; empty when none is installed.
QString InstalledFamily(std::initializer_list<const char *> preferred,
                        std::initializer_list<const char *> parts)
{
    // Names are matched without regard to case, in the order given, so earlier preferred families
    // win.
    const QStringList families = QFontDatabase::families();
    for (const char *name : preferred) {
        const QString family = QString::fromUtf8(name);
        if (families.contains(family, Qt::CaseInsensitive))
            return family;
    }
    // The second pass takes the first installed family whose name contains any of the parts.
    for (const QString &family : families)
        for (const char *part : parts)
            if (family.contains(QString::fromUtf8(part), Qt::CaseInsensitive))
                return family;
    return {};
}

// Looked up once: the font list does not change while the program runs.
const QString &SansFamily()
{
    // A function-local static is initialised on first use only, so the font list is searched just
    // once.
    static const QString family = InstalledFamily(
        {"SimHei", "黑体", "WenQuanYi Micro Hei", "WenQuanYi Zen Hei", "Noto Sans CJK SC",
         "Source Han Sans SC", "Microsoft YaHei", "Droid Sans Fallback"},
        {"Sans CJK", "Hei"});
    return family;
}

const QString &KaiFamily()
{
    static const QString family =
        InstalledFamily({"LiSu", "隶书", "KaiTi", "楷体", "AR PL UKai CN", "AR PL KaitiM GB",
                         "Noto Serif CJK SC", "Source Han Serif SC", "AR PL UMing CN"},
                        {"Kai", "Serif CJK", "Ming"});
    return family;
}

QString InstalledFamilyFor(const QString &family)
{
    QString installed;
    if (family == QStringLiteral("黑体"))
        installed = SansFamily();
    else if (family == QStringLiteral("隶书"))
        installed = KaiFamily();
    else if (QFontDatabase::families().contains(family, Qt::CaseInsensitive))
        installed = family;
    // When nothing matches, the application's font family is used, so a font is always named.
    return installed.isEmpty() ? QGuiApplication::font().family() : installed;
}

} // namespace

QFont ReceiptFont(const QString &family, int pointSize, bool bold)
{
    QFont font(InstalledFamilyFor(family));
    // A non-positive size keeps the font's default point size.
    if (pointSize > 0)
        font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}

QtReceiptPrinter::QtReceiptPrinter(QString pdfFile)
    : m_pdfFile(std::move(pdfFile))
    , m_font(ReceiptFont(QStringLiteral("黑体"), 9, false))
{}

QtReceiptPrinter::~QtReceiptPrinter()
{
    if (m_painter.isActive())
        m_painter.end();
}

bool QtReceiptPrinter::available() const
{
    return !m_pdfFile.isEmpty() || !QPrinterInfo::availablePrinterNames().isEmpty();
}

bool QtReceiptPrinter::begin(const QString &jobName)
{
    // A second begin ends the running job first, so two painters never share one printer.
    if (m_painter.isActive())
        m_painter.end();
    if (m_pdfFile.isEmpty()) {
        QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull()) {
            const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
            if (printers.isEmpty())
                return false;
            // Without a default printer, the first available one is used; with none at all, begin
            // fails.
            info = printers.first();
        }
        m_printer = std::make_unique<QPrinter>(info);
    } else {
        m_printer = std::make_unique<QPrinter>();
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setOutputFileName(m_pdfFile);
    }
    m_printer->setDocName(jobName);
    // Each job starts drawing at the top of the first page.
    m_top = 0;
    m_failed = !m_painter.begin(m_printer.get());
    if (!m_failed)
        m_painter.setFont(m_font);
    return !m_failed;
}

void QtReceiptPrinter::setFont(const QString &family, int pointSize, bool bold)
{
    m_font = ReceiptFont(family, pointSize, bold);
    if (m_painter.isActive())
        m_painter.setFont(m_font);
}

bool QtReceiptPrinter::printLine(const QString &text)
{
    if (!m_painter.isActive() || m_failed)
        return false;
    // Metrics are taken against the printer device, so line spacing matches the printer's
    // resolution.
    const QFontMetrics metrics(m_font, m_printer.get());
    const int height = metrics.lineSpacing();
    // Requiring m_top > 0 lets a line taller than the page print at the top of a fresh page
    // instead of starting page after page.
    if (m_top > 0 && m_top + height > m_printer->height()) {
        if (!m_printer->newPage()) {
            m_failed = true;
            return false;
        }
        m_top = 0;
    }
    m_painter.drawText(0, m_top + metrics.ascent(), text);
    m_top += height;
    return true;
}

bool QtReceiptPrinter::end()
{
    if (!m_painter.isActive())
        return false;
    const bool ended = m_painter.end();
    // Success requires the painter to end cleanly, no earlier failure, and the printer not to be
    // in its error state.
    const bool ok = ended && !m_failed && m_printer->printerState() != QPrinter::Error;
    // The printer is released here, so each new job needs a fresh begin.
    m_printer.reset();
    return ok;
}

} // namespace fm::ui

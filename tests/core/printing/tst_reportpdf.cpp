// Reports rendered to PDF and read back as text with pdftotext, the way a user would see
// the printed page.

#include "core/printing/reporttemplate.h"
#include "render/reportrenderer.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace fm::printing;

namespace {

// Renders one fixed template and generated data to a PDF with WriteReportPdf, then reads it back
// with pdftotext in layout mode, and with pdfimages for pictures, so each check matches what the
// printed page shows. Document and Data feed every test except the last, which loads a shipped
// template from the folder named by FOODMGR_SOURCE_DIR. Render writes report.pdf in the given
// temporary folder and returns one string per page. When writing or reading fails it returns an
// empty list, which then fails the page-count checks. HasLine and NoBlanks absorb the uneven
// spacing of extracted text, and the tests need pdftotext and pdfimages on the path.
ReportTemplate Document()
{
    ReportTemplate report;
    // Paper 241 by 140 mm with the third flag off; margins of 8 and 6 leave 225 by 128 mm, the
    // width the header title and footer items span.
    report.paper = {241, 140, false, QMarginsF(8, 6, 8, 6)};
    report.fontFamily = QStringLiteral("WenQuanYi Micro Hei");
    // A header 20 mm high; each item gives its text, position and size, font size, bold, alignment
    // and a final flag, and a text made only of `name is replaced by that variable.
    report.pageHeader = {20,
                         {{"`单据标题", 0, 0, 225, 9, 14, true, ReportAlign::Center, false},
                          {"单号：`单号", 0, 11, 100, 6, 9, false, ReportAlign::Left, false}}};
    // Each column gives a title, a cell text where @name takes that column of the current row and
    // @序号 the row number, a width and an alignment; 15 + 80 + 30 = 125 mm fits in 225.
    report.detail.columns = {{"序号", "@序号", 15, ReportAlign::Center},
                             {"商品名称", "@名称", 80, ReportAlign::Left},
                             {"数量", "@数量", 30, ReportAlign::Right}};
    // The braces end the variable name so 元 prints straight after the value, giving "合计：36元".
    report.summary = {8, {{"合计：`{合计}元", 0, 1, 120, 6, 9, false, ReportAlign::Left, false}}};
    // `Date is filled from data.printTime, so on a one-page report this footer reads "第1页 共1页
    // 2024-05-06".
    report.pageFooter = {
        6,
        {{"第`PAGENUM页 共`PAGECOUNT页 `Date", 0, 0, 225, 6, 8, false, ReportAlign::Right, false}}};
    return report;
}

// Goods rows are 商品1 to 商品n with quantity i; the data has no 序号 column because @序号 comes from the
// row number, and the fixed print time keeps the date checks stable.
ReportData Data(int rows)
{
    ReportData data;
    data.variables = {{"单据标题", "好味食品店销售出库单"}, {"单号", "XS-0001"}, {"合计", "36"}};
    data.d1.columns = {"名称", "数量"};
    for (int i = 1; i <= rows; ++i)
        data.d1.rows.append({QStringLiteral("商品%1").arg(i), QString::number(i)});
    data.printTime = QDateTime(QDate(2024, 5, 6), QTime(9, 30));
    return data;
}

// The pages' text in layout order.
QStringList PdfPages(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // Waits up to 60 s; a timeout, a non-zero exit or a missing tool gives an empty list, so
    // callers fail on the page count.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        qWarning("pdftotext (poppler-utils) failed: %s", process.readAllStandardError().data());
        return {};
    }
    // pdftotext ends every page with a form feed, which leaves one blank piece after the last
    // page; dropping it makes the list length equal the page count.
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QStringList Render(const ReportTemplate &report, const ReportData &data, QTemporaryDir &dir)
{
    const QString path = dir.filePath("report.pdf");
    QString error;
    if (!WriteReportPdf(path, report, data, &error)) {
        qWarning("%s", qPrintable(error));
        return {};
    }
    return PdfPages(path);
}

// A line holding all `parts` in this order, separated by blanks only.
bool HasLine(const QString &page, const QStringList &parts)
{
    QStringList escaped;
    for (const QString &part : parts)
        escaped.append(QRegularExpression::escape(part));
    // Parts are joined by \s+ and bounded by a blank or a line edge, so {"1", "商品1", "1"} does not
    // match inside the line "15 商品15 15".
    const QRegularExpression line(QStringLiteral("(^|\\s)") + escaped.join(QStringLiteral("\\s+"))
                                      + QStringLiteral("(\\s|$)"),
                                  QRegularExpression::MultilineOption);
    return line.match(page).hasMatch();
}

// pdftotext drops some blanks between Chinese characters; compare without any.
QString NoBlanks(QString text)
{
    // Line breaks go too, so a phrase split across lines still matches.
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

} // namespace

class TstReportPdf : public QObject
{
    Q_OBJECT

private slots:
    void fillsVariablesColumnsAndPageNumber()
    {
        QTemporaryDir dir;
        const QStringList pages = Render(Document(), Data(3), dir);
        // Three rows fit on a single page.
        QCOMPARE(pages.size(), 1);
        const QString &page = pages.first();
        QVERIFY2(page.contains("好味食品店销售出库单"), qPrintable(page));
        QVERIFY(page.contains("单号：XS-0001"));
        QVERIFY(HasLine(page, {"序号", "商品名称", "数量"}));
        for (int i = 1; i <= 3; ++i)
            QVERIFY2(HasLine(page, {QString::number(i), QStringLiteral("商品%1").arg(i),
                                    QString::number(i)}),
                     qPrintable(page));
        QVERIFY(page.contains("合计：36元"));
        QVERIFY(NoBlanks(page).contains("第1页共1页2024-05-06"));
        // Every ` and @ marker was replaced, so neither sign reaches the page.
        QVERIFY(!page.contains(u'`') && !page.contains(u'@'));
    }

    // 128 mm inside the margins less header, footer and title row leave 15 rows a page.
    void longDataSpillsWithRepeatedTitles()
    {
        QTemporaryDir dir;
        const QStringList pages = Render(Document(), Data(40), dir);
        // At 15 rows a page, 40 rows take 15 + 15 + 10, hence three pages.
        QCOMPARE(pages.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QVERIFY2(HasLine(pages[i], {"序号", "商品名称", "数量"}), qPrintable(pages[i]));
            QVERIFY(NoBlanks(pages[i]).contains(QStringLiteral("第%1页共3页").arg(i + 1)));
            QVERIFY(pages[i].contains("单号：XS-0001"));
            // The header and column titles repeat on every page; the summary prints only on the
            // last.
            QCOMPARE(pages[i].contains("合计："), i == 2);
        }
        // The page break falls between rows 15 and 16.
        QVERIFY(HasLine(pages[0], {"15", "商品15", "15"}));
        QVERIFY(HasLine(pages[1], {"16", "商品16", "16"}));
        QVERIFY(!pages[0].contains("商品16"));
        QVERIFY(HasLine(pages[2], {"40", "商品40", "40"}));
    }

    void emptyDataPrintsOneBlankRow()
    {
        QTemporaryDir dir;
        // Data(0) still produces one page carrying the column titles.
        const QStringList pages = Render(Document(), Data(0), dir);
        QCOMPARE(pages.size(), 1);
        QVERIFY(HasLine(pages.first(), {"序号", "商品名称", "数量"}));
        QVERIFY(!pages.first().contains("商品1"));
    }

    // A band item whose whole text names a picture shows the image instead of the text.
    void namedPictureReplacesItsMarker()
    {
        ReportTemplate report = Document();
        // The item sits at y 8 and is 60 high, needing 68 mm, so the summary band grows to 70.
        report.summary.items.append({"`图表", 0, 8, 120, 60, 9, false, ReportAlign::Left, false});
        report.summary.height = 70;
        // A 120 by 60 solid image; once embedded, pdfimages lists it as "image 120 60 rgb".
        QImage chart(120, 60, QImage::Format_RGB32);
        chart.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        chart.save(&buffer, "PNG");
        QTemporaryDir dir;
        const QString path = dir.filePath("report.pdf");
        // Returns the writer's error as a single entry when writing fails, so the size checks fail
        // then; otherwise one entry for each image pdfimages lists.
        const auto images = [&](const ReportData &data) {
            QString error;
            if (!WriteReportPdf(path, report, data, &error))
                return QStringList{error};
            QProcess process;
            process.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path});
            process.waitForFinished(60000);
            // Two title lines, then one line per image.
            return QString::fromUtf8(process.readAllStandardOutput())
                .split(u'\n', Qt::SkipEmptyParts)
                .mid(2);
        };
        ReportData data = Data(1);
        // With no picture named 图表 the PDF holds no image.
        QCOMPARE(images(data).size(), 0);
        // The key is the marker's name without its sign.
        data.pictures.insert("图表", png);
        const QStringList listed = images(data);
        QCOMPARE(listed.size(), 1);
        QVERIFY2(listed.first().simplified().contains("image 120 60 rgb"),
                 qPrintable(listed.first()));
        // Reads the PDF written by the second images() call; the marker text itself is not printed
        // next to the picture.
        QVERIFY(!PdfPages(path).first().contains(u'`'));
    }

    void factoryDocumentTemplateFillsIn()
    {
        QString error;
        const auto report = LoadReportTemplate(QDir(qEnvironmentVariable("FOODMGR_SOURCE_DIR"))
                                                   .filePath("data/print/bak/销售出库单.prt"),
                                               &error);
        QVERIFY2(report, qPrintable(error));
        ReportData data = Data(2);
        // Six columns replace Data's two and a single row replaces its goods rows, matching the
        // columns this shipped template prints.
        data.d1.columns = {"编码", "名称", "单位", "数量", "单价", "金额"};
        data.d1.rows = {{"6901", "纯牛奶", "盒", "2", "3.50", "7.00"}};
        data.variables.insert("客户名称", "张三");
        data.variables.insert("大写金额", "柒元整");
        data.variables.insert("制单人", "制单人：李四");
        QTemporaryDir dir;
        const QStringList pages = Render(*report, data, dir);
        QCOMPARE(pages.size(), 1);
        const QString &page = pages.first();
        // The row starts with its number 1, then the six data columns in order.
        QVERIFY2(HasLine(page, {"1", "6901", "纯牛奶", "盒", "2", "3.50", "7.00"}),
                 qPrintable(page));
        for (const char *text : {"好味食品店销售出库单", "客户：张三", "单号：XS-0001", "柒元整",
                                 "制单人：李四", "第1页共1页"})
            QVERIFY2(NoBlanks(page).contains(QString::fromUtf8(text)), text);
    }
};

QTEST_MAIN(TstReportPdf)
#include "tst_reportpdf.moc"

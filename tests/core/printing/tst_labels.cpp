// Goods labels printed through the report layer: the factory label template filled with a
// label table, rendered to PDF, rasterised with pdftoppm and its barcode read back from the
// pixels, the way a scanner reads the printed label.

#include "core/masterdata/labels.h"
#include "core/printing/barcode.h"
#include "core/printing/printjob.h"
#include "core/printing/reporttemplate.h"
#include "render/reportrenderer.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace fm;
using namespace fm::printing;

namespace {

constexpr int kDpi = 600;
constexpr double kMmPerInch = 25.4;

// The label page as a grey image, or a null image when pdftoppm failed.
QImage Rasterise(const QString &pdf, const QTemporaryDir &dir)
{
    const QString stem = QDir(dir.path()).filePath("page");
    QProcess process;
    process.start("pdftoppm",
                  {"-r", QString::number(kDpi), "-gray", "-png", "-singlefile", pdf, stem});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        qWarning("pdftoppm (poppler-utils) failed: %s", process.readAllStandardError().data());
        return {};
    }
    return QImage(stem + ".png");
}

// The modules of one scan line across the symbol: `modules` equal slices between the first
// and the last dark pixel, each read at its centre. Empty when the line holds no bars.
QString ScanModules(const QImage &image, int y, int fromX, int toX, int modules)
{
    const auto dark = [&](int x) { return qGray(image.pixel(x, y)) < 128; };
    int first = -1, last = -1;
    for (int x = fromX; x < toX; ++x) {
        if (dark(x)) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    if (first < 0 || last - first < modules)
        return {};
    const double module = double(last - first + 1) / modules;
    QString bits;
    for (int i = 0; i < modules; ++i)
        bits += dark(int(first + (i + 0.5) * module)) ? u'1' : u'0';
    return bits;
}

// EAN-13 from its 95 modules: guards, six left digits in L or G code (their parity pattern
// gives the first digit) and six right digits in R code. Empty when anything does not fit.
QString DecodeEan13(const QString &bits)
{
    static const QStringList l{"0001101", "0011001", "0010011", "0111101", "0100011",
                               "0110001", "0101111", "0111011", "0110111", "0001011"};
    static const QStringList parity{"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                    "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};
    const auto complement = [](QString code) {
        for (QChar &c : code)
            c = c == u'1' ? u'0' : u'1';
        return code;
    };
    if (bits.size() != 95 || bits.left(3) != "101" || bits.mid(45, 5) != "01010"
        || bits.right(3) != "101")
        return {};
    QString digits, pattern;
    for (int i = 0; i < 6; ++i) {
        const QString code = bits.mid(3 + 7 * i, 7);
        QString g = complement(code);
        std::reverse(g.begin(), g.end());
        if (l.contains(code)) {
            digits += QString::number(l.indexOf(code));
            pattern += u'L';
        } else if (l.contains(g)) {
            digits += QString::number(l.indexOf(g));
            pattern += u'G';
        } else {
            return {};
        }
    }
    for (int i = 0; i < 6; ++i) {
        const int digit = int(l.indexOf(complement(bits.mid(50 + 7 * i, 7))));
        if (digit < 0)
            return {};
        digits += QString::number(digit);
    }
    const int first = int(parity.indexOf(pattern));
    return first < 0 ? QString() : QString::number(first) + digits;
}

bool CheckDigitHolds(const QString &ean)
{
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += ean.at(i).digitValue() * (i % 2 == 0 ? 1 : 3);
    return (10 - sum % 10) % 10 == ean.at(12).digitValue();
}

// The modules zint drew, as the bars of the drawing give them.
QString DrawnModules(const BarcodeDrawing &drawing)
{
    double left = 1e9, right = -1, module = 1e9;
    for (const BarcodeBar &bar : drawing.bars) {
        left = std::min(left, bar.x);
        right = std::max(right, bar.x + bar.width);
        module = std::min(module, bar.width);
    }
    QString bits(qRound((right - left) / module), u'0');
    for (const BarcodeBar &bar : drawing.bars)
        for (int m = qRound((bar.x - left) / module);
             m < qRound((bar.x - left + bar.width) / module); ++m)
            bits[m] = u'1';
    return bits;
}

struct Label
{
    ReportTemplate report;
    QRectF box; // the barcode item on the page, in pixels of the rasterised page
};

Label FactoryLabel()
{
    QString error;
    const std::optional<ReportTemplate> report =
        LoadReportTemplate(QDir(FM_FACTORY_TEMPLATES).filePath("条码打印.prt"), &error);
    if (!report)
        qFatal("factory label template: %s", qPrintable(error));
    const double scale = kDpi / kMmPerInch;
    for (const ReportTextItem &item : report->pageHeader.items) {
        if (item.barcode)
            return {*report, QRectF((item.x + report->paper.margins.left()) * scale,
                                    (item.y + report->paper.margins.top()) * scale,
                                    item.width * scale, item.height * scale)};
    }
    qFatal("the factory label has no barcode item");
}

} // namespace

class TestLabels : public QObject
{
    Q_OBJECT

private slots:
    // The code of the label table, printed on the 60 x 40 mm factory label: twelve digits
    // get zint's check digit, thirteen with a right one stay EAN-13, anything else is Code 128
    // exactly as zint drew it.
    void labelPdfBarcodeReadsBack_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("ean13");
        QTest::newRow("12 digits") << "690123456789"
                                   << "6901234567892";
        QTest::newRow("13 digits") << "4006381333931"
                                   << "4006381333931";
        QTest::newRow("wrong check digit") << "4006381333932" << QString();
        QTest::newRow("letters") << "A-1001 饼" << QString();
        QTest::newRow("short number") << "00123" << QString();
    }
    void labelPdfBarcodeReadsBack()
    {
        QFETCH(QString, code);
        QFETCH(QString, ean13);
        const Label label = FactoryLabel();
        masterdata::LabelData data{code, "雪花啤酒", "3.5", "3", "", ""};
        QTemporaryDir dir;
        const QString pdf = QDir(dir.path()).filePath("label.pdf");
        QString error;
        QVERIFY2(WriteReportPdf(pdf, label.report,
                                ReportDataFromGrids({masterdata::LabelTable(data)}), &error),
                 qPrintable(error));
        const QImage page = Rasterise(pdf, dir);
        QVERIFY(!page.isNull());

        const BarcodeDrawing drawing = DrawBarcode(code);
        const bool isEan = !ean13.isEmpty();
        if (isEan) {
            QCOMPARE(drawing.kind, BarcodeKind::Ean13);
            QCOMPARE(drawing.encoded, ean13);
            QVERIFY(CheckDigitHolds(ean13));
        }
        if (code.contains(u'饼')) {
            // Code 128 cannot hold Chinese: the item falls back to printing the code as text.
            QVERIFY(!drawing.ok());
            return;
        }
        QVERIFY2(drawing.ok(), qPrintable(drawing.error));
        const QString expected = isEan ? QString() : DrawnModules(drawing);
        // A line through the upper part of the bars, above the digits under them.
        const int y = int(label.box.top() + label.box.height() * 0.3);
        const QString bits = ScanModules(page, y, int(label.box.left()), int(label.box.right()),
                                         isEan ? 95 : int(expected.size()));
        if (isEan) {
            QCOMPARE(DecodeEan13(bits), ean13);
        } else {
            QCOMPARE(bits, expected);
            QCOMPARE(bits.right(13), "1100011101011"); // Code 128's stop pattern
        }
    }

    // The barcode flag survives the template file; older files without it print text.
    void barcodeFlagInTemplateFiles()
    {
        ReportTemplate report;
        report.pageHeader.items = {{"`{0000}", 0, 0, 40, 15, 9, false, ReportAlign::Center, false}};
        report.pageHeader.items[0].barcode = true;
        QString error;
        const std::optional<ReportTemplate> back = TemplateFromJson(TemplateToJson(report), &error);
        QVERIFY(back);
        QVERIFY(back->pageHeader.items[0].barcode);
        report.pageHeader.items[0].barcode = false;
        QVERIFY(!TemplateToJson(report).contains("barcode"));
    }
};

QTEST_MAIN(TestLabels)
#include "tst_labels.moc"

// Report templates: the file format, the markers, the page split, and the template folders
// with the restore of a working template from its factory copy.

#include "core/printing/messages.h"
#include "core/printing/reportfiles.h"
#include "core/printing/reportmarkers.h"
#include "core/printing/reportpages.h"
#include "core/printing/reporttemplate.h"
#include "recordingprompter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Checks the template layer without rendering. A template saved with SaveReportTemplate loads back
// equal, and TemplateFromJson refuses data that is not a template of a version it reads.
// ExpandMarkers is driven by a table of text, row and expected output, and PaginateReport by band
// heights chosen so rows fill pages exactly. The folder tests build print/ and print/bak/ under a
// temporary home and check listing, lookup by shown name, and restore of the working copy from
// print/bak, with a RecordingPrompter answering the question. ReportTemplate and ReportPage are
// declared as metatypes so data tables can carry them.
Q_DECLARE_METATYPE(fm::printing::ReportTemplate)
Q_DECLARE_METATYPE(fm::printing::ReportPage)

using namespace fm::printing;
namespace msg = fm::printing::messages;

namespace {

// Creates missing parent folders first; a failed open records a failure and returns from this
// helper only, so the caller keeps running.
void WriteFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Gives an empty array when the path cannot be opened, a folder included.
QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Uses non-default values in many fields (a fractional margin, width and x, the third paper flag,
// grid off) so a field lost in saving shows up in the round-trip compare.
ReportTemplate Sample()
{
    ReportTemplate report;
    report.paper = {241, 140, true, QMarginsF(8, 6, 8, 5.5)};
    report.fontFamily = QStringLiteral("WenQuanYi Micro Hei");
    report.pageHeader = {20, {{"单号：`单号", 1.5, 2, 80, 6, 12, true, ReportAlign::Center, true}}};
    report.detail.titleHeight = 8;
    report.detail.rowHeight = 5;
    report.detail.grid = false;
    report.detail.columns = {{"名称", "@名称", 60, ReportAlign::Left},
                             {"数量", "@数量", 25.5, ReportAlign::Right}};
    report.summary = {10, {{"`大写金额", 0, 0, 100, 6, 9, false, ReportAlign::Right, false}}};
    report.pageFooter = {6, {{"`PAGENUM", 0, 0, 20, 6, 8, false, ReportAlign::Left, false}}};
    return report;
}

// A template of `printable` mm height with no margins and the given band heights.
ReportTemplate Heights(double printable, double header, double footer, double summary)
{
    ReportTemplate report;
    report.paper = {210, printable, false, QMarginsF()};
    report.pageHeader.height = header;
    report.pageFooter.height = footer;
    report.summary.height = summary;
    report.detail.titleHeight = 10;
    report.detail.rowHeight = 10;
    report.detail.columns = {{"名称", "@名称", 50, ReportAlign::Left}};
    return report;
}

} // namespace

class TstReports : public QObject
{
    Q_OBJECT

private slots:
    void templateRoundTrip()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("测试.prt");
        QString error;
        // The Chinese file name must survive saving and loading.
        QVERIFY(SaveReportTemplate(path, Sample(), &error));
        const auto loaded = LoadReportTemplate(path, &error);
        QVERIFY2(loaded, qPrintable(error));
        QVERIFY(*loaded == Sample());
        // With the third paper flag set, the stored 241 by 140 becomes a 140 by 241 page.
        QCOMPARE(loaded->paper.pageSize(), QSizeF(140, 241));
    }

    void refusesForeignFiles_data()
    {
        // Binary data, JSON without the format tag, and the right tag with version 9 must all be
        // refused with an error text.
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("binary") << QByteArray("\x01\x02RPT", 5);
        QTest::newRow("other json") << QByteArray(R"({"pages": 3})");
        QTest::newRow("newer format") << QByteArray(R"({"format":"foodmgr-report","version":9})");
    }
    void refusesForeignFiles()
    {
        QFETCH(QByteArray, content);
        QString error;
        QVERIFY(!TemplateFromJson(content, &error));
        QVERIFY(!error.isEmpty());
    }

    void markers_data()
    {
        QTest::addColumn<QString>("text");
        // A row of -1 means no current table row.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("expected");
        QTest::newRow("mixed") << "单号：`单号 日期" << -1 << "单号：XS-001 日期";
        QTest::newRow("braced") << "`{小写金额}元" << -1 << "12.50元";
        // A name ends where ASCII letters meet Chinese, so PAGENUM stops before 页; in the next row
        // digits continue the Chinese name, so 小写金额2 is unknown and prints as nothing.
        QTest::newRow("chinese after ascii name") << "第`PAGENUM页" << -1 << "第2页";
        QTest::newRow("digits in chinese name") << "[`小写金额2]" << -1 << "[]";
        QTest::newRow("unknown variable") << "[`没有]" << -1 << "[]";
        QTest::newRow("built-ins")
            << "`PAGENUM/`PAGECOUNT `Date `Time" << -1 << "2/3 2024-03-05 08:09:10";
        // Row 1 gives 酸奶 and 3; outside a table @名称 takes the first data row, 牛奶; @序号 is the row
        // index plus one.
        QTest::newRow("column of row") << "@名称 x@数量" << 1 << "酸奶 x3";
        QTest::newRow("column outside table") << "@名称" << -1 << "牛奶";
        QTest::newRow("row number") << "@序号." << 1 << "2.";
        // A doubled sign prints once, and a sign with no name after it stays as written.
        QTest::newRow("doubled signs") << "a``b@@c" << -1 << "a`b@c";
        QTest::newRow("bare signs") << "` @ `{}" << -1 << "` @ `{}";
    }
    void markers()
    {
        QFETCH(QString, text);
        QFETCH(int, row);
        QFETCH(QString, expected);
        ReportData data;
        data.variables = {{"单号", "XS-001"}, {"小写金额", "12.50"}};
        data.d1 = {{"名称", "数量"}, {{"牛奶", "2"}, {"酸奶", "3"}}};
        data.printTime = QDateTime(QDate(2024, 3, 5), QTime(8, 9, 10));
        // The context passes the data, the row, page 2 and a page count of 3, which is what
        // PAGENUM and PAGECOUNT print.
        QCOMPARE(ExpandMarkers(text, {data, row, 2, 3}), expected);
    }

    void pagination_data()
    {
        QTest::addColumn<ReportTemplate>("report");
        QTest::addColumn<int>("rows");
        // Each ReportPage gives its first row, its row count and whether the summary prints on it.
        QTest::addColumn<QList<ReportPage>>("pages");
        // 100 mm less header 20 and footer 10 leaves 70: the title row and six rows.
        const ReportTemplate tight = Heights(100, 20, 10, 10);
        // Zero rows still give one page with one blank row.
        QTest::newRow("empty gets one blank row") << tight << 0 << QList<ReportPage>{{0, 1, true}};
        // Five rows use 10 + 50 of the 70 mm, leaving exactly 10 for the summary.
        QTest::newRow("summary fits") << tight << 5 << QList<ReportPage>{{0, 5, true}};
        // Six rows fill all 70 mm, so the summary moves to a page of its own with no rows.
        QTest::newRow("summary on its own page")
            << tight << 6 << QList<ReportPage>{{0, 6, false}, {6, 0, true}};
        // Thirteen rows split 6, 6 and 1, with the summary after the last row.
        QTest::newRow("rows spill")
            << tight << 13 << QList<ReportPage>{{0, 6, false}, {6, 6, false}, {12, 1, true}};
        // 30 mm less header and footer leaves nothing, yet each page still takes one row, so two
        // rows need two pages.
        QTest::newRow("at least a row a page")
            << Heights(30, 20, 10, 0) << 2 << QList<ReportPage>{{0, 1, false}, {1, 1, true}};
    }
    void pagination()
    {
        QFETCH(ReportTemplate, report);
        QFETCH(int, rows);
        QFETCH(QList<ReportPage>, pages);
        QCOMPARE(PaginateReport(report, rows), pages);
    }

    void templateNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("chinese") << "销售出库单" << true;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        QTest::newRow("dots") << ".." << false;
        QTest::newRow("blank") << " " << false;
    }
    void templateNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(IsValidTemplateName(name), valid);
    }

    void listsFactoryCopiesOnlyAndPrintsFromEither()
    {
        QTemporaryDir home;
        WriteFile(home.filePath("print/bak/abc.prt"), "bak");
        WriteFile(home.filePath("print/bak/商品信息.PRT"), "bak");
        WriteFile(home.filePath("print/只在工作目录.prt"), "work");
        // Only print/bak is listed, so the working-only file is absent, and the .PRT suffix
        // matches regardless of case.
        const QList<TemplateEntry> entries = FactoryTemplates(home.path());
        QCOMPARE(entries.size(), 2);
        // The shown name is the base name upper-cased, "abc" becoming "ABC", while fileName keeps
        // the file's own spelling.
        QCOMPARE(entries[0].shownName, QStringLiteral("ABC"));
        QCOMPARE(entries[0].fileName, QStringLiteral("abc.prt"));
        QCOMPARE(entries[1].shownName, QStringLiteral("商品信息"));

        // A name found only in print/bak resolves there, one found only in print resolves to the
        // working file, and a name with a path part resolves to nothing.
        QCOMPARE(TemplateForPrinting(home.path(), "商品信息"),
                 home.filePath("print/bak/商品信息.PRT"));
        QCOMPARE(TemplateForPrinting(home.path(), "只在工作目录"),
                 home.filePath("print/只在工作目录.prt"));
        QVERIFY(TemplateForPrinting(home.path(), "../print/bak/abc").isEmpty());
    }

    // The working file after "恢复报表" answered OK, and the message shown.
    void restore_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QByteArray>("working");
        QTest::addColumn<QString>("message");
        QTest::newRow("restored") << "both" << QByteArray("factory") << msg::Restored("ABC");
        QTest::newRow("no working copy yet")
            << "factory only" << QByteArray("factory") << msg::Restored("ABC");
        QTest::newRow("factory copy missing")
            << "working only" << QByteArray("edited") << msg::FactoryCopyMissing("ABC");
        QTest::newRow("factory copy unreadable")
            << "factory is a folder" << QByteArray("edited") << msg::RestoreFailed("ABC");
    }
    void restore()
    {
        QFETCH(QString, setup);
        QFETCH(QByteArray, working);
        QFETCH(QString, message);
        QTemporaryDir home;
        const QString workingPath = home.filePath("print/abc.prt");
        const QString factoryPath = home.filePath("print/bak/abc.prt");
        // Every setup except "factory only" has an edited working copy; "factory is a folder" puts
        // a folder where the factory file belongs.
        if (setup != "factory only")
            WriteFile(workingPath, "edited");
        if (setup == "both" || setup == "factory only")
            WriteFile(factoryPath, "factory");
        if (setup == "factory is a folder")
            QVERIFY(QDir().mkpath(factoryPath));

        fm::test::RecordingPrompter prompter;
        // Answers yes to the restore question.
        prompter.answerAsk(true);
        RestoreTemplate(prompter, home.path(), {"ABC", "abc.prt"});
        // Exactly two messages: the question, then the outcome.
        QCOMPARE(prompter.messages(), (QStringList{msg::AskRestore("ABC"), message}));
        QCOMPARE(prompter.entries().last().caption, msg::kCaptionHint);
        QCOMPARE(ReadFile(workingPath), working);
        // abc.prt stays the only file in print/, so no temporary or partial copy is left; bak is a
        // folder and is not counted.
        QCOMPARE(QDir(home.filePath("print")).entryList(QDir::Files), QStringList{"abc.prt"});
    }

    void failedCopyLeavesNoHalfFile()
    {
        QTemporaryDir home;
        WriteFile(home.filePath("print/bak/abc.prt"), "factory");
        QVERIFY(QDir().mkpath(home.filePath("print/abc.prt"))); // a folder is in the way
        // A folder in place of the working file makes the copy fail.
        QCOMPARE(RestoreTemplateFile(home.path(), "abc.prt"), RestoreResult::CopyFailed);
        QVERIFY(QFileInfo(home.filePath("print/abc.prt")).isDir());
        // The folder stays and no file appears in print/.
        QCOMPARE(QDir(home.filePath("print")).entryList(QDir::Files), QStringList());
    }

    void cancelLeavesWorkingFile()
    {
        QTemporaryDir home;
        WriteFile(home.filePath("print/abc.prt"), "edited");
        WriteFile(home.filePath("print/bak/abc.prt"), "factory");
        fm::test::RecordingPrompter prompter;
        prompter.answerAsk(false);
        // Declining returns false and shows only the question.
        QVERIFY(!RestoreTemplate(prompter, home.path(), {"ABC", "abc.prt"}));
        QCOMPARE(prompter.messages(), QStringList{msg::AskRestore("ABC")});
        QCOMPARE(ReadFile(home.filePath("print/abc.prt")), QByteArray("edited"));
    }

    // Every shipped template loads, has a table or is the label, and fits its paper.
    void factoryTemplatesLoad()
    {
        // The folder comes from FM_FACTORY_TEMPLATES; the exact count of 18 also fails when a
        // shipped file is added or removed.
        const QDir factory(QStringLiteral(FM_FACTORY_TEMPLATES));
        const QStringList files = factory.entryList({"*.prt"}, QDir::Files);
        QCOMPARE(files.size(), 18);
        for (const QString &file : files) {
            QString error;
            const auto report = LoadReportTemplate(factory.filePath(file), &error);
            QVERIFY2(report, qPrintable(file + ": " + error));
            const double width = report->paper.printableSize().width();
            // The detail may exceed the printable width by 0.01 mm to absorb floating-point sums
            // of column widths.
            QVERIFY2(report->detail.width() <= width + 0.01, qPrintable(file));
            QVERIFY2(!report->pageHeader.items.isEmpty(), qPrintable(file));
        }
    }
};

QTEST_GUILESS_MAIN(TstReports)
#include "tst_reports.moc"

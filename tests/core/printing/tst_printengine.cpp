// The print-job calls to the outside engine library, checked from the library's side with a
// stand-in that logs every call, and the fall-back to the program's own engine.

#include "core/printing/messages.h"
#include "core/printing/printjob.h"
#include "core/startup/session.h"
#include "recordingprompter.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QTemporaryDir>
#include <QTest>

using namespace fm;
using namespace fm::printing;
namespace msg = fm::printing::messages;

// Runs print jobs through RunPrintJobWithEngine against a library copied into a temporary program
// folder. That library writes each call it receives as one line to the file named by
// FM_FAKE_PRINT_LOG, and the test compares that log, the prompter's messages and the OwnEngine
// record. A full library must receive the whole call sequence and leave the own engine idle. A
// partial one gets an error for each missing entry while the job goes on, an unloadable file stops
// the job, and no file hands the job to the own engine. ReportDataFromGrids is checked on its own,
// and PrintMode is declared as a metatype so QFETCH can carry it.
Q_DECLARE_METATYPE(fm::printing::PrintMode)

namespace {

// The file name install copies the library to; with no file of this name in the program folder the
// job uses the own engine instead.
const QString kLibraryFile = QStringLiteral("libQrPrintcrt.so");

struct Fixture
{
    // Points the session at the recording prompter and sets the log variable before any job runs;
    // the destructor removes it so later tests in the process do not inherit it.
    Fixture()
        : session(ProgramFolder(home.path()))
    {
        session.prompter = &prompter;
        qputenv("FM_FAKE_PRINT_LOG", QFile::encodeName(logPath()));
    }
    ~Fixture() { qunsetenv("FM_FAKE_PRINT_LOG"); }

    QString logPath() const { return home.filePath("calls.log"); }
    QString libraryPath() const { return home.filePath(kLibraryFile); }
    bool install(const QString &library) { return QFile::copy(library, libraryPath()); }
    // Gives an empty list when no log was written; empty lines are dropped, yet a call with an
    // empty last field such as "SetGridCells|清单|0|2|" still counts.
    QStringList calls() const
    {
        QFile log(logPath());
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    // Declared before session because the constructor builds session from home.path(), and members
    // are initialised in declaration order.
    QTemporaryDir home;
    test::RecordingPrompter prompter;
    Session session;
};

// Each grid is a name, a column count and rows; the empty third row of 清单 must still reach the
// engine as a cell with empty text.
PrintJob LabelJob()
{
    return {
        "条码打印",
        {{"表一", 2, {{"0000", "名称"}, {"6901", "牛奶"}}}, {"清单", 1, {{"数量"}, {"3"}, {}}}}};
}

// All AddGrid calls come first as name|rows|columns (清单 has 3 rows of 1 column), then cells grid
// by grid, row by row, as column|row|text, so 名称 is column 1, row 0.
const QStringList kGridCalls = {
    "AddGrid|表一|2|2",           "AddGrid|清单|3|1",           "SetGridCells|表一|0|0|0000",
    "SetGridCells|表一|1|0|名称", "SetGridCells|表一|0|1|6901", "SetGridCells|表一|1|1|牛奶",
    "SetGridCells|清单|0|0|数量", "SetGridCells|清单|0|1|3",    "SetGridCells|清单|0|2|",
};

// The program's own engine as a test double: what it received and which show ran.
class OwnEngine : public CollectingPrintEngine
{
public:
    void showDesign() override { shown.append("design"); }
    void showPreview() override { shown.append("preview"); }
    void showPrint() override { shown.append("print"); }
    QStringList shown;
};

} // namespace

class TstPrintEngine : public QObject
{
    Q_OBJECT

private slots:
    // Only Print passes an argument to its show call, logged as "ShowPrint|1".
    void libraryReceivesTheCallsInOrder_data()
    {
        QTest::addColumn<PrintMode>("mode");
        QTest::addColumn<QString>("last");
        QTest::newRow("design") << PrintMode::Design << "ShowDesign";
        QTest::newRow("preview") << PrintMode::Preview << "ShowPreview";
        QTest::newRow("print") << PrintMode::Print << "ShowPrint|1";
    }
    void libraryReceivesTheCallsInOrder()
    {
        QFETCH(PrintMode, mode);
        QFETCH(QString, last);
        Fixture f;
        QVERIFY(f.install(FM_FAKE_PRINT_ENGINE));
        OwnEngine own;
        QVERIFY(RunPrintJobWithEngine(f.session, LabelJob(), mode, own));
        // The job opens with SetInit carrying "app", the template name, 1 and an empty field, and
        // ends with exactly one show call.
        QCOMPARE(f.calls(),
                 QStringList{"SetInit|app|条码打印|1|"} + kGridCalls + QStringList{last});
        QVERIFY(f.prompter.entries().isEmpty());
        // With a working library the own engine gets neither the template nor a show call, and the
        // library is unloaded once the job returns.
        QVERIFY(own.templateName().isEmpty() && own.shown.isEmpty());
        QVERIFY(!QLibrary(f.libraryPath()).isLoaded());
    }

    void missingEntriesAreReportedAndSkipped()
    {
        Fixture f;
        QVERIFY(f.install(FM_FAKE_PRINT_ENGINE_PARTIAL));
        OwnEngine own;
        QVERIFY(RunPrintJobWithEngine(f.session, LabelJob(), PrintMode::Preview, own));
        // The log lacks both AddGrid lines and the closing ShowPreview, there are exactly two
        // entry errors, and the job still returns true.
        QCOMPARE(f.calls(), QStringList{"SetInit|app|条码打印|1|"} + kGridCalls.mid(2));
        QCOMPARE(f.prompter.messages(), QStringList(2, msg::kEngineEntryError));
        QCOMPARE(f.prompter.entries().last().caption, msg::kCaptionHint);
    }

    // A file that exists but cannot be loaded does not fall back to the own engine: the job fails
    // with one load error.
    void unloadableLibraryStops()
    {
        Fixture f;
        QFile broken(f.libraryPath());
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a library");
        broken.close();
        OwnEngine own;
        QVERIFY(!RunPrintJobWithEngine(f.session, LabelJob(), PrintMode::Print, own));
        QCOMPARE(f.prompter.messages(), QStringList{msg::kEngineLoadError});
        QCOMPARE(f.prompter.entries().last().caption, msg::kCaptionHint);
        QVERIFY(own.shown.isEmpty());
    }

    void withoutLibraryTheOwnEngineRuns()
    {
        Fixture f;
        OwnEngine own;
        QVERIFY(RunPrintJobWithEngine(f.session, LabelJob(), PrintMode::Preview, own));
        QCOMPARE(own.templateName(), QStringLiteral("条码打印"));
        QCOMPARE(own.grids().size(), 2);
        // The empty third row arrives as {""}, padded to the grid's single column.
        QCOMPARE(own.grids()[1].rows, (QList<QStringList>{{"数量"}, {"3"}, {""}}));
        QCOMPARE(own.shown, QStringList{"preview"});
        QVERIFY(f.prompter.entries().isEmpty());
    }

    // The first row of each grid names fields and the second gives their values; the last grid
    // also becomes d1, where the all-empty row is dropped and the short row {"面包"} is padded to
    // two cells.
    void gridsBecomeReportData()
    {
        const QList<PrintGrid> grids = {
            {"表头", 3, {{"单号", "对象", "仓库"}, {"XS-1", "张三", "总仓"}}},
            {"清单", 2, {{"名称", "数量"}, {"牛奶", "2"}, {"", ""}, {"面包"}}},
        };
        const ReportData data = ReportDataFromGrids(grids);
        QCOMPARE(data.variables.value("单号"), QStringLiteral("XS-1"));
        QCOMPARE(data.variables.value("仓库"), QStringLiteral("总仓"));
        QCOMPARE(data.variables.value("名称"), QStringLiteral("牛奶")); // row 1 of every table
        QCOMPARE(data.d1.columns, (QStringList{"名称", "数量"}));
        QCOMPARE(data.d1.rows, (QList<QStringList>{{"牛奶", "2"}, {"面包", ""}}));
    }
};

QTEST_GUILESS_MAIN(TstPrintEngine)
#include "tst_printengine.moc"

// The report design window and the template designer, driven like a user does.

#include "core/printing/messages.h"
#include "core/printing/reporttemplate.h"
#include "core/startup/session.h"
#include "recordingprompter.h"
#include "render/reportrenderer.h"
#include "ui/printing/reportdesigner.h"
#include "ui/printing/tform_setprint.h"

#include <QDir>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace fm;
using fm::ui::ReportDesigner;
using fm::ui::TForm_SETprint;
namespace msg = fm::printing::messages;

namespace {

// The template's name, used as the list entry and in both template file names.
const QString kName = QStringLiteral("销售出库单");

// The share of dark pixels: text drawn as smeared blobs has far more than clean text.
double Ink(const QImage &image)
{
    qint64 dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    return double(dark) / (qint64(image.width()) * image.height());
}

struct Fixture
{
    // The session is rooted in the temporary home, and the prompter is set before the window
    // shows. The factory template, read from the folder named by FOODMGR_SOURCE_DIR, is copied
    // both to print/bak as the factory copy and to print as the working copy.
    Fixture()
        : session(ProgramFolder(home.path()))
    {
        session.prompter = &prompter;
        const QString factory = QDir(qEnvironmentVariable("FOODMGR_SOURCE_DIR"))
                                    .filePath("data/print/bak/" + kName + ".prt");
        QDir().mkpath(home.filePath("print/bak"));
        QFile::copy(factory, factoryPath());
        QFile::copy(factory, workingPath());
        window.show();
    }

    QString workingPath() const { return home.filePath("print/" + kName + ".prt"); }
    QString factoryPath() const { return home.filePath("print/bak/" + kName + ".prt"); }
    QPushButton *button(const QString &caption) const
    {
        for (QPushButton *button : window.findChildren<QPushButton *>()) {
            if (button->text() == caption)
                return button;
        }
        return nullptr;
    }
    // Selecting a row makes that template the one the edit and restore buttons act on.
    void choose(int row) const
    {
        auto *list = window.findChild<QListWidget *>("templates");
        list->setCurrentRow(row);
    }

    // Members are built in this order: home must exist before session takes its path, and window
    // is built last from session.
    QTemporaryDir home;
    test::RecordingPrompter prompter;
    Session session;
    TForm_SETprint window{session};
};

// An unreadable file gives an empty array, so a comparison fails rather than throws.
QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TstReportDesign : public QObject
{
    Q_OBJECT

private slots:
    void listsFactoryTemplatesAndWidensForHelp()
    {
        Fixture f;
        auto *list = f.window.findChild<QListWidget *>("templates");
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->item(0)->text(), kName);
        QCOMPARE(f.window.findChild<QLabel *>("folder")->text(),
                 QDir::toNativeSeparators(f.home.filePath("print")) + QDir::separator());
        QCOMPARE(f.window.windowTitle(), msg::kSetPrintCaption);
        // kUsageHelp toggles the width between 327 and 610.
        QCOMPARE(f.window.width(), 327);
        QTest::mouseClick(f.button(msg::kUsageHelp), Qt::LeftButton);
        QCOMPARE(f.window.width(), 610);
        QTest::mouseClick(f.button(msg::kUsageHelp), Qt::LeftButton);
        QCOMPARE(f.window.width(), 327);
    }

    void nothingSelectedAsksForATemplate()
    {
        Fixture f;
        QTest::mouseClick(f.button(msg::kEditTemplate), Qt::LeftButton);
        QTest::mouseClick(f.button(msg::kRestoreTemplate), Qt::LeftButton);
        // Edit and restore each ask for a template when no row is chosen, and no designer is
        // created.
        QCOMPARE(f.prompter.messages(), QStringList(2, msg::kChooseTemplate));
        QCOMPARE(f.prompter.entries().last().caption, msg::kCaptionHint);
        QVERIFY(!f.window.findChild<ReportDesigner *>());
    }

    void designerAddsMovesAndSavesAText()
    {
        Fixture f;
        f.choose(0);
        QTest::mouseClick(f.button(msg::kEditTemplate), Qt::LeftButton);
        auto *designer = f.window.findChild<ReportDesigner *>();
        QVERIFY(designer && designer->isVisible());
        // The designer must fit within 1366×700.
        QVERIFY(designer->width() <= 1366 && designer->height() <= 700);
        const QByteArray before = ReadFile(f.workingPath());

        QTest::mouseClick(designer->findChild<QPushButton *>("addText"), Qt::LeftButton);
        auto *text = designer->findChild<QLineEdit *>("itemText");
        text->clear();
        QTest::keyClicks(text, "TEL `tel");
        auto *view = designer->findChild<QGraphicsView *>();
        view->setFocus();
        // The new text item starts at 0,0; one Right press gives x 1 and two Down presses give y
        // 2, one unit per press.
        QTest::keyClick(view, Qt::Key_Right);
        QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Down);
        QTest::mouseClick(designer->findChild<QPushButton *>("save"), Qt::LeftButton);
        QVERIFY(f.prompter.entries().isEmpty());

        // Saving rewrites the working file, and the reloaded template carries the new item last in
        // the page header.
        QVERIFY(ReadFile(f.workingPath()) != before);
        QString error;
        const auto saved = printing::LoadReportTemplate(f.workingPath(), &error);
        QVERIFY2(saved, qPrintable(error));
        const printing::ReportTextItem &added = saved->pageHeader.items.last();
        QCOMPARE(added.text, QStringLiteral("TEL `tel"));
        QCOMPARE(added.x, 1.0);
        QCOMPARE(added.y, 2.0);
        // The designer was saved, so closing it asks nothing.
        designer->close(); // saved, so no question
        QVERIFY(f.prompter.entries().isEmpty());
    }

    // Bold Chinese text looks in the designer as it prints: about as much ink in the same
    // box, at more than one zoom.
    void boldTextDrawnAsPrinted()
    {
        QTemporaryDir folder;
        printing::ReportTemplate report;
        report.pageHeader.height = 20;
        printing::ReportTextItem title;
        title.text = QStringLiteral("合计金额（大写）");
        title.width = 90;
        title.height = 12;
        title.fontSize = 18;
        title.bold = true;
        report.pageHeader.items = {title};
        const QString path = folder.filePath("bold.prt");
        QString error;
        QVERIFY2(printing::SaveReportTemplate(path, report, &error), qPrintable(error));

        // The printed page, rasterised at 300 dpi.
        const QString pdf = folder.filePath("bold.pdf");
        QVERIFY2(printing::WriteReportPdf(pdf, report, {}, &error), qPrintable(error));
        QProcess raster;
        raster.start("pdftoppm",
                     {"-r", "300", "-png", "-singlefile", pdf, folder.filePath("page")});
        QVERIFY2(raster.waitForFinished(60000) && raster.exitCode() == 0, "pdftoppm is needed");
        const QImage page(folder.filePath("page.png"));
        QVERIFY(!page.isNull());
        // 300 dpi is about 11.81 px per mm. Item positions are taken from inside the page margins,
        // so a 10 mm left margin would start the crop at (10 + 1) × 11.81 ≈ 130 px.
        const double printedPerMm = 300 / 25.4;
        // Insetting 1 mm on each side gives an 88×10 mm box that excludes the item's outline.
        const QRectF box(1, 1, title.width - 2, title.height - 2); // inside the item's outline
        const QImage printed =
            page.copy(QRectF((report.paper.margins.left() + box.x()) * printedPerMm,
                             (report.paper.margins.top() + box.y()) * printedPerMm,
                             box.width() * printedPerMm, box.height() * printedPerMm)
                          .toRect());
        const double printedInk = Ink(printed);
        // Over 2% dark pixels shows the title was actually drawn on the page.
        QVERIFY(printedInk > 0.02);

        test::RecordingPrompter prompter;
        ReportDesigner designer(path, prompter);
        designer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&designer));
        auto *view = designer.findChild<QGraphicsView *>();
        QVERIFY(view);
        // At zoom 3 the view draws 9 px per mm, so the 88 mm box is about 792 px wide and fits the
        // 1300 px window.
        designer.resize(1300, 700);
        for (const double zoom : {1.0, 2.0, 3.0}) {
            view->resetTransform();
            view->scale(3 * zoom, 3 * zoom);
            view->centerOn(box.center());
            const QImage screen = view->viewport()->grab().toImage();
            // Maps the same 88×10 mm box into viewport pixels, so both images measure the same
            // area.
            const QRect onScreen = view->mapFromScene(box).boundingRect();
            QVERIFY2(view->viewport()->rect().contains(onScreen), "the box must be in sight");
            const QImage shown = screen.copy(onScreen);
            const double perMm = 3 * zoom;
            const double ink = Ink(shown);
            // Designer ink must stay between 0.6 and 1.5 times the printed ink, at every zoom.
            QVERIFY2(ink > printedInk * 0.6 && ink < printedInk * 1.5,
                     qPrintable(QStringLiteral("%1 px/mm: ink %2 in the designer, %3 printed")
                                    .arg(perMm)
                                    .arg(ink)
                                    .arg(printedInk)));
        }
    }

    void restoreReplacesTheWorkingTemplate()
    {
        Fixture f;
        QFile working(f.workingPath());
        // The working copy is overwritten so that restoring has something to undo.
        QVERIFY(working.open(QIODevice::WriteOnly | QIODevice::Truncate));
        working.write("edited");
        working.close();
        f.choose(0);
        // The Yes answer must be set before the click; the messages then show the question
        // followed by the confirmation.
        f.prompter.answerAsk(true);
        QTest::mouseClick(f.button(msg::kRestoreTemplate), Qt::LeftButton);
        QCOMPARE(f.prompter.messages(),
                 (QStringList{msg::AskRestore(kName), msg::Restored(kName)}));
        // After restoring, the working file matches the factory copy byte for byte.
        QCOMPARE(ReadFile(f.workingPath()), ReadFile(f.factoryPath()));
    }
};

QTEST_MAIN(TstReportDesign)
#include "tst_reportdesign.moc"

// The report design window and the template designer, driven like a user does.

#include "core/printing/messages.h"
#include "core/printing/reporttemplate.h"
#include "core/startup/session.h"
#include "recordingprompter.h"
#include "ui/printing/reportdesigner.h"
#include "ui/printing/tform_setprint.h"

#include <QDir>
#include <QFile>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace fm;
using fm::ui::ReportDesigner;
using fm::ui::TForm_SETprint;
namespace msg = fm::printing::messages;

namespace {

const QString kName = QStringLiteral("销售出库单");

struct Fixture
{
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
    void choose(int row) const
    {
        auto *list = window.findChild<QListWidget *>("templates");
        list->setCurrentRow(row);
    }

    QTemporaryDir home;
    test::RecordingPrompter prompter;
    Session session;
    TForm_SETprint window{session};
};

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
        QVERIFY(designer->width() <= 1366 && designer->height() <= 700);
        const QByteArray before = ReadFile(f.workingPath());

        QTest::mouseClick(designer->findChild<QPushButton *>("addText"), Qt::LeftButton);
        auto *text = designer->findChild<QLineEdit *>("itemText");
        text->clear();
        QTest::keyClicks(text, "TEL `tel");
        auto *view = designer->findChild<QGraphicsView *>();
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Right);
        QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Down);
        QTest::mouseClick(designer->findChild<QPushButton *>("save"), Qt::LeftButton);
        QVERIFY(f.prompter.entries().isEmpty());

        QVERIFY(ReadFile(f.workingPath()) != before);
        QString error;
        const auto saved = printing::LoadReportTemplate(f.workingPath(), &error);
        QVERIFY2(saved, qPrintable(error));
        const printing::ReportTextItem &added = saved->pageHeader.items.last();
        QCOMPARE(added.text, QStringLiteral("TEL `tel"));
        QCOMPARE(added.x, 1.0);
        QCOMPARE(added.y, 2.0);
        designer->close(); // saved, so no question
        QVERIFY(f.prompter.entries().isEmpty());
    }

    void restoreReplacesTheWorkingTemplate()
    {
        Fixture f;
        QFile working(f.workingPath());
        QVERIFY(working.open(QIODevice::WriteOnly | QIODevice::Truncate));
        working.write("edited");
        working.close();
        f.choose(0);
        f.prompter.answerAsk(true);
        QTest::mouseClick(f.button(msg::kRestoreTemplate), Qt::LeftButton);
        QCOMPARE(f.prompter.messages(),
                 (QStringList{msg::AskRestore(kName), msg::Restored(kName)}));
        QCOMPARE(ReadFile(f.workingPath()), ReadFile(f.factoryPath()));
    }
};

QTEST_MAIN(TstReportDesign)
#include "tst_reportdesign.moc"

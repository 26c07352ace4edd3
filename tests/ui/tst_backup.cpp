// The attendance, initialisation and backup settings windows driven by keyboard, offscreen.

#include "core/backup/backup.h"
#include "core/backup/messages.h"
#include "postingfixture.h"
#include "ui/backup/tform_dir.h"
#include "ui/backup/tform_kaoqing.h"
#include "ui/backup/tform_setbak.h"
#include "ui/backup/tinitsysform.h"
#include "whenshown.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace fm;
using namespace fm::ui;
namespace msg = fm::backup::messages;

using fm::test::WhenShown;

namespace {

// 张三 works here beside 李四; the clock stands at Sunday 2026-12-13 09:00.
struct Shop : test::PostingFixture
{
    // Seeds three operators. The attendance window expects the second one as the current operator,
    // and its operator choice holds only two of the three.
    Shop()
        : PostingFixture(db::Dialect::Sqlite)
    {
        // Each name goes through a named parameter, converted from UTF-8 because the literals are
        // narrow strings.
        for (const char *name : {"系统管理员", "张三", "李四"})
            exec(main(), "insert into 操作员 (用户名) values (:n)",
                 {{"n", QString::fromUtf8(name)}});
    }
};

// Scans the top-level widgets for a visible initialisation window, which is how the tests reach
// the window that OpenInitialisation opens. It returns nullptr when none is visible, so
// QTRY_VERIFY can wait for the window to close.
TInitSysForm *OpenInitialisationWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<TInitSysForm *>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

} // namespace

class TestBackupWindows : public QObject
{
    Q_OBJECT

private slots:
    // Opens the attendance window twice in one shop. The first opening offers clock-in, and Return
    // on the focused button records it, then hides and accepts the dialog. The second opening
    // offers clock-out instead, so the button's text follows the stored records.
    void clockInClosesThenClockOutAndTheMonth()
    {
        Shop shop;
        {
            // This block is scoped so the first window is gone before its message and record are
            // checked and before the second window reads the records.
            TForm_kaoqing window(shop.session);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QCOMPARE(window.windowTitle(), msg::kAttendanceCaption);
            auto *clock = window.findChild<QPushButton *>("clock");
            QCOMPARE(clock->text(), "签到");
            QCOMPARE(window.focusWidget(), clock);
            QCOMPARE(window.findChild<QLabel *>("operator")->text(), "当前操作员:张三");
            // The prefix comparison leaves the seconds out.
            QVERIFY(window.findChild<QLabel *>("time")->text().startsWith("2026-12-13 09:00:"));
            QTest::keyClick(clock, Qt::Key_Return);
            QVERIFY(!window.isVisible());
            QCOMPARE(window.result(), int(QDialog::Accepted));
        }
        QCOMPARE(shop.prompter.messages(), QStringList{msg::Clocked("签到")});
        QCOMPARE(shop.count(shop.main(), "考勤记录", "操作员 = '张三' and 考勤类型 = '签到'"), 1);

        TForm_kaoqing window(shop.session);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.findChild<QPushButton *>("clock")->text(), "签退");
        // Page 1 holds the monthly view and is switched to by index.
        window.findChild<QTabWidget *>("pages")->setCurrentIndex(1);
        auto *choice = window.findChild<QComboBox *>("operatorChoice");
        QCOMPARE(choice->count(), 2); // never the system administrator
        QCOMPARE(choice->currentText(), "张三");
        auto *year = window.findChild<QLineEdit *>("year");
        QCOMPARE(year->text(), "2026");
        QCOMPARE(window.findChild<QComboBox *>("month")->currentText(), "12");
        year->setFocus();
        // Return in the year field runs the query for the shown year and month.
        QTest::keyClick(year, Qt::Key_Return);

        auto *days = window.findChild<QTreeWidget *>("days");
        // There is one row per day and the first row is day 1, so row index is day minus one. With
        // 31 rows, row 12 is day 13, the fixture's Sunday.
        QCOMPARE(days->topLevelItemCount(), 31);
        QTreeWidgetItem *sunday = days->topLevelItem(12);
        QCOMPARE(sunday->text(0), "13");
        QCOMPARE(sunday->text(1), "星期日");
        QVERIFY(sunday->text(2).startsWith("09:00:"));
        QVERIFY(sunday->text(3).isEmpty());
        // Sunday's day number is red, Saturday (row 11) shows its weekday in green (0, 128, 0),
        // and a weekday (row 10) keeps the palette's text colour.
        QCOMPARE(sunday->foreground(0).color(), QColor(Qt::red));
        QCOMPARE(days->topLevelItem(11)->foreground(1).color(), QColor(0, 128, 0));
        QCOMPARE(days->topLevelItem(10)->foreground(1).color(),
                 days->palette().color(QPalette::Text));
    }

    // All seven option boxes start ticked. Unticking only the keep-stock box and confirming
    // empties the stock table, while goods information and documents stay.
    void untickedStockIsEmptiedOnly()
    {
        Shop shop;
        shop.addGoods("可乐", "瓶");
        shop.addStock("可乐", 5);
        // This document header lets the check below show that documents survive while their box
        // stays ticked.
        shop.exec(shop.main(), "insert into 出入库集 (单据号, 单据类型) values ('XS-1', '销售单')");
        // No parent is given; the window is found afterwards among the top-level widgets.
        OpenInitialisation(shop.session, nullptr);
        TInitSysForm *window = OpenInitialisationWindow();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->windowTitle(), msg::kInitialisationCaption);
        const QList<QCheckBox *> boxes = window->findChildren<QCheckBox *>();
        QCOMPARE(boxes.size(), 7);
        for (QCheckBox *box : boxes)
            QVERIFY(box->isChecked());
        QCOMPARE(window->focusWidget(), boxes.first());

        auto *stock = window->findChild<QCheckBox *>("stock");
        QCOMPARE(stock->text(), "保留库存数据");
        stock->setFocus();
        // Space toggles the focused check box, unticking it.
        QTest::keyClick(stock, Qt::Key_Space);
        // The counts are read right after the click, so the initialisation has finished by the
        // time the click returns.
        QTest::mouseClick(window->findChild<QPushButton *>("confirm"), Qt::LeftButton);
        QCOMPARE(shop.prompter.messages(), QStringList{msg::kInitialised});
        // Stock goes from the one row added above to none, while the goods row and the document
        // row remain.
        QCOMPARE(shop.count(shop.main(), "商品库"), 0);
        QCOMPARE(shop.count(shop.main(), "商品基本信息"), 1);
        QCOMPARE(shop.count(shop.main(), "出入库集"), 1);

        OpenInitialisation(shop.session, nullptr); // the open window, not a second one
        // Getting the same pointer back shows the second call reused the visible window.
        QCOMPARE(OpenInitialisationWindow(), window);
        window->close();
        // Polls until no visible initialisation window is left.
        QTRY_VERIFY(!OpenInitialisationWindow());
    }

    // The settings typed are those read back; the restore lists the backups of the folder
    // and refuses to start without a chosen file.
    void settingsWrittenAndRestoreNeedsAFile()
    {
        Shop shop;
        QTemporaryDir backups;
        // An empty file with this name is enough to be listed, because only its name and a
        // timestamp are shown.
        QFile archive(QDir(backups.path()).filePath("Quoral软件备份_.bak0"));
        QVERIFY(archive.open(QIODevice::WriteOnly));
        archive.close();
        // These are default settings apart from the first folder, which the restore page scans for
        // backups.
        backup::BackupSettings current;
        current.firstFolder = backups.path();
        int closed = 0;
        // The first hook counts calls and returns true. Its count staying at 0 below shows the
        // restore stopped before reaching it; the other two hooks do nothing.
        RestoreHooks hooks{[&closed] {
                               ++closed;
                               return true;
                           },
                           [] {}, [] {}};

        TForm_setbak restore(shop.session, nullptr, current, BackupPage::Restore, hooks);
        restore.show();
        QVERIFY(QTest::qWaitForWindowExposed(&restore));
        auto *list = restore.findChild<QTreeWidget *>("backups");
        QCOMPARE(restore.focusWidget(), list);
        QCOMPARE(list->topLevelItemCount(), 1);
        QCOMPARE(list->topLevelItem(0)->text(0), "Quoral软件备份_.bak0");
        // The second column is a timestamp whose length matches the format noted here.
        QCOMPARE(list->topLevelItem(0)->text(1).size(), 19); // yyyy-MM-dd hh:mm:ss
        QTest::mouseClick(restore.findChild<QPushButton *>("restore"), Qt::LeftButton);
        QCOMPARE(shop.prompter.messages(), QStringList{msg::kChooseBackupFile});
        QCOMPARE(closed, 0);

        // On the settings page the restore tab (index 1) is disabled, and no hooks are given.
        TForm_setbak settings(shop.session, nullptr, current, BackupPage::Settings, {});
        settings.show();
        QVERIFY(QTest::qWaitForWindowExposed(&settings));
        QVERIFY(!settings.findChild<QTabWidget *>("pages")->isTabEnabled(1));
        auto *first = settings.findChild<QLineEdit *>("firstFolder");
        QCOMPARE(settings.focusWidget(), first);
        // A folder that is not there: the chooser opens at what is left of it.
        const QString missing = backups.path() + "/gone/";
        first->selectAll();
        // selectAll makes the typed path replace the field's text rather than append to it.
        QTest::keyClicks(first, missing);
        QTest::keyClick(first, Qt::Key_Tab);
        QCOMPARE(settings.focusWidget()->objectName(), "pickFirst");
        // The step must be registered before Space opens the chooser, because its exec() blocks
        // the test. The label shows the temporary folder: the nonexistent "gone/" is cut back to
        // the part that exists, and Return on the chooser's focused control accepts it.
        WhenShown<TForm_DIR>([&backups](TForm_DIR &chooser) {
            QCOMPARE(chooser.windowTitle(), msg::kChooseFolderCaption);
            QCOMPARE(chooser.findChild<QLabel *>("chosen")->text(), backups.path() + "/");
            QTest::keyClick(chooser.focusWidget(), Qt::Key_Return);
        });
        QTest::keyClick(settings.focusWidget(), Qt::Key_Space);
        // The chosen folder comes back with a trailing slash and focus returns to the field.
        QCOMPARE(first->text(), backups.path() + "/");
        QCOMPARE(settings.focusWidget(), first);
        // Two Tabs reach the second folder field, and two more reach the password, passing the
        // button marked below.
        QTest::keyClick(first, Qt::Key_Tab);
        QTest::keyClick(settings.focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(settings.focusWidget(), "/tmp/b/");
        QTest::keyClick(settings.focusWidget(), Qt::Key_Tab); // <<
        QTest::keyClick(settings.focusWidget(), Qt::Key_Tab);
        QCOMPARE(settings.focusWidget()->objectName(), "password");
        QTest::keyClicks(settings.focusWidget(), "8888");
        // Return in the password field moves focus to the next field rather than closing the
        // dialog.
        QTest::keyClick(settings.focusWidget(), Qt::Key_Return);
        auto *generations = settings.findChild<QLineEdit *>("generations");
        QCOMPARE(settings.focusWidget(), generations);
        QCOMPARE(generations->text(), "5");
        generations->selectAll();
        QTest::keyClick(generations, Qt::Key_Backspace); // not a number: 5
        // Return in the last field accepts the dialog, and the empty entry is saved as 5.
        QTest::keyClick(generations, Qt::Key_Return);
        QCOMPARE(settings.result(), int(QDialog::Accepted));

        // The settings are read back from the session folder with no prompter, and each typed
        // value must return as typed.
        const backup::BackupSettings read =
            backup::ReadBackupSettings(shop.session.folder, nullptr);
        QCOMPARE(read.firstFolder, backups.path() + "/");
        QCOMPARE(read.secondFolder, "/tmp/b/");
        QCOMPARE(read.password, "8888");
        QCOMPARE(read.generations, 5);
    }
};

QTEST_MAIN(TestBackupWindows)
#include "tst_backup.moc"

// The main window driven as an operator uses it, on the offscreen platform.

#include "core/access/permissions.h"
#include "core/db/runner.h"
#include "core/db/upgrade.h"
#include "core/mainwindow/messages.h"
#include "recordingprompter.h"
#include "sessionfixture.h"
#include "testdb.h"
#include "ui/backup/tform_bak.h"
#include "ui/documents/documententry.h"
#include "ui/documents/documententrywindow.h"
#include "ui/mainwindow/tform_syxd.h"
#include "ui/mainwindow/tformmain.h"
#include "whenshown.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace fm;
using namespace fm::db;
using fm::ui::TFormMain;
namespace msg = fm::mainwindow::messages;

namespace {

// Only visible top-level entry windows are counted, so a closed window that hasn't been deleted
// yet doesn't count.
QList<ui::DocumentEntryWindow *> EntryWindows()
{
    QList<ui::DocumentEntryWindow *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<ui::DocumentEntryWindow *>(widget);
            window && window->isVisible())
            windows.append(window);
    return windows;
}

// A fixed clock, so that the sale inserted an hour earlier falls on the same day as the figures
// panel reports.
const QDateTime kNow(QDate(2026, 3, 14), QTime(10, 0));

struct Fixture : test::SessionFixture
{
    // Built only by show(), so a test can first change the session, for example the edition or the
    // seeded rows.
    std::unique_ptr<TFormMain> window;

    // The default company name is set, so the setup wizard isn't offered unless a test passes an
    // empty or placeholder name.
    explicit Fixture(const QString &permissions, const QString &companyName = "食品店")
    {
        session.clock.setBase(kNow);
        session.user.userName = QStringLiteral("张三");
        session.user.rolePermissions = permissions;
        session.company.companyName = companyName;
        session.connections.print = testDb.open(db::Dialect::Sqlite, QStringLiteral("print"));
        db::EnsureTables(*session.connections.print, db::Database::Print);
    }

    void show(bool tillStart = false)
    {
        window = std::make_unique<TFormMain>(session, tillStart);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    // Returns the first action with this caption, or nullptr if there is none. Buttons are looked
    // up separately, because a menu item and a tool button can share a caption, such as 商品销售.
    QAction *menuItem(const QString &caption) const
    {
        for (QAction *action : window->findChildren<QAction *>()) {
            if (action->text() == caption)
                return action;
        }
        return nullptr;
    }

    QToolButton *button(const QString &caption) const
    {
        for (QToolButton *b : window->findChildren<QToolButton *>()) {
            if (b->text() == caption)
                return b;
        }
        return nullptr;
    }

    void addHeldSale(const char *state)
    {
        RunSql(main(), "insert into 临时开单集 (单据状态, 表类) values (:s, '销售单')",
               {{"s", QString::fromUtf8(state)}});
    }
};

// Each character is sent as text with Key_unknown, so Chinese text reaches the field without any
// key code.
void Type(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The single-user close offers the backup first; `close` presses 直接关闭系统, else Esc.
void AnswerCloseChoice(bool close)
{
    // The handler is registered before the click that opens the modal choice. The test answers
    // from inside that dialog.
    test::WhenShown<ui::TForm_bak>([close](ui::TForm_bak &choice) {
        QCOMPARE(choice.windowTitle(), QStringLiteral("请选择"));
        if (!close) {
            QTest::keyClick(&choice, Qt::Key_Escape);
            return;
        }
        // Tab moves focus from the default button to 直接关闭系统, which the test checks by object name
        // before pressing it with Space.
        QTest::keyClick(choice.focusWidget(), Qt::Key_Tab);
        QCOMPARE(choice.focusWidget()->objectName(), QStringLiteral("closeDirectly"));
        QTest::keyClick(choice.focusWidget(), Qt::Key_Space);
    });
}

} // namespace

class TstMainWindowUi : public QObject
{
    Q_OBJECT

private slots:
    void menuFollowsPermissionPageButtonStaysAndGates_data();
    void menuFollowsPermissionPageButtonStaysAndGates();
    void missingWindowsAreDisabledWithTheirName();
    void fitsTheSmallestScreen();
    void homeFiguresOnlyWithBusinessStatistics_data();
    void homeFiguresOnlyWithBusinessStatistics();
    void newUnallocatedDraftStartsTheBlink();
    void allocationDetailsOpenHeldSales();
    void closeKeepsAnUnfinishedDocument();
    void closeAsksOnlyInNetworkMode_data();
    void closeAsksOnlyInNetworkMode();
    void wizardOnShowWithoutCompanyName_data();
    void wizardOnShowWithoutCompanyName();
};

void TstMainWindowUi::menuFollowsPermissionPageButtonStaysAndGates_data()
{
    QTest::addColumn<QString>("permissions");
    QTest::addColumn<bool>("permitted");
    QTest::newRow("permitted") << "%操作员帐户管理%" << true;
    QTest::newRow("forbidden") << "%商品销售%" << false;
}

void TstMainWindowUi::menuFollowsPermissionPageButtonStaysAndGates()
{
    QFETCH(QString, permissions);
    QFETCH(bool, permitted);
    Fixture f(permissions);
    f.show();
    QAction *item = f.menuItem("操作员帐户管理");
    QVERIFY(item);
    QCOMPARE(item->isEnabled(), permitted);

    // Switches the page that holds 操作员管理. That page button is enabled even without the permission,
    // unlike the menu item.
    QTest::mouseClick(f.button("系统维护"), Qt::LeftButton);
    QToolButton *pageButton = f.button("操作员管理");
    QVERIFY(pageButton && pageButton->isVisible());
    QVERIFY(pageButton->isEnabled());
    if (permitted)
        return; // the operator list would open modally
    pageButton->setFocus();
    QTest::keyClick(pageButton, Qt::Key_Space);
    QCOMPARE(f.prompter.messages(), QStringList{msg::NoPermission("操作员帐户管理")});
    QCOMPARE(f.prompter.entries().last().caption, msg::kCaptionNoPermission);
}

void TstMainWindowUi::missingWindowsAreDisabledWithTheirName()
{
    // A pattern that enables every permission-gated item, leaving only windows that don't exist
    // disabled.
    Fixture f("%%%全部权限%");
    f.show();
    QAction *help = f.menuItem("在线帮助");
    QVERIFY(help && !help->isEnabled());
    QCOMPARE(help->toolTip(), QStringLiteral("在线帮助（尚未提供）"));
    QAction *assembly = f.menuItem("商品拆装");
    QVERIFY(assembly && assembly->isEnabled());
    QAction *lowStock = f.menuItem("低库存统计");
    QVERIFY(lowStock && lowStock->isEnabled());
    // The document types open their entry window, one per type.
    QAction *sales = f.menuItem("商品销售");
    QVERIFY(sales && sales->isEnabled());
    sales->trigger();
    sales->trigger();
    // Triggering twice still leaves one visible entry window per document type.
    QCOMPARE(EntryWindows().size(), 1);
    QCOMPARE(EntryWindows().first()->windowTitle(), QStringLiteral("单据录入"));
    EntryWindows().first()->close();
    QToolButton *quick = f.button("商品销售");
    QVERIFY(quick && quick->isEnabled());
    // Help addresses are empty by default.
    QVERIFY(!f.menuItem("在线帮助")->isEnabled());
    QVERIFY(f.menuItem("打印格式设计")->isEnabled());
    QVERIFY(f.menuItem("数据还原") && f.menuItem("数据还原")->isEnabled());
    QVERIFY(f.button(msg::kSupport) && !f.button(msg::kSupport)->isEnabled());
}

// 1366 x 768 less a task bar and the window frame.
void TstMainWindowUi::fitsTheSmallestScreen()
{
    Fixture f("%%%全部权限%");
    f.show();
    // The layout must fit within 1366 by 700; on failure the message prints the actual minimum
    // size.
    const QSize needed = f.window->minimumSizeHint();
    QVERIFY2(needed.width() <= 1366 && needed.height() <= 700,
             qPrintable(QStringLiteral("%1x%2").arg(needed.width()).arg(needed.height())));
}

void TstMainWindowUi::homeFiguresOnlyWithBusinessStatistics_data()
{
    QTest::addColumn<QString>("permissions");
    QTest::addColumn<bool>("shown");
    QTest::newRow("with 营业统计") << "%营业统计%" << true;
    QTest::newRow("without") << "%商品销售统计%" << false;
}

void TstMainWindowUi::homeFiguresOnlyWithBusinessStatistics()
{
    QFETCH(QString, permissions);
    QFETCH(bool, shown);
    Fixture f(permissions);
    // One sale of 12.5 with no discount is expected to give a count of 1 and a total of 12.5 on
    // the panel.
    RunSql(f.main(),
           "insert into 出入库集 (单据类型, 应结金额, 优惠金额, 操作时间) "
           "values ('销售单', 12.5, 0, :t)",
           {{"t", kNow.addSecs(-3600)}});
    f.show();
    auto *panel = f.window->findChild<QGroupBox *>("figuresPanel");
    QVERIFY(panel);
    QCOMPARE(panel->isVisible(), shown);
    if (!shown)
        return;
    QStringList texts;
    for (QLabel *label : panel->findChildren<QLabel *>())
        texts.append(label->text());
    QVERIFY(texts.contains(QStringLiteral("销售单数量：1 单")));
    QVERIFY(texts.contains(QStringLiteral("销售总金额：12.5 元")));
    QVERIFY(texts.contains(QStringLiteral("2026-03-14")));
}

void TstMainWindowUi::newUnallocatedDraftStartsTheBlink()
{
    Fixture f("%%");
    f.addHeldSale("未配货");
    f.show();
    auto *notice = f.window->findChild<QToolButton *>("newOrderNotice");
    auto *blink = f.window->findChild<QTimer *>("blinkTimer");
    auto *unallocated = f.window->findChild<QLabel *>("unallocatedLabel");
    QVERIFY(notice && blink && unallocated);
    QCOMPARE(unallocated->text(), msg::UnallocatedCount(1));
    // A count that is already present when the window is shown doesn't blink. An allocated draft
    // leaves the blink off, and only a rise in the unallocated count, here from 1 to 2, starts it.
    QVERIFY(!blink->isActive());

    f.addHeldSale("已配货");
    f.window->countAllocations();
    QVERIFY(!blink->isActive());

    f.addHeldSale("未配货");
    f.window->countAllocations();
    QCOMPARE(unallocated->text(), msg::UnallocatedCount(2));
    QVERIFY(blink->isActive());
    // The notice appears under the blink timer, so the check polls for up to two seconds.
    QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), 2000);

    // Without 商品销售 the click only stops the notice.
    QTest::mouseClick(notice, Qt::LeftButton);
    QVERIFY(!blink->isActive());
    QVERIFY(!notice->isVisible());
    QVERIFY(f.prompter.messages().isEmpty());

    RunSql(f.main(), "delete from 临时开单集 where 单据状态 = '未配货'");
    f.window->countAllocations();
    // With the count back at zero the blink stays off.
    QVERIFY(!blink->isActive());
}

void TstMainWindowUi::closeAsksOnlyInNetworkMode_data()
{
    QTest::addColumn<bool>("network");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("closed");
    // Single-user mode answers through the backup choice window and network mode through the
    // prompter's question. Only Yes or 直接关闭系统 close the window and emit closed once.
    QTest::newRow("single-user, 直接关闭系统") << false << true << true;
    QTest::newRow("single-user, cancelled") << false << false << false;
    QTest::newRow("network, No") << true << false << false;
    QTest::newRow("network, Yes") << true << true << true;
}

void TstMainWindowUi::closeAsksOnlyInNetworkMode()
{
    QFETCH(bool, network);
    QFETCH(bool, answer);
    QFETCH(bool, closed);
    Fixture f("%%");
    if (network)
        f.session.edition.database = QStringLiteral("网络版");
    f.show();
    QSignalSpy spy(f.window.get(), &TFormMain::closed);
    if (network)
        f.prompter.answerAsk(answer);
    else
        AnswerCloseChoice(answer);
    QTest::mouseClick(f.button(msg::kCloseSystem), Qt::LeftButton);
    QCOMPARE(spy.count(), closed ? 1 : 0);
    QCOMPARE(f.window->isVisible(), !closed);
    // The single-user choice is its own dialog, so the prompter records nothing. The window is
    // enabled again after either outcome.
    QCOMPARE(f.prompter.messages(), network ? QStringList{msg::kCloseQuestion} : QStringList());
    if (network)
        QCOMPARE(f.prompter.entries().last().caption, msg::kCaptionChoose);
    QVERIFY(f.window->isEnabled());
}

// Closing the program with an unfinished document: the document's own question comes
// first, and keeping the document keeps the whole program open.
void TstMainWindowUi::closeKeepsAnUnfinishedDocument()
{
    Fixture f("%%");
    f.show();
    ui::DocumentEntryWindow *entry = ui::OpenDocumentEntry(f.session, f.window.get(), "销售单");
    QVERIFY(entry);
    DocumentLine bread;
    bread.name = QStringLiteral("面包");
    bread.quantity = 2;
    bread.price = 3;
    // One line makes the document unfinished, so closing the program asks the document's own
    // question first.
    entry->document().addLines({bread});
    QSignalSpy spy(f.window.get(), &TFormMain::closed);

    f.prompter.answerAsk(false); // keep the document
    AnswerCloseChoice(true);
    QTest::mouseClick(f.button(msg::kCloseSystem), Qt::LeftButton);
    QCOMPARE(spy.count(), 0);
    QVERIFY(f.window->isVisible());
    QCOMPARE(EntryWindows().size(), 1);
    // Refusing to let the document go stops the whole close, and the question isn't repeated.
    QCOMPARE(f.prompter.messages().size(), 1); // asked once, not again and again

    f.prompter.answerAsk(true); // now let it go: kept as the working copy
    AnswerCloseChoice(true);
    QTest::mouseClick(f.button(msg::kCloseSystem), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    // Entry windows disappear after the close returns, so the count is polled.
    QTRY_COMPARE(EntryWindows().size(), 0);
}

void TstMainWindowUi::wizardOnShowWithoutCompanyName_data()
{
    QTest::addColumn<QString>("companyName");
    QTest::addColumn<bool>("tillStart");
    QTest::addColumn<bool>("offered");
    QTest::newRow("empty name") << QString() << false << true;
    QTest::newRow("placeholder name") << msg::kCompanyNamePlaceholder1 << false << true;
    QTest::newRow("started for the till") << QString() << true << false;
    QTest::newRow("name set") << "食品店" << false << false;
}

void TstMainWindowUi::wizardOnShowWithoutCompanyName()
{
    QFETCH(QString, companyName);
    QFETCH(bool, tillStart);
    QFETCH(bool, offered);
    Fixture f("%%", companyName);
    f.show(tillStart);
    // The wizard appears only after the window has shown, so the test waits briefly before looking
    // for it.
    QTest::qWait(50);
    auto *wizard = f.window->findChild<ui::TForm_syxd *>();
    QCOMPARE(wizard != nullptr && wizard->isVisible(), offered);
    if (!offered)
        return;
    auto *name = wizard->findChild<QLineEdit *>("companyName");
    name->setFocus();
    // Selecting all makes the typed name replace the placeholder. Return saves the name to 系统设置
    // and to the session, and the wizard is deleted.
    name->selectAll();
    Type(name, QStringLiteral("好运食品店"));
    QTest::keyClick(name, Qt::Key_Return);
    QTRY_VERIFY(f.window->findChild<ui::TForm_syxd *>() == nullptr);
    SqlRun run = RunSql(f.main(), "select 公司名称 from 系统设置");
    QVERIFY(run.next());
    QCOMPARE(run.query()->value(0).toString(), QStringLiteral("好运食品店"));
    QCOMPARE(f.session.company.companyName, QStringLiteral("好运食品店"));
}

QTEST_MAIN(TstMainWindowUi)
// "查看详情" opens the sales document entry and, once it has settled, its held-document list.
void TstMainWindowUi::allocationDetailsOpenHeldSales()
{
    // 商品销售 is needed so that 查看详情 opens the sales entry window rather than only being refused.
    Fixture f("%商品销售%");
    f.show();
    QPushButton *details = nullptr;
    for (QPushButton *button : f.window->findChildren<QPushButton *>())
        if (button->text() == msg::kAllocationDetails)
            details = button;
    QVERIFY(details);
    QString chooser;
    // The held-document list opens modally once the entry window has settled. The timer polls
    // every 20 ms for the active modal dialog, records its title and rejects it, so the test isn't
    // blocked.
    QTimer watch;
    connect(&watch, &QTimer::timeout, [&chooser] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            chooser = dialog->windowTitle();
            dialog->reject();
        }
    });
    watch.start(20);
    QTest::mouseClick(details, Qt::LeftButton);
    QCOMPARE(EntryWindows().size(), 1);
    // The list may take a while to open, so the test waits up to five seconds for a dialog titled
    // 取单.
    QTRY_COMPARE_WITH_TIMEOUT(chooser, QStringLiteral("取单"), 5000);
    EntryWindows().first()->close();
}

#include "tst_mainwindow.moc"

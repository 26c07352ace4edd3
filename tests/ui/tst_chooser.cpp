/*
 * Exercises the find-and-choose window over a session seeded with three customers. Each test
 * builds a TForm_find, gives it columns and a typed list source, shows it, drives it by keys or
 * buttons, then checks the grid's record count and the result. The recording prompter stands in
 * for dialogs: an answer is queued before the key that asks for it, and the question's text and
 * caption are read back afterwards. In list mode the window adds and saves rows itself and Return
 * no longer chooses.
 */
#include "core/db/runner.h"
#include "core/db/upgrade.h"
#include "core/documents/messages.h"
#include "core/startup/session.h"
#include "recordingprompter.h"
#include "sessionfixture.h"
#include "testdb.h"
#include "ui/common/datagrid.h"
#include "ui/documents/tform_find.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace fm;
using namespace fm::db;
using fm::ui::TForm_find;
namespace msg = fm::documents::messages;

namespace {

struct Fixture : test::SessionFixture
{
    Fixture()
    {
        // All three customers get a balance of 7.5 and differ in phone and member number.
        const QList<QStringList> customers = {{"张三", "13800001111", "A001"},
                                              {"李四", "13900002222", "A002"},
                                              {"王五", "021", "B7"}};
        for (const QStringList &c : customers)
            RunSql(main(),
                   "insert into 对象管理 (对象类型, 名称, 电话, 会员号, 结余) "
                   "values ('顾客', :n, :p, :m, 7.5)",
                   {{"n", c[0]}, {"p", c[1]}, {"m", c[2]}});
    }
    // Titles the window for choosing a customer, shows one name column over the customer rows of
    // the object table, and waits until the window is exposed.
    void openChooser(TForm_find &window)
    {
        window.setWindowTitle(msg::kChooseCustomer);
        GridColumn name;
        name.field = "名称";
        name.title = "名称";
        window.setColumns({name});
        window.setSource(TypedListSource(session, ListTable::Objects, "顾客"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
};

} // namespace

class TestChooserWindow : public QObject
{
    Q_OBJECT

private slots:
    void findThenEnterChooses()
    {
        Fixture f;
        TForm_find window(f.session);
        f.openChooser(window);
        QCOMPARE(window.grid()->recordCount(), 3);
        QVERIFY(!window.findChild<QPushButton *>("memberCard")->isHidden());

        // The answer is queued before F3 asks for it. "0002" occurs only in the second customer's
        // phone and member number, so one row remains.
        f.prompter.answerInput(QString("0002"));
        QTest::keyClick(window.grid(), Qt::Key_F3);
        QCOMPARE(f.prompter.entries().last().text, msg::kFindMember);
        QCOMPARE(f.prompter.entries().last().caption, msg::kQuery);
        QCOMPARE(window.grid()->recordCount(), 1);

        f.prompter.answerInput(QString()); // an empty answer keeps the rows
        QTest::keyClick(window.grid(), Qt::Key_F3);
        QCOMPARE(window.grid()->recordCount(), 1);

        // Return on the only remaining row chooses it and closes the window.
        QTest::keyClick(window.grid(), Qt::Key_Return);
        QVERIFY(!window.isVisible());
        QCOMPARE(window.result().name, std::optional<QString>("李四"));
        QCOMPARE(window.result().phone, std::optional<QString>("13900002222"));
        // The stored 7.5 comes back formatted with two decimals.
        QCOMPARE(window.result().balance, std::optional<QString>("7.50"));
    }

    void escapeReturnsEmptyName()
    {
        Fixture f;
        TForm_find window(f.session);
        f.openChooser(window);
        QTest::keyClick(window.grid(), Qt::Key_Escape);
        QVERIFY(!window.isVisible());
        // Escape yields an empty name rather than no name, which keeps it apart from list mode,
        // where nothing is chosen.
        QCOMPARE(window.result().name, std::optional<QString>(QString()));
    }

    void listModeAddsRowAndEnterChoosesNothing()
    {
        Fixture f;
        TForm_find window(f.session);
        window.setWindowTitle("颜色编码设置");
        // The first two positional fields are the field name and the column title.
        GridColumn colour{"名称", "颜色", true, 100};
        GridColumn code{"内容", "编码(一般为2位数)", true, 150};
        window.setColumns({colour, code});
        window.setListMode(ListTable::CommonObjects, "颜色编码");
        window.setSource(TypedListSource(f.session, ListTable::CommonObjects, "颜色编码"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        window.findChild<QPushButton *>("add")->click();
        // Each editor is named edit_ followed by its field name.
        window.findChild<QLineEdit *>("edit_名称")->setText("红");
        window.findChild<QLineEdit *>("edit_内容")->setText("01");
        window.findChild<QPushButton *>("save")->click();
        QCOMPARE(window.grid()->recordCount(), 1);
        QCOMPARE(window.grid()->currentValue("内容"), QVariant("01"));

        // In list mode Return leaves the window open and sets no result.
        QTest::keyClick(window.grid(), Qt::Key_Return);
        QVERIFY(window.isVisible());
        QVERIFY(!window.result().name);
    }
};

QTEST_MAIN(TestChooserWindow)
#include "tst_chooser.moc"

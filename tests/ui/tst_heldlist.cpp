/*
 * Checks the 取单 window that lists held documents of one type. The fixture seeds three held sales,
 * two made by the current operator and one by another. The first test filters the sales list by
 * status, deletes one document with F4, then chooses another with Enter. The second test opens a
 * purchase list, whose status filter stays hidden. It also shows that the purchase list is empty
 * and that nothing is chosen.
 */
#include "core/db/runner.h"
#include "core/db/upgrade.h"
#include "core/documents/messages.h"
#include "sessionfixture.h"
#include "ui/common/datagrid.h"
#include "ui/documents/tform_db_qudang.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QTest>

using namespace fm;
using namespace fm::db;
using fm::ui::TForm_DB_QuDang;
namespace msg = fm::documents::messages;

namespace {

struct Fixture : test::SessionFixture
{
    Fixture()
    {
        // The print database is a separate SQLite database with its own tables, created before any
        // window is built on this session.
        session.connections.print = testDb.open(Dialect::Sqlite, "print");
        EnsureTables(*session.connections.print, Database::Print);
        // Held documents are matched to the operator through 制单人, so two of the three seeded below
        // (XS-1 and XS-2) belong to this user.
        session.user.userName = "张三";
        // Two held sales of this operator, one of another.
        for (const auto &[number, status, preparer] :
             {std::tuple{"XS-1", "未配货", "张三"}, std::tuple{"XS-2", "已配货", "张三"},
              std::tuple{"XS-3", "未配货", "李四"}}) {
            // Each held document needs a header row in 临时开单集 and a line in 临时数据表; both are keyed
            // by 表类 and 单号.
            RunSql(main(),
                   "insert into 临时开单集 (表类, 单号, 单据状态, 制单人) values ('销售单', :n, "
                   ":s, :p)",
                   {{"n", number}, {"s", status}, {"p", preparer}});
            RunSql(main(),
                   "insert into 临时数据表 (表类, 单号, 名称) values ('销售单', :n, '苹果')",
                   {{"n", number}});
        }
    }
    // Counts every header row, whoever made it. It returns -1 when the query yields no row, so a
    // failed query can't pass for a count.
    int held()
    {
        SqlRun run = RunSql(main(), "select count(*) from 临时开单集");
        return run.next() ? run.query()->value(0).toInt() : -1;
    }
};

} // namespace

class TestHeldList : public QObject
{
    Q_OBJECT

private slots:
    void filtersChoosesAndDeletes()
    {
        Fixture shop;
        TForm_DB_QuDang window(shop.session, "销售单");
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), "取单");
        QCOMPARE(window.grid()->recordCount(), 2); // not 李四's

        // Narrowing to 已配货 leaves XS-2.
        window.findChildren<QRadioButton *>().at(2)->click();
        QCOMPARE(window.grid()->recordCount(), 1);
        QCOMPARE(window.grid()->value(0, "单号").toString(), "XS-2");
        window.findChildren<QRadioButton *>().at(0)->click();

        // F4 with No keeps it; with Yes deletes the held rows.
        window.grid()->setCurrentRecord(0);
        const QString first = window.grid()->currentValue("单号").toString();
        // The prompter's answer is set before the key press, because the confirmation is asked
        // during the key handling.
        shop.prompter.answerAsk(false);
        QTest::keyClick(&window, Qt::Key_F4);
        // All three headers remain, including 李四's, and exactly one confirmation was asked.
        QCOMPARE(shop.held(), 3);
        QCOMPARE(shop.prompter.messages(), QStringList{msg::kConfirmDeleteRecord});
        shop.prompter.answerAsk(true);
        QTest::keyClick(&window, Qt::Key_F4);
        // Three becomes two: only the current document's held rows were removed, and the grid
        // drops from two rows to one.
        QCOMPARE(shop.held(), 2);
        QCOMPARE(window.grid()->recordCount(), 1);

        // Enter chooses the current one.
        window.grid()->setCurrentRecord(0);
        const QString remaining = window.grid()->currentValue("单号").toString();
        QVERIFY(remaining != first);
        QTest::keyClick(&window, Qt::Key_Return);
        QCOMPARE(window.chosenNumber(), remaining);
        QCOMPARE(window.result(), int(QDialog::Accepted));
    }

    void otherTypesHaveNoStatusFilter()
    {
        Fixture shop;
        // With this permission the list may show other operators' documents, yet the purchase list
        // still has no rows, since only sales were seeded.
        shop.session.user.rolePermissions = "%显示其他操作员单据%";
        TForm_DB_QuDang window(shop.session, "采购单");
        // The window is never shown, so visibility is checked relative to the window rather than
        // on screen.
        QVERIFY(!window.findChildren<QRadioButton *>().first()->isVisibleTo(&window));
        QCOMPARE(window.grid()->recordCount(), 0);
        QCOMPARE(window.chosenNumber(), QString());
    }
};

QTEST_MAIN(TestHeldList)
#include "tst_heldlist.moc"

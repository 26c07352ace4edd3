/*
 * Drives the sales record query window TForm_DB_CX on a SQLite posting fixture: number search,
 * voiding, deleting history, and the checks on printing and repayment. Shop seeds stock and two
 * customers and posts cash sales. OpenSalesQuery opens the window and finds it among the top-level
 * widgets. DistinctEnd builds search text that matches one document only, and Numbers reads the
 * listed document numbers. The tests hold the window only as a raw pointer, so each deletes it
 * through a scope guard that runs even when a check fails.
 */
#include "core/documents/messages.h"
#include "postingfixture.h"
#include "ui/common/datagrid.h"
#include "ui/documents/tform_db_cx.h"
#include "ui/documents/tform_fdate.h"
#include "whenshown.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

using namespace fm;
using namespace fm::ui;
namespace msg = fm::documents::messages;

using fm::test::WhenShown;

namespace {

// A shop whose operator sees every customer area, with ten bottles of 可乐 and two customers.
struct Shop : test::PostingFixture
{
    Shop()
        : PostingFixture(db::Dialect::Sqlite)
    {
        // 全部 lets the operator see both customers' documents.
        session.user.areas = "全部";
        addGoods("可乐", "瓶", 2);
        // Ten bottles, so later stock figures can be traced from 10.
        addStock("可乐", 10);
        addCounterpart("顾客", "甲");
        addCounterpart("顾客", "乙");
    }

    // A sale paid in full in cash; its number.
    QString sell(const QString &customer, double bottles)
    {
        Settlement settlement;
        settlement.paid = bottles * 3;
        settlement.paymentMethod = "现金";
        if (!post("销售单", {Line("可乐", bottles, 3, "瓶")}, customer, settlement))
            return {};
        return lastNumber;
    }
};

// Types text character by character, Chinese included (keyClicks takes ASCII only).
void Type(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Returns the first TForm_DB_CX among the top-level widgets, or nullptr. This relies on no other
// such window being open.
TForm_DB_CX *OpenSalesQuery(Shop &shop)
{
    OpenRecordQuery(shop.session, nullptr, "销售单");
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<TForm_DB_CX *>(widget))
            return window;
    return nullptr;
}

// The shortest end of `number` that `other` does not contain.
QString DistinctEnd(const QString &number, const QString &other)
{
    for (int length = 1; length <= number.size(); ++length)
        if (!other.contains(number.right(length)))
            return number.right(length);
    return number;
}

// Reads 单据号 from each record in grid order.
QStringList Numbers(const DataGrid *grid)
{
    QStringList numbers;
    for (int row = 0; row < grid->recordCount(); ++row)
        numbers.append(grid->value(row, "单据号").toString());
    return numbers;
}

} // namespace

class TestRecordQuery : public QObject
{
    Q_OBJECT

private slots:
    void numberFindsTheDocumentAndVoidingReturnsItsStock()
    {
        Shop shop;
        const QString first = shop.sell("甲", 2);
        const QString second = shop.sell("乙", 3);
        QVERIFY(!first.isEmpty() && !second.isEmpty());
        // 10 − 2 − 3 = 5 bottles remain after both sales.
        QCOMPARE(shop.stock("可乐"), 5.0);

        TForm_DB_CX *window = OpenSalesQuery(shop);
        QVERIFY(window);
        auto closeWindow = qScopeGuard([window] { delete window; });
        QVERIFY(window->isMaximized());
        QCOMPARE(window->headerGrid()->recordCount(), 0); // nothing is read before 查询
        auto *number = window->findChild<QLineEdit *>("number");
        auto *customer = window->findChild<QLineEdit *>("counterpart");
        QCOMPARE(window->focusWidget(), number);
        QVERIFY(customer->isVisible());

        // A number searches on its own: the other filters step aside while it is typed.
        Type(number, DistinctEnd(first, second));
        QVERIFY(!customer->isVisible());
        QVERIFY(!window->findChild<QWidget *>("from")->isVisible());
        QTest::keyClick(number, Qt::Key_Return);
        QCOMPARE(Numbers(window->headerGrid()), QStringList{first});
        // The only match becomes current, and its single line loads into the line grid.
        QCOMPARE(window->headerGrid()->currentRecord(), 0);
        QCOMPARE(window->lineGrid()->recordCount(), 1);
        QCOMPARE(window->lineGrid()->value(0, "名称").toString(), "可乐");

        // Voiding needs the grant, and the confirmation is answered Yes before the click.
        shop.grant("允许作废单据");
        shop.prompter.answerAsk(true);
        QTest::mouseClick(window->findChild<QPushButton *>("void"), Qt::LeftButton);
        QCOMPARE(shop.prompter.messages(), QStringList{msg::ConfirmVoid(first)});
        // Voiding the first sale returns its 2 bottles: 5 + 2 = 7.
        QCOMPARE(shop.stock("可乐"), 7.0);
        QCOMPARE(window->headerGrid()->recordCount(), 0);
        QCOMPARE(window->lineGrid()->recordCount(), 0);

        // Without a number the period and the other filters are back and list the rest.
        number->selectAll();
        QTest::keyClick(number, Qt::Key_Backspace);
        QVERIFY(customer->isVisible());
        QTest::mouseClick(window->findChild<QPushButton *>("query"), Qt::LeftButton);
        QCOMPARE(Numbers(window->headerGrid()), QStringList{second});
    }

    void historyDateMustBeADayAndIsConfirmed()
    {
        Shop shop;
        shop.grant("允许删除历史单据");
        // The sale is dated one day before the fixture clock's today, so it counts as history.
        QVERIFY(!shop.sell("甲", 1).isEmpty()); // dated the day before the clock's today
        TForm_DB_CX *window = OpenSalesQuery(shop);
        QVERIFY(window);
        auto closeWindow = qScopeGuard([window] { delete window; });
        QTest::mouseClick(window->findChild<QPushButton *>("query"), Qt::LeftButton);
        QCOMPARE(window->headerGrid()->recordCount(), 1);

        // The handler is registered before the click that opens the dialog and runs its checks
        // once the dialog is shown.
        WhenShown<TForm_fDATE>([&shop, window](TForm_fDATE &dialog) {
            QCOMPARE(dialog.windowTitle(), msg::kDeleteHistory);
            QCOMPARE(dialog.parentWidget(), window);
            auto *date = dialog.findChild<QLineEdit *>("date");
            QCOMPARE(dialog.focusWidget(), date);
            date->selectAll();
            // Month 13, day 40 is not a calendar day, so the dialog reports kEnterValidDate and
            // stays open.
            Type(date, "20261340");
            QTest::keyClick(date, Qt::Key_Return);
            QCOMPARE(shop.prompter.messages(), QStringList{msg::kEnterValidDate});
            QVERIFY(dialog.isVisible());

            date->selectAll();
            // A real day is accepted, and the question then shows it as 2026-12-13.
            Type(date, "20261213");
            shop.prompter.answerAsk(true);
            QTest::keyClick(date, Qt::Key_Return);
            QVERIFY(!dialog.isVisible());
        });
        QTest::mouseClick(window->findChild<QPushButton *>("deleteHistory"), Qt::LeftButton);
        QCOMPARE(shop.prompter.messages(),
                 QStringList({msg::kEnterValidDate, msg::ConfirmDeleteHistory("2026-12-13")}));
        // Deleting history removes the document from both the table and the grid.
        QCOMPARE(shop.count(shop.main(), "出入库集"), 0);
        QCOMPARE(window->headerGrid()->recordCount(), 0);
        QCOMPARE(shop.stock("可乐"), 9.0); // the stock the deleted sale took stays taken
    }

    void printingAndRepaymentNeedWhatTheyWorkOn()
    {
        Shop shop;
        QVERIFY(!shop.sell("甲", 1).isEmpty());
        TForm_DB_CX *window = OpenSalesQuery(shop);
        QVERIFY(window);
        auto closeWindow = qScopeGuard([window] { delete window; });
        // Printing before any query is refused with kQueryBeforePrinting.
        window->findChild<QAction *>("printPreview")->trigger();
        QCOMPARE(shop.prompter.messages(), QStringList{msg::kQueryBeforePrinting});

        shop.prompter.clear();
        QTest::mouseClick(window->findChild<QPushButton *>("query"), Qt::LeftButton);
        QCOMPARE(window->headerGrid()->recordCount(), 1);
        QTest::mouseClick(window->findChild<QPushButton *>("repay"), Qt::LeftButton);
        // The listed sale was paid in full, so repayment finds no debt and says so under the kHint
        // caption.
        QCOMPARE(shop.prompter.messages(), QStringList{msg::kNoDebt});
        QCOMPARE(shop.prompter.entries().last().caption, msg::kHint);
    }
};

QTEST_MAIN(TestRecordQuery)
#include "tst_recordquery.moc"

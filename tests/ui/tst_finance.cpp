/*
 * Drives two finance windows with key and mouse events. First it books a payment through the
 * TForm_CRzhang dialog that OpenAccountEntry opens, and checks the result in the TForm_huankuan
 * ledger. Then it tries a daily-expense entry in TForm_IN_SZ without a summary. The Shop fixture
 * on SQLite provides customer 张三 and payment method 现金, so typed text can match the dialog's
 * boxes. The dialog is driven inside the lambda given to WhenShown, and OpenAccountEntry's
 * returned balance is read afterwards.
 */
#include "core/finance/accounts.h"
#include "core/finance/messages.h"
#include "postingfixture.h"
#include "ui/common/datagrid.h"
#include "ui/finance/tform_crzhang.h"
#include "ui/finance/tform_huankuan.h"
#include "ui/finance/tform_in_sz.h"
#include "whenshown.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

using namespace fm;
using namespace fm::ui;
namespace msg = fm::finance::messages;

using fm::test::WhenShown;

namespace {

// A shop with the customer 张三 owing nothing and the payment method 现金.
struct Shop : test::PostingFixture
{
    Shop()
        : PostingFixture(db::Dialect::Sqlite)
    {
        addCounterpart("顾客", "张三");
        exec(main(), "insert into 常用对象 (对象类型, 名称) values ('付款方式', '现金')");
    }
};

// Types text character by character, Chinese included (keyClicks takes ASCII only).
void Type(QWidget *widget, const QString &text)
{
    // Key_unknown with the character as text makes each widget take only the text, one character
    // per event.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

class TestFinance : public QObject
{
    Q_OBJECT

private slots:
    void paymentTypedByKeysShowsInTheLedger()
    {
        Shop shop;
        AccountEntryRequest request;
        request.counterpartKind = "顾客";
        request.counterpart = "张三";
        request.kinds = finance::LedgerWindowKinds("顾客");
        request.title = msg::kAddLedgerEntryTitle;
        WhenShown<TForm_CRzhang>([](TForm_CRzhang &dialog) {
            QCOMPARE(dialog.findChild<QLabel *>("Label7")->text(), "张三");
            auto *kind = dialog.findChild<QComboBox *>("kind");
            // The dialog opens with focus on the entry kind, and Tab moves on to the payment
            // method.
            QCOMPARE(dialog.focusWidget(), kind);
            Type(kind, "收顾客货款");
            QCOMPARE(kind->currentText(), "收顾客货款");
            QTest::keyClick(kind, Qt::Key_Tab);
            auto *method = dialog.findChild<QComboBox *>("method");
            QCOMPARE(dialog.focusWidget(), method);
            Type(method, "现金");
            QTest::keyClick(method, Qt::Key_Tab);
            // A payment is never negative; only the balance adjustment takes a minus sign.
            auto *amount = dialog.findChild<QLineEdit *>("amount");
            QTest::keyClicks(amount, "-100");
            QCOMPARE(amount->text(), "100");
            // Return in the amount moves to the remark, and Return in the remark books the entry.
            QTest::keyClick(amount, Qt::Key_Return);
            QCOMPARE(dialog.focusWidget(), dialog.findChild<QLineEdit *>("remark"));
            QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
        });
        const std::optional<double> balance = OpenAccountEntry(shop.session, nullptr, request);
        // Receiving 100 from the customer shows as a balance of -100.
        QCOMPARE(balance, std::optional<double>(-100));
        QCOMPARE(shop.prompter.messages(), QStringList{msg::kBooked});

        TForm_huankuan ledger(shop.session, "顾客", "张三");
        ledger.show();
        QCOMPARE(ledger.windowTitle(), msg::kLedgerCaption);
        QCOMPARE(ledger.grid()->recordCount(), 1);
        // The ledger holds one row with the booked kind and the signed amount.
        QCOMPARE(ledger.grid()->value(0, "金额").toDouble(), -100.0);
        QCOMPARE(ledger.grid()->value(0, "类型").toString(), "收顾客货款");
        QCOMPARE(ledger.findChild<QLabel *>("balance")->text(), "应付总额：-100");
    }

    void dailyEntryWithoutSummaryStaysOpen()
    {
        Shop shop;
        TForm_IN_SZ window(shop.session, "日常支出");
        window.show();
        QCOMPARE(window.windowTitle(), msg::kExpenseCaption);
        QCOMPARE(window.findChild<QLabel *>("Label5")->text(), msg::kExpenseTitle);
        QTest::keyClicks(window.findChild<QLineEdit *>("amount"), "12");
        QTest::mouseClick(window.findChild<QPushButton *>("confirm"), Qt::LeftButton);
        // Without a summary the entry is refused. The window stays open with its typed amount,
        // focus returns to Edit1, and no row is written.
        QCOMPARE(shop.prompter.messages(), QStringList{msg::kEnterSummary});
        QVERIFY(window.isVisible());
        QVERIFY(!window.saved());
        QCOMPARE(window.focusWidget(), window.findChild<QLineEdit *>("Edit1"));
        QCOMPARE(window.findChild<QLineEdit *>("amount")->text(), "12");
        QCOMPARE(shop.count(shop.main(), "日常收支"), 0);
    }
};

QTEST_MAIN(TestFinance)
#include "tst_finance.moc"

/*
 * Drives the document entry windows by keys and clicks against an SQLite shop that holds 10 apples
 * and the customer 老王. The tests then check what was posted to 出入库集 and 出入库表 and how much stays in
 * stock. Modal dialogs, such as the customer chooser and the settlement dialog TForm_END_db, are
 * handled through WhenShown, which must be set up before the key that opens them. Tests cover the
 * document window TForm_DanJu, the sales entry window TForm_DB_InPut, the settlement keys and
 * amounts, the stored line grid layout, and the rule that one working copy has only one open
 * window.
 */
#include "core/db/upgrade.h"
#include "core/documents/doctypes.h"
#include "core/documents/messages.h"
#include "core/documents/settlementform.h"
#include "postingfixture.h"
#include "ui/common/datagrid.h"
#include "ui/documents/documententry.h"
#include "ui/documents/goodsentryrow.h"
#include "ui/documents/linegrid.h"
#include "ui/documents/tform_danju.h"
#include "ui/documents/tform_db_input.h"
#include "ui/documents/tform_end_db.h"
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
namespace msg = fm::documents::messages;

using fm::test::WhenShown;

namespace {

// A shop with apples (code 1001, 10 in stock at 主仓库) and a known customer.
struct Shop : test::PostingFixture
{
    Shop()
        : PostingFixture(db::Dialect::Sqlite)
    {
        // Apples get the code 1001 and the short code PG, which the tests type, and a list price
        // of 10, which the price box offers.
        addGoods("苹果", "斤", 3);
        exec(main(),
             "update 商品基本信息 set 编码 = '1001', 销售价 = 10, 简码 = 'PG' where 名称 = '苹果'");
        // With 10 in stock, a quantity of 50 raises the stock question, while 3 and 4 go through.
        addStock("苹果", 10);
        exec(main(), "insert into 常用对象 (对象类型, 名称) values ('仓库', '主仓库')");
        exec(main(),
             "insert into 对象管理 (对象类型, 名称, 结余, 积分) values ('顾客', '老王', 0, 0)");
        // The sale test types 12.5 over the list price of 10 and expects that price to be posted.
        grant("销售时允许修改售价");
        session.user.areas = "全部";
    }

    // Reads one column of the posted rows; each test posts a single document before calling it.
    QVariant posted(const QString &column, const QString &table = "出入库集")
    {
        return scalar(main(), "select " + column + " from " + table);
    }
};

void WhenSettling(std::function<void(TForm_END_db &)> drive)
{
    WhenShown<TForm_END_db>(std::move(drive));
}

// Types the amount into the paid field and confirms it with Enter, as the operator would.
void PayByKeys(TForm_END_db &dialog, const QString &paid)
{
    auto *field = dialog.findChild<QLineEdit *>("paid");
    QTest::keyClicks(field, paid);
    QTest::keyClick(field, Qt::Key_Return);
}

} // namespace

class TestDocumentEntry : public QObject
{
    Q_OBJECT

private slots:
    void saleEnteredByKeysIsPosted()
    {
        Shop shop;
        TForm_DanJu window(shop.session, *FindDocumentType("销售单"));
        window.show();
        QCOMPARE(window.windowTitle(), msg::kEntryWindowCaption);
        QCOMPARE(window.findChild<QLabel *>("title")->text(), "商 品 销 售 单");
        QVERIFY(window.findChild<QWidget *>("deliveryPanel")->isVisibleTo(&window));
        QVERIFY(window.minimumSizeHint().width() <= 1366);
        QVERIFY(window.minimumSizeHint().height() <= 700);
        // A click on the number edits it; Enter keeps a number nobody uses.
        QTest::mouseClick(window.findChild<QPushButton *>("number"), Qt::LeftButton);
        auto *numberEditor = window.findChild<QLineEdit *>("numberEditor");
        // selectAll makes the typed number replace the one proposed.
        numberEditor->selectAll();
        QTest::keyClicks(numberEditor, "XS-0001");
        QTest::keyClick(numberEditor, Qt::Key_Return);
        const QString number = window.document().header().number;
        // Enter stored the number in the document header and shows it on the button.
        QCOMPARE(number, "XS-0001");
        QCOMPARE(window.findChild<QPushButton *>("number")->text(), number);

        // End chooses the customer, even from the goods field; Enter takes the first.
        GoodsEntryRow *row = window.entryRow();
        // The chooser handler is set before End is pressed, because the chooser runs modally
        // inside that key press.
        WhenShown<QDialog>([](QDialog &chooser) {
            QCOMPARE(chooser.windowTitle(), "请选择顾客");
            QTest::keyClick(&chooser, Qt::Key_Return);
        });
        QTest::keyClick(row->goodsField(), Qt::Key_End);
        QCOMPARE(window.document().header().counterpart, "老王");
        QCOMPARE(window.findChild<QLineEdit *>("counterpart")->text(), "老王");

        // Code 1001 finds 苹果; the price box offers its list price of 10, and focus moves on to the
        // quantity.
        QTest::keyClicks(row->goodsField(), "1001");
        QTest::keyClick(row->goodsField(), Qt::Key_Return);
        QCOMPARE(window.findChild<QLabel *>("goodsName")->text(), "苹果");
        QCOMPARE(row->priceBox()->currentText(), "10");
        QCOMPARE(window.focusWidget(), row->quantityField());
        QTest::keyClicks(row->quantityField(), "3");
        QTest::keyClick(row->quantityField(), Qt::Key_Return);
        QCOMPARE(window.focusWidget(), row->priceBox());
        // 12.5 replaces the offered 10, as the footer total shows.
        QTest::keyClicks(row->priceBox()->lineEdit(), "12.5");
        QTest::keyClick(row->priceBox()->lineEdit(), Qt::Key_Return);
        QCOMPARE(window.document().lines().size(), 1);
        // 3 × 12.5 = 37.5, and the goods field is cleared for the next line.
        QCOMPARE(window.footer()->text(), "总数量:3      总金额:37.5元");
        QVERIFY(row->goodsField()->text().isEmpty());

        // F12 opens the settlement dialog with the due amount of 37.5 in the first field; paying
        // exactly that posts the document with no change.
        WhenSettling([](TForm_END_db &dialog) {
            QCOMPARE(dialog.windowTitle(), msg::kSettlementCaption);
            QCOMPARE(dialog.findChild<QLineEdit *>("first")->text(), "37.5");
            PayByKeys(dialog, "37.5");
        });
        QTest::keyClick(row->goodsField(), Qt::Key_F12);

        // One document row in 出入库集 and one 苹果 line in 出入库表 under the same number.
        QCOMPARE(shop.count(shop.main(), "出入库集"), 1);
        QCOMPARE(shop.posted("单据号").toString(), number);
        QCOMPARE(shop.posted("单据类型").toString(), "销售单");
        QCOMPARE(shop.posted("对象").toString(), "老王");
        QCOMPARE(shop.posted("应结金额").toDouble(), 37.5);
        QCOMPARE(shop.posted("已结金额").toDouble(), 37.5);
        QCOMPARE(
            shop.count(shop.main(), "出入库表", "单据编号 = :n and 名称 = '苹果'", {{"n", number}}),
            1);
        QCOMPARE(shop.posted("数量", "出入库表").toDouble(), 3.0);
        QCOMPARE(shop.posted("销售价", "出入库表").toDouble(), 12.5);
        // Selling 3 of 10 leaves 7.
        QCOMPARE(shop.stock("苹果"), 7.0);
        // The window goes on with a new, empty document.
        QVERIFY(window.document().lines().isEmpty());
        // The new document gets a number other than XS-0001.
        QVERIFY(window.findChild<QPushButton *>("number")->text() != number);
    }

    // A refused line leaves nothing behind to be typed onto: the next search starts with an
    // empty quantity, a lone 0 is replaced by what is typed, and an added line clears the price.
    void quantityStartsEmptyAfterARefusedLine()
    {
        Shop shop;
        TForm_DanJu window(shop.session, *FindDocumentType("销售单"));
        window.show();
        window.document().setCounterpart("老王");
        GoodsEntryRow *row = window.entryRow();
        // Each call refocuses the goods field and searches 1001, ending on the quantity field.
        const auto enterGoods = [&] {
            row->goodsField()->setFocus();
            QTest::keyClicks(row->goodsField(), "1001");
            QTest::keyClick(row->goodsField(), Qt::Key_Return);
            QCOMPARE(window.focusWidget(), row->quantityField());
        };
        enterGoods();
        QTest::keyClicks(row->quantityField(), "50");
        QTest::keyClick(row->quantityField(), Qt::Key_Return);
        // The answer is queued before the Enter that asks the question.
        shop.prompter.answerAsk(false); // not enough in stock: do not add
        QTest::keyClick(row->priceBox()->lineEdit(), Qt::Key_Return);
        QVERIFY(window.document().lines().isEmpty());

        enterGoods();
        // The quantity of the refused line is not carried over into the next search.
        QVERIFY(row->quantityField()->text().isEmpty());
        QTest::keyClicks(row->quantityField(), "4");
        QCOMPARE(row->quantityField()->text(), "4");

        // A lone 0 with the cursor at its end: typing 4.5 must give 4.5, not 04.5.
        row->quantityField()->setText("0");
        row->quantityField()->end(false);
        QTest::keyClicks(row->quantityField(), "4.5");
        QCOMPARE(row->quantityField()->text(), "4.5");
        QTest::keyClick(row->quantityField(), Qt::Key_Return);
        // Enter on the quantity and then on the price adds the line at the offered price; both
        // fields are empty afterwards.
        QTest::keyClick(row->priceBox()->lineEdit(), Qt::Key_Return);
        QCOMPARE(window.document().lines().size(), 1);
        QVERIFY(row->priceBox()->currentText().isEmpty());
        QVERIFY(row->quantityField()->text().isEmpty());
    }

    void goodsSearchListAndUnknownGoods()
    {
        Shop shop;
        // 苹果干 gets the code 1002, so the search 100 matches both it and 苹果.
        shop.addGoods("苹果干", "袋", 5);
        shop.exec(shop.main(), "update 商品基本信息 set 编码 = '1002' where 名称 = '苹果干'");
        // 报损单 has no counterpart panel and finishes with the archive command.
        TForm_DanJu window(shop.session, *FindDocumentType("报损单"));
        window.show();
        QVERIFY(!window.findChild<QWidget *>("counterpartPanel")->isVisibleTo(&window));
        QCOMPARE(window.findChild<QPushButton *>("finish")->text(), msg::kArchiveCommand);
        GoodsEntryRow *row = window.entryRow();

        // Two matches: the list opens under the field, Down enters it, Enter takes a row.
        QTest::keyClicks(row->goodsField(), "100");
        QTest::keyClick(row->goodsField(), Qt::Key_Return);
        QVERIFY(row->searchList()->isVisibleTo(&window));
        QCOMPARE(row->searchList()->recordCount(), 2);
        QTest::keyClick(row->goodsField(), Qt::Key_Down);
        QCOMPARE(window.focusWidget(), row->searchList());
        // Down inside the list moves from the first match to the second, 苹果干.
        QTest::keyClick(row->searchList(), Qt::Key_Down);
        QTest::keyClick(row->searchList(), Qt::Key_Return);
        QVERIFY(!row->searchList()->isVisibleTo(&window));
        QCOMPARE(window.findChild<QLabel *>("goodsName")->text(), "苹果干");
        // Taking the row also puts its unit 袋 in the unit box.
        QCOMPARE(row->unitBox()->currentText(), "袋");

        // Nothing found after Enter: the question, and No leaves the field empty.
        shop.prompter.answerAsk(false);
        row->goodsField()->clear();
        // insert commits the Chinese text in one step, as in salesEntryPostsASale.
        row->goodsField()->insert("香蕉");
        QTest::keyClick(row->goodsField(), Qt::Key_Return);
        // The question is kCreateGoodsQuestion under the caption kChooseCaption.
        QCOMPARE(shop.prompter.entries().last().text, msg::kCreateGoodsQuestion);
        QCOMPARE(shop.prompter.entries().last().caption, msg::kChooseCaption);
        QVERIFY(row->goodsField()->text().isEmpty());
    }

    void settlementDialogKeys()
    {
        Shop shop;
        // Document mode with 100 due and three payment methods, 现金 first.
        SettlementForm form(shop.session, SettlementForm::Mode::Document, 100,
                            {"现金", "刷卡", "会员卡支付"});
        TForm_END_db dialog(form);
        dialog.show();
        auto *method = dialog.findChild<QComboBox *>("method");
        auto *paid = dialog.findChild<QLineEdit *>("paid");
        QCOMPARE(method->currentText(), "现金");

        // F1 walks the methods and wraps; the member card pays the second amount itself.
        QTest::keyClick(paid, Qt::Key_F1);
        QCOMPARE(method->currentText(), "刷卡");
        QTest::keyClick(paid, Qt::Key_F1);
        QCOMPARE(method->currentText(), "会员卡支付");
        QVERIFY(paid->isReadOnly());
        QTest::keyClick(paid, Qt::Key_F1);
        // A third F1 wraps back to 现金, which makes the field editable again and empty.
        QCOMPARE(method->currentText(), "现金");
        QVERIFY(!paid->isReadOnly());
        QVERIFY(paid->text().isEmpty());

        // Only digits and the point can be typed; an empty amount keeps the dialog open on
        // the paid field.
        QTest::keyClicks(paid, "a");
        // The letter is refused, so the field stays empty.
        QVERIFY(paid->text().isEmpty());
        QTest::keyClick(paid, Qt::Key_Return);
        QCOMPARE(shop.prompter.messages().last(), msg::kEnterPaidAmount);
        QVERIFY(dialog.isVisible());
        // The dialog stays open, with focus back on the paid field.
        QCOMPARE(dialog.focusWidget(), paid);

        // Paying more than is due tells the change and posts the net amount as paid.
        QTest::keyClicks(paid, "120");
        QTest::keyClick(paid, Qt::Key_Return);
        // Paying 120 on 100 due gives 20.00元 of change, and paid is recorded as 120 − 20 = 100;
        // the dialog then closes as confirmed.
        QCOMPARE(shop.prompter.messages().last(), msg::Change("20.00元"));
        QCOMPARE(dialog.outcome(), SettlementForm::Outcome::Confirmed);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(form.settlement().paid, 100.0);
        QCOMPARE(form.settlement().paymentMethod, "现金");
    }

    void salesEntryPostsASale()
    {
        Shop shop;
        const DocumentType *sale = nullptr;
        // Takes the first 销售单 among the sales entry types.
        for (const DocumentType &type : SalesEntryTypes())
            if (type.name == "销售单" && !sale)
                sale = &type;
        TForm_DB_InPut window(shop.session, *sale);
        window.show();
        QCOMPARE(window.windowTitle(), msg::kSalesEntryCaption);
        QVERIFY(window.minimumSizeHint().width() <= 1366);
        // Chinese text is typed as an input method would commit it.
        auto *counterpart = window.findChild<QLineEdit *>("counterpart");
        counterpart->insert("老王");
        // Enter accepts 老王 as the counterpart.
        QTest::keyClick(counterpart, Qt::Key_Return);

        GoodsEntryRow *row = window.entryRow();
        for (const char *quantity : {"2", "4"}) {
            // PG is the short code of 苹果, so the status line reports one match; Enter on the price
            // keeps the list price of 10.
            QTest::keyClicks(row->goodsField(), "PG");
            QTest::keyClick(row->goodsField(), Qt::Key_Return);
            QCOMPARE(window.statusLine()->text(), msg::GoodsMatched(1));
            QTest::keyClicks(row->quantityField(), quantity);
            QTest::keyClick(row->quantityField(), Qt::Key_Return);
            QTest::keyClick(row->priceBox()->lineEdit(), Qt::Key_Return);
        }
        QCOMPARE(window.document().lines().size(), 2);
        // Lines of 2 and 4 at 10 each give a quantity of 6 and an amount of 60.
        QCOMPARE(window.footer()->text(), " 数量：6    金额：60 元");

        // F4 asks before the current line goes.
        window.lineGrid()->setCurrentIndex(window.lineGrid()->model()->index(0, 0));
        // Yes is queued before F4 raises the confirmation.
        shop.prompter.answerAsk(true);
        QTest::keyClick(row->goodsField(), Qt::Key_F4);
        QCOMPARE(shop.prompter.messages().last(), msg::kConfirmDeleteRecord);
        QCOMPARE(window.document().lines().size(), 1);

        WhenSettling([](TForm_END_db &dialog) { PayByKeys(dialog, "40"); });
        QTest::keyClick(row->goodsField(), Qt::Key_F12);
        // The line of 4 remains: 4 × 10 = 40 due, and stock of 10 − 4 = 6.
        QCOMPARE(shop.posted("应结金额").toDouble(), 40.0);
        QCOMPARE(shop.posted("数量", "出入库表").toDouble(), 4.0);
        QCOMPARE(shop.stock("苹果"), 6.0);
        QVERIFY(window.document().lines().isEmpty());
    }

    // The line grid follows the layout stored for the type: a column hidden there stays
    // hidden, and an alias is its title.
    void lineGridFollowsStoredLayout()
    {
        Shop shop;
        // Gives the session a settings database and creates its tables.
        shop.session.connections.settings = shop.testDb.open(db::Dialect::Sqlite, "settings");
        db::EnsureTables(*shop.session.connections.settings, db::Database::Settings);
        {
            TForm_DanJu first(shop.session, *FindDocumentType("采购单"));
        }
        // The design was stored at the first opening; hide 编码2 and rename 名称.
        db::Connection &settings = *shop.session.connections.settings;
        QVERIFY(
            db::RunSql(settings,
                       "update 字段设置 set 显示 = false where 类型 = '采购单' and 字段 = '编码2'")
                .ok());
        QVERIFY(
            db::RunSql(settings,
                       "update 字段设置 set 别名 = '品名' where 类型 = '采购单' and 字段 = '名称'")
                .ok());
        // A second window of the same type reads the changed layout.
        TForm_DanJu window(shop.session, *FindDocumentType("采购单"));
        LineGrid *grid = window.lineGrid();
        // columnOf maps a field name to its column in the line grid.
        QVERIFY(grid->isColumnHidden(grid->columnOf("编码2")));
        QCOMPARE(grid->model()->headerData(grid->columnOf("名称"), Qt::Horizontal).toString(),
                 "品名");
    }

    void oneWindowPerWorkingCopy()
    {
        Shop shop;
        auto entryWindows = [] {
            // Windows closed with deleteLater are destroyed before counting, so only open windows
            // are found.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QList<DocumentEntryWindow *> windows;
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (auto *window = qobject_cast<DocumentEntryWindow *>(widget))
                    windows << window;
            return windows;
        };
        QWidget main;
        OpenDocumentEntry(shop.session, &main, "采购单");
        // Opening 采购单 a second time gives no second window.
        OpenDocumentEntry(shop.session, &main, "采购单");
        QCOMPARE(entryWindows().size(), 1);
        OpenDocumentEntry(shop.session, &main, "销售单");
        QCOMPARE(entryWindows().size(), 2);
        // The sales entry window works on the same working copy: the document window of
        // sales gives way to it.
        OpenSalesEntry(shop.session, &main);
        // There are still two windows, and the sales entry window has taken the place of the 销售单
        // document window.
        const QList<DocumentEntryWindow *> windows = entryWindows();
        QCOMPARE(windows.size(), 2);
        QCOMPARE(std::count_if(windows.begin(), windows.end(),
                               [](auto *window) { return qobject_cast<TForm_DB_InPut *>(window); }),
                 1);
    }
};

QTEST_MAIN(TestDocumentEntry)
#include "tst_documententry.moc"

/*
 * Drives the till's windows and dialogs with QTest keys and clicks, against a posting fixture on
 * the SQLite dialect seeded with one warehouse and three coded goods. Each test builds its own
 * Shop, opens a window on its session, and checks both the widgets and what the session reads back
 * afterwards. A dialog opened by a key is answered inside a WhenShown handler registered before
 * that key is sent. The fixture's prompter records each message and supplies the answer to each
 * question. The receipt printer and cash drawer are replaced by capturing doubles, and the colour
 * tests check conversion between stored colour strings and QColor in both directions.
 */
#include "core/common/messages.h"
#include "core/till/countersale.h"
#include "core/till/keys.h"
#include "core/till/messages.h"
#include "core/till/receipt.h"
#include "core/till/terminalsettings.h"
#include "core/till/tillsession.h"
#include "postingfixture.h"
#include "ui/common/datagrid.h"
#include "ui/documents/tform_db_qudang.h"
#include "ui/documents/tform_end_db.h"
#include "ui/till/receiptprinter.h"
#include "ui/till/settingcolour.h"
#include "ui/till/tform_pass.h"
#include "ui/till/tform_pos.h"
#include "ui/till/tform_posyulan.h"
#include "ui/till/tform_qtset.h"
#include "ui/till/tform_xiugaishulian.h"
#include "ui/till/tillentrybox.h"
#include "whenshown.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

using namespace fm;
using namespace fm::ui;
namespace msg = fm::till::msg;

using fm::test::WhenShown;

namespace {

// A shop with three goods in stock at its one warehouse, each found by its own code.
struct Shop : test::PostingFixture
{
    // Goods are added by name, then given their code and sale price by an update that matches on
    // that name, and each is stocked with 10 in the one warehouse.
    Shop()
        : PostingFixture(db::Dialect::Sqlite)
    {
        exec(main(), "insert into 常用对象 (对象类型, 名称) values ('仓库', '主仓库')");
        // These prices give the totals checked below: one of each is 5 + 3.5 + 12 = 20.5, three of
        // the 12 item makes it 44.5, and the first and third alone give 17.
        const QList<std::tuple<QString, QString, double>> goods{
            {"苹果", "1001", 5}, {"香蕉", "2002", 3.5}, {"牛奶", "3003", 12}};
        for (const auto &[name, code, price] : goods) {
            addGoods(name);
            exec(main(), "update 商品基本信息 set 编码 = :c, 销售价 = :p where 名称 = :n",
                 {{"c", code}, {"p", price}, {"n", name}});
            addStock(name, 10);
        }
    }
};

// Looks a QLabel up by object name; a missing label yields a text that names it, so a failed
// comparison shows which label was absent rather than an empty string.
QString Label(const QWidget &window, const char *name)
{
    const auto *label = window.findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("(no label %1)").arg(QLatin1String(name));
}

// Sends the code key by key and ends it with Return, the way a scan arrives as keyboard input.
void Scan(QLineEdit *entry, const QString &code)
{
    QTest::keyClicks(entry, code);
    QTest::keyClick(entry, Qt::Key_Return);
}

// A receipt printer that keeps what it was given.
struct CapturingPrinter : till::TextPrinter
{
    // available, begin and end always succeed, so only the succeeding print path is exercised.
    bool available() const override { return true; }
    bool begin(const QString &) override { return true; }
    // Records each font as family, size and an optional bold suffix, e.g. "隶书 14 bold".
    void setFont(const QString &family, int pointSize, bool bold) override
    {
        fonts.append(QStringLiteral("%1 %2%3").arg(family).arg(pointSize).arg(bold ? " bold" : ""));
    }
    bool printLine(const QString &text) override
    {
        lines.append(text);
        return true;
    }
    bool end() override { return true; }

    QStringList fonts;
    QStringList lines;
};

// Collects what is written to the drawer into an array the caller owns, held by reference; each
// write appends and reports success.
struct CapturingSink : till::ByteSink
{
    explicit CapturingSink(QByteArray &bytes)
        : written(bytes)
    {}
    bool write(const QByteArray &bytes) override
    {
        written += bytes;
        return true;
    }
    QByteArray &written;
};

// On a miss it logs a warning naming the child and returns null, so the failing name shows in the
// test log.
template<typename Widget> Widget *Child(const QWidget &parent, const char *name)
{
    auto *child = parent.findChild<Widget *>(QString::fromLatin1(name));
    if (!child)
        qWarning("no child %s", name);
    return child;
}

// Chinese text arrives from an input method as a whole, the rest key by key.
void Type(QLineEdit *field, const QString &text)
{
    // Clearing first makes the new text replace whatever the field held; only the first character
    // picks the route, so text starting with ASCII is typed entirely key by key.
    field->clear();
    if (text.front().unicode() > 0x7f)
        field->insert(text);
    else
        QTest::keyClicks(field, text);
}

// Clicks a push button found by object name, through Child so a wrong name is logged.
void Click(const QWidget &window, const char *name)
{
    QTest::mouseClick(Child<QPushButton>(window, name), Qt::LeftButton);
}

} // namespace

// Each slot makes its own Shop and windows, so no slot depends on state left by another.
class TestTillUi : public QObject
{
    Q_OBJECT

private slots:
    // Goods scanned by keyboard, a quantity changed with F1, the sale held with F8 and
    // recalled with F9.
    void scanChangeHoldAndRecall()
    {
        Shop shop;
        TForm_POS window(shop.session);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QLineEdit *entry = window.entryBox()->edit();
        QVERIFY(window.messagePanel()->isVisible()); // the empty sale's caption

        // A full code with Return must be consumed: the entry empties and no result list appears.
        for (const char *code : {"1001", "2002", "3003"}) {
            Scan(entry, QString::fromLatin1(code));
            QVERIFY(entry->text().isEmpty());
            QVERIFY(!window.resultsPanel()->isVisible());
        }
        QCOMPARE(window.till().lines().rows.size(), 3);
        QCOMPARE(window.linesGrid()->recordCount(), 3);
        // The current line follows the last scan: rows 0 to 2, so 2.
        QCOMPARE(window.currentLine(), 2);
        QVERIFY(!window.messagePanel()->isVisible());
        QCOMPARE(Label(window, "dueTotal"), "20.5");

        // An unknown code reports the warehouse it was looked up in and still clears the entry.
        Scan(entry, "9999");
        QVERIFY(window.messagePanel()->isVisible());
        QCOMPARE(window.messagePanel()->text(), msg::GoodsNotFound("主仓库"));
        QVERIFY(entry->text().isEmpty());
        // A typing pause looks up; Down goes into the results, and a key typed there goes
        // back to the entry.
        QTest::keyClicks(entry, "00");
        QVERIFY(!window.messagePanel()->isVisible());
        QTRY_VERIFY(window.resultsPanel()->isVisible());
        QCOMPARE(window.resultsGrid()->recordCount(), 3);
        QTest::keyClick(entry, Qt::Key_Down);
        QCOMPARE(window.focusWidget(), window.resultsGrid());
        // A digit typed in the results goes back to the entry and is added after the earlier 00,
        // giving 001, and the results close.
        QTest::keyClick(window.resultsGrid(), Qt::Key_1);
        QCOMPARE(window.focusWidget(), entry);
        QCOMPARE(entry->text(), "001");
        QVERIFY(!window.resultsPanel()->isVisible());
        entry->clear();

        // Registered before F1 so the handler is ready when the edit dialog opens; F1 acts on the
        // current line, the 12 item at row 2.
        WhenShown<TForm_xiugaishulian>([](TForm_xiugaishulian &dialog) {
            QCOMPARE(dialog.windowTitle(), "信息修改");
            QCOMPARE(dialog.values().name, "牛奶");
            QCOMPARE(dialog.values().quantity, "1");
            QVERIFY(dialog.priceField()->isReadOnly());
            QVERIFY(!dialog.unitBox()->isEnabled());
            QCOMPARE(dialog.focusWidget(), dialog.quantityField());
            // selectAll makes the typed 3 replace the quantity 1 instead of extending it to 13.
            dialog.quantityField()->selectAll();
            QTest::keyClicks(dialog.quantityField(), "3");
            QTest::keyClick(dialog.quantityField(), Qt::Key_Return);
        });
        QTest::keyClick(entry, Qt::Key_F1);
        // 12 × 3 = 36, so 5 + 3.5 + 36 = 44.5.
        QCOMPARE(window.till().lines().value(2, "数量").toDouble(), 3.0);
        QCOMPARE(Label(window, "dueTotal"), "44.5");
        QCOMPARE(window.focusWidget(), entry);

        // The number is kept to recognise the held sale; F8 empties the lines and the window shows
        // a new number.
        const QString number = window.till().number();
        QCOMPARE(Label(window, "number"), number);
        QTest::keyClick(entry, Qt::Key_F8);
        QVERIFY(window.till().lines().rows.isEmpty());
        QVERIFY(Label(window, "number") != number);
        QCOMPARE(Label(window, "dueTotal"), "0");
        QVERIFY(window.messagePanel()->isVisible());

        // The chooser must list exactly the one held sale, with its number current; Return takes
        // that row.
        WhenShown<TForm_DB_QuDang>([&](TForm_DB_QuDang &chooser) {
            QCOMPARE(chooser.grid()->recordCount(), 1);
            QCOMPARE(chooser.grid()->currentValue("单号").toString(), number);
            QTest::keyClick(&chooser, Qt::Key_Return);
        });
        QTest::keyClick(entry, Qt::Key_F9);
        // Recalling brings back the held number, all three lines and the changed quantity, so the
        // total is 44.5 again.
        QCOMPARE(Label(window, "number"), number);
        QCOMPARE(window.linesGrid()->recordCount(), 3);
        QCOMPARE(window.till().lines().value(2, "数量").toDouble(), 3.0);
        QCOMPARE(Label(window, "dueTotal"), "44.5");
        QVERIFY(!window.messagePanel()->isVisible());
    }

    // The opener's permission test, one window at most, the screen it needs, the focus it
    // starts with, and the question before it closes.
    void opensMaximisedOnceAndAsksBeforeClosing()
    {
        Shop shop;
        QWidget mainWindow;
        // Without the permission OpenTill returns null and the prompter records the no-permission
        // caption.
        QVERIFY(!till::OpenTill(shop.session, &mainWindow));
        QCOMPARE(shop.prompter.entries().last().caption, messages::kNoPermissionCaption);

        shop.grant("超市前台销售");
        // A second open replaces the first: the QPointer to the first window clears, leaving one
        // till window.
        QPointer<TForm_POS> first = till::OpenTill(shop.session, &mainWindow);
        QVERIFY(first);
        QPointer<TForm_POS> window = till::OpenTill(shop.session, &mainWindow);
        QVERIFY(first.isNull());
        QVERIFY(window->isMaximized());
        QVERIFY(QTest::qWaitForWindowActive(window));
        QCOMPARE(window->windowTitle(), "前台销售");
        // The minimum size must fit within 1366 by 700.
        QVERIFY(window->minimumSizeHint().width() <= 1366);
        QVERIFY(window->minimumSizeHint().height() <= 700);
        QCOMPARE(QApplication::focusWidget(), window->entryBox()->edit());
        QCOMPARE(Label(*window, "warehouse"), "主仓库");
        QCOMPARE(Label(*window, "customer"), till::keys::kWalkInCustomer);
        QCOMPARE(Label(*window, "mode"), msg::kOfflineMode);
        QVERIFY(Label(*window, "number").startsWith("P-"));

        // The prompter's prepared answer decides the close question; refusing keeps the window
        // shown and enabled.
        shop.prompter.answerAsk(false);
        QTest::keyClick(window->entryBox()->edit(), Qt::Key_Escape);
        QCOMPARE(shop.prompter.entries().last().text, msg::kAskClose);
        QCOMPARE(shop.prompter.entries().last().caption, msg::kCloseCaption);
        QVERIFY(window->isVisible());
        QVERIFY(window->isEnabled());

        shop.prompter.answerAsk(true);
        QTest::keyClick(window->entryBox()->edit(), Qt::Key_Escape);
        // QTRY_VERIFY keeps processing events until the pointer clears, since the window need not
        // go away at once.
        QTRY_VERIFY(window.isNull());
        // Closing leaves the window's warehouse stored as the default, read back here.
        QCOMPARE(till::ReadTillWindowSettings(shop.session).defaultWarehouse, "主仓库");
    }

    // A sale scanned, rounded off with F5, paid in cash with change by keys, and the
    // receipt printed and the drawer opened on the way.
    void saleSettledInCashIsPrinted()
    {
        Shop shop;
        // The permission and automatic printing are set and saved before the window is
        // constructed.
        shop.grant("销售时允许修改售价");
        till::ReceiptPageSettings receipt;
        receipt.autoPrint = true;
        QVERIFY(till::SaveReceiptPageSettings(shop.session, receipt));
        TForm_POS window(shop.session);
        CapturingPrinter printer;
        QByteArray drawer;
        // The doubles are attached before any sale, so the printout and drawer output of
        // settlement land in printer.lines and drawer.
        window.till().setReceiptPrinter(&printer);
        window.till().setDrawer(std::make_unique<CapturingSink>(drawer));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QLineEdit *entry = window.entryBox()->edit();
        Scan(entry, "1001");
        Scan(entry, "3003");
        const QString number = window.till().number();

        // Settlement opens on the Plus key; the first amount 17 is 5 + 12.
        WhenShown<TForm_END_db>([](TForm_END_db &dialog) {
            QCOMPARE(dialog.windowTitle(), "结算");
            auto *paid = Child<QLineEdit>(dialog, "paid");
            QCOMPARE(dialog.focusWidget(), paid);
            QCOMPARE(Child<QLineEdit>(dialog, "first")->text(), "17");
            QCOMPARE(Child<QComboBox>(dialog, "method")->currentText(), "现金");
            QVERIFY(Child<QLineEdit>(dialog, "second")->isReadOnly());
            QVERIFY(!Child<QComboBox>(dialog, "invoice")->isVisible());
            QCOMPARE(Child<QLabel>(dialog, "change")->text(), "应找金额：");
            // F5 in the paid field opens the rounding box showing 17.00; entering 15 sets the
            // read-only second amount to 15.
            WhenShown<TForm_pass>([](TForm_pass &box) {
                QCOMPARE(box.windowTitle(), "结算抹零");
                QCOMPARE(box.text(), "17.00");
                QTest::keyClicks(box.field(), "15");
                QTest::keyClick(box.field(), Qt::Key_Return);
            });
            QTest::keyClick(paid, Qt::Key_F5);
            QCOMPARE(Child<QLineEdit>(dialog, "second")->text(), "15");
            // The letter is refused, so "2a0" leaves 20, and the change is 20 − 15 = 5.
            QTest::keyClicks(paid, "2a0");
            QCOMPARE(paid->text(), "20");
            QCOMPARE(Child<QLabel>(dialog, "change")->text(), "应找金额：5元");
            // Return settles the sale and closes the dialog.
            QTest::keyClick(paid, Qt::Key_Return);
            QVERIFY(!dialog.isVisible());
        });
        QTest::keyClick(entry, Qt::Key_Plus);

        // lastSale keeps the settled number and change after the till has moved on to an empty
        // sale with a new number.
        QCOMPARE(window.till().lastSale().number, number);
        QCOMPARE(window.till().lastSale().change, 5.0);
        QVERIFY(window.till().lines().rows.isEmpty());
        QVERIFY(window.till().number() != number);
        // On failure the whole printout is shown, so the missing line can be found.
        QVERIFY2(printer.lines.contains("找钱：5元"), qPrintable(printer.lines.join('\n')));
        // The drawer must have received exactly the pulse bytes and nothing else.
        QCOMPARE(drawer, till::DrawerPulse());
        QCOMPARE(window.focusWidget(), entry);
    }

    // Each page saved through its own "保存" and read back as the till will read it;
    // "取消" still keeps the drawer choice.
    void terminalSettingsSaveEachPage()
    {
        Shop shop;
        {
            // Each block destroys its dialog before the settings are read, so each read sees only
            // what was saved.
            TForm_QTset settings(shop.session);
            settings.show();
            QCOMPARE(settings.windowTitle(), "前台设置");
            const QTabWidget &pages = *settings.pages();
            QCOMPARE(pages.count(), 4);
            QCOMPARE(pages.tabText(1), "小票打印设置 ");
            QCOMPARE(pages.currentIndex(), 0);
            QCOMPARE(settings.focusWidget(), Child<QLineEdit>(settings, "shopName"));
            auto *unit = Child<QComboBox>(settings, "unitMode");
            QCOMPARE(unit->currentText(), "主计量单位");
            QVERIFY(!unit->isEnabled());
            Type(Child<QLineEdit>(settings, "shopName"), "二号门店");
            Child<QComboBox>(settings, "salePrice")->setCurrentText("会员价");
            // The x is refused while typing, so 0.9 is stored.
            Type(Child<QLineEdit>(settings, "defaultDiscount"), "0.9x");
            Child<QComboBox>(settings, "precision")->setCurrentText("角");
            Child<QCheckBox>(settings, "dropSmallChange")->setChecked(true);
            Click(settings, "saveBasic");
            QVERIFY(!settings.isVisible());
            // Saving the basic page closes the dialog with changed() false, while the later pages'
            // saves leave it true.
            QVERIFY(!settings.changed());
        }
        till::TerminalSettings read = till::ReadTerminalSettings(shop.session);
        QCOMPARE(read.basic.shopName, "二号门店");
        // The choice shown as 会员价 reads back as the 特价 column.
        QCOMPARE(read.basic.salePriceColumn, "特价");
        QCOMPARE(read.basic.defaultDiscount, "0.9");
        QCOMPARE(read.basic.precision, "角");
        QVERIFY(read.basic.dropSmallChange);

        {
            TForm_QTset settings(shop.session);
            settings.show();
            settings.pages()->setCurrentIndex(1);
            // With no template yet, editor and preview stay hidden until templateEditing is
            // clicked.
            QVERIFY(!Child<QPlainTextEdit>(settings, "templateEditor")->isVisible());
            QVERIFY(!Child<QPushButton>(settings, "templatePreview")->isVisible());
            Type(Child<QLineEdit>(settings, "title1"), "欢迎光临");
            Type(Child<QLineEdit>(settings, "footnote3"), "谢谢惠顾");
            Child<QCheckBox>(settings, "autoPrint")->setChecked(true);
            // The letter is refused, so the copies are stored as 3.
            Type(Child<QLineEdit>(settings, "copies"), "x3");
            Click(settings, "templateEditing");
            QVERIFY(Child<QPlainTextEdit>(settings, "templateEditor")->isVisible());
            // Showing the editor must not push the dialog's height hint past 700.
            QVERIFY(settings.sizeHint().height() <= 700);
            Click(settings, "saveReceipt");
            QVERIFY(settings.changed());
        }
        read = till::ReadTerminalSettings(shop.session);
        QCOMPARE(read.receipt.titles[0], "欢迎光临");
        QCOMPARE(read.receipt.footnotes[2], "谢谢惠顾");
        QVERIFY(read.receipt.autoPrint);
        QCOMPARE(read.receipt.copies, "3");
        // Saving after editing leaves a template file at the session's template path.
        QVERIFY(QFile::exists(till::ReceiptTemplatePath(shop.session)));

        {
            // With a template the editor is always shown, and the preview offered instead.
            TForm_QTset settings(shop.session);
            settings.show();
            settings.pages()->setCurrentIndex(1);
            QVERIFY(Child<QPlainTextEdit>(settings, "templateEditor")->isVisible());
            QVERIFY(!Child<QPushButton>(settings, "templateEditing")->isVisible());
            QVERIFY(!Child<QCheckBox>(settings, "discountedPrices")->isVisible());
            // The preview's first block is 52 bar characters, and its print action is labelled 打印.
            WhenShown<TForm_posyulan>([](TForm_posyulan &preview) {
                QCOMPARE(preview.windowTitle(), "小票格式预览");
                QCOMPARE(preview.view()->document()->firstBlock().text(), QString(52, '|'));
                QCOMPARE(preview.printAction()->text(), "打印");
            });
            Click(settings, "templatePreview");

            settings.pages()->setCurrentIndex(2);
            // "218" is stored as "21" and "5a" as "5": the prefix is cut to two characters and the
            // letter refused.
            Type(Child<QLineEdit>(settings, "scalePrefix"), "218");
            Type(Child<QLineEdit>(settings, "codeDigits"), "5a");
            Child<QRadioButton>(settings, "weightOutput")->setChecked(true);
            Click(settings, "saveScale");
            QVERIFY(settings.changed());
        }
        read = till::ReadTerminalSettings(shop.session);
        QCOMPARE(read.scale.prefix, "21");
        QCOMPARE(read.scale.codeDigits, "5");
        QCOMPARE(read.scale.output, "重量");

        {
            TForm_QTset settings(shop.session);
            settings.show();
            settings.pages()->setCurrentIndex(3);
            // Port, baud and the on switch read back exactly as chosen.
            Child<QComboBox>(settings, "displayPort")->setCurrentText("com3");
            Child<QComboBox>(settings, "displayBaud")->setCurrentText("9600");
            Child<QCheckBox>(settings, "displayOn")->setChecked(true);
            Click(settings, "saveDisplay");
            QVERIFY(settings.changed());
        }
        read = till::ReadTerminalSettings(shop.session);
        QCOMPARE(read.display.port, "com3");
        QCOMPARE(read.display.baud, "9600");
        QVERIFY(read.display.on);

        {
            TForm_QTset settings(shop.session);
            settings.show();
            // Unchecking and then cancelling still stores the drawer choice as off.
            Child<QCheckBox>(settings, "drawerAfterSettle")->setChecked(false);
            Click(settings, "cancelBasic");
            QVERIFY(!settings.isVisible());
        }
        QVERIFY(!till::ReadTerminalSettings(shop.session).basic.drawerAfterSettle);
    }

    // "终端设置" behind its permission; on closing, the till shows the new shop name and
    // default discount.
    void terminalSettingsApplyToTheTill()
    {
        Shop shop;
        TForm_POS window(shop.session);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Without 操作员帐户管理 the click only records the no-permission message.
        auto *button = Child<QToolButton>(window, "terminalSettings");
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(shop.prompter.entries().last().caption, messages::kNoPermissionCaption);

        shop.grant("操作员帐户管理");
        // After the dialog closes the till shows the saved shop name and discount and gives focus
        // back to the entry.
        WhenShown<TForm_QTset>([](TForm_QTset &settings) {
            Type(Child<QLineEdit>(settings, "shopName"), "二号门店");
            Type(Child<QLineEdit>(settings, "defaultDiscount"), "0.8");
            Click(settings, "saveBasic");
        });
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(Label(window, "shopName"), "二号门店");
        QCOMPARE(Label(window, "discount"), "0.8");
        QCOMPARE(window.focusWidget(), window.entryBox()->edit());
    }

    // The printer back end, on a PDF file: a long receipt runs over onto further pages.
    void receiptPrinterPrintsPages()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath("receipt.pdf");
        // Given a file path, the printer writes its pages there as PDF.
        QtReceiptPrinter printer(file);
        QVERIFY(printer.available());
        QVERIFY(printer.begin("小票"));
        printer.setFont("隶书", 14, true);
        // 200 lines in a 14-point bold font run onto further pages; each printLine must succeed.
        for (int i = 0; i < 200; ++i)
            QVERIFY(printer.printLine(QStringLiteral("第%1行 苹果 1 X 5 = 5元").arg(i)));
        QVERIFY(printer.end());
        QVERIFY(QFile(file).size() > 0);
        // After end, printLine reports failure instead of writing.
        QVERIFY(!printer.printLine("after the end"));
    }

    // Each row gives a stored string, the colour it reads as, and the string written back for that
    // colour: a name for a named colour, otherwise $00 followed by blue, green and red bytes, as
    // $00FF8000 is blue 255, green 128, red 0.
    void storedColours_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("written");
        QTest::newRow("name") << "clBlack" << QColor(0, 0, 0) << "clBlack";
        QTest::newRow("red is the low byte") << "255" << QColor(255, 0, 0) << "clRed";
        QTest::newRow("hexadecimal") << "$00FF8000" << QColor(0, 128, 255) << "$00FF8000";
        // clLtGray reads as 192,192,192, which is written back under its other name clSilver.
        QTest::newRow("second name") << "clLtGray" << QColor(192, 192, 192) << "clSilver";
        QTest::newRow("system colour") << "clBtnFace" << QColor(240, 240, 240) << "$00F0F0F0";
        QTest::newRow("system number") << "-16777211" << QColor(255, 255, 255) << "clWhite";
        // 7960953 is 0x797979, each of the three bytes 0x79, so it is written back as $00797979.
        QTest::newRow("message panel") << "7960953" << QColor(0x79, 0x79, 0x79) << "$00797979";
    }

    void storedColours()
    {
        QFETCH(QString, stored);
        QFETCH(QColor, colour);
        QFETCH(QString, written);
        // value_or(QColor()) turns an unread string into an invalid colour, which matches none of
        // the rows.
        QCOMPARE(ColourFromSetting(stored).value_or(QColor()), colour);
        QCOMPARE(SettingFromColour(colour), written);
    }

    void unknownColoursAreNotRead()
    {
        // Names and numbers outside the known set yield an empty optional rather than a colour.
        QVERIFY(!ColourFromSetting("clNone"));
        QVERIFY(!ColourFromSetting("0x1FFFFFFF"));
        QVERIFY(!ColourFromSetting("pink"));
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs every private slot.
QTEST_MAIN(TestTillUi)
#include "tst_till.moc"

#include "core/common/messages.h"
#include "core/till/keys.h"
#include "core/till/messages.h"
#include "core/till/tillsession.h"
#include "postingfixture.h"
#include "ui/common/datagrid.h"
#include "ui/documents/tform_db_qudang.h"
#include "ui/till/settingcolour.h"
#include "ui/till/tform_pos.h"
#include "ui/till/tform_xiugaishulian.h"
#include "ui/till/tillentrybox.h"
#include "whenshown.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace fm;
using namespace fm::ui;
namespace msg = fm::till::msg;

using fm::test::WhenShown;

namespace {

// A shop with three goods in stock at its one warehouse, each found by its own code.
struct Shop : test::PostingFixture
{
    Shop()
        : PostingFixture(db::Dialect::Sqlite)
    {
        exec(main(), "insert into 常用对象 (对象类型, 名称) values ('仓库', '主仓库')");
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

QString Label(const QWidget &window, const char *name)
{
    const auto *label = window.findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("(no label %1)").arg(QLatin1String(name));
}

void Scan(QLineEdit *entry, const QString &code)
{
    QTest::keyClicks(entry, code);
    QTest::keyClick(entry, Qt::Key_Return);
}

} // namespace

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

        for (const char *code : {"1001", "2002", "3003"}) {
            Scan(entry, QString::fromLatin1(code));
            QVERIFY(entry->text().isEmpty());
            QVERIFY(!window.resultsPanel()->isVisible());
        }
        QCOMPARE(window.till().lines().rows.size(), 3);
        QCOMPARE(window.linesGrid()->recordCount(), 3);
        QCOMPARE(window.currentLine(), 2);
        QVERIFY(!window.messagePanel()->isVisible());
        QCOMPARE(Label(window, "dueTotal"), "20.5");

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
        QTest::keyClick(window.resultsGrid(), Qt::Key_1);
        QCOMPARE(window.focusWidget(), entry);
        QCOMPARE(entry->text(), "001");
        QVERIFY(!window.resultsPanel()->isVisible());
        entry->clear();

        WhenShown<TForm_xiugaishulian>([](TForm_xiugaishulian &dialog) {
            QCOMPARE(dialog.windowTitle(), "信息修改");
            QCOMPARE(dialog.values().name, "牛奶");
            QCOMPARE(dialog.values().quantity, "1");
            QVERIFY(dialog.priceField()->isReadOnly());
            QVERIFY(!dialog.unitBox()->isEnabled());
            QCOMPARE(dialog.focusWidget(), dialog.quantityField());
            dialog.quantityField()->selectAll();
            QTest::keyClicks(dialog.quantityField(), "3");
            QTest::keyClick(dialog.quantityField(), Qt::Key_Return);
        });
        QTest::keyClick(entry, Qt::Key_F1);
        QCOMPARE(window.till().lines().value(2, "数量").toDouble(), 3.0);
        QCOMPARE(Label(window, "dueTotal"), "44.5");
        QCOMPARE(window.focusWidget(), entry);

        const QString number = window.till().number();
        QCOMPARE(Label(window, "number"), number);
        QTest::keyClick(entry, Qt::Key_F8);
        QVERIFY(window.till().lines().rows.isEmpty());
        QVERIFY(Label(window, "number") != number);
        QCOMPARE(Label(window, "dueTotal"), "0");
        QVERIFY(window.messagePanel()->isVisible());

        WhenShown<TForm_DB_QuDang>([&](TForm_DB_QuDang &chooser) {
            QCOMPARE(chooser.grid()->recordCount(), 1);
            QCOMPARE(chooser.grid()->currentValue("单号").toString(), number);
            QTest::keyClick(&chooser, Qt::Key_Return);
        });
        QTest::keyClick(entry, Qt::Key_F9);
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
        QVERIFY(!till::OpenTill(shop.session, &mainWindow));
        QCOMPARE(shop.prompter.entries().last().caption, messages::kNoPermissionCaption);

        shop.grant("超市前台销售");
        QPointer<TForm_POS> first = till::OpenTill(shop.session, &mainWindow);
        QVERIFY(first);
        QPointer<TForm_POS> window = till::OpenTill(shop.session, &mainWindow);
        QVERIFY(first.isNull());
        QVERIFY(window->isMaximized());
        QVERIFY(QTest::qWaitForWindowActive(window));
        QCOMPARE(window->windowTitle(), "前台销售");
        QVERIFY(window->minimumSizeHint().width() <= 1366);
        QVERIFY(window->minimumSizeHint().height() <= 700);
        QCOMPARE(QApplication::focusWidget(), window->entryBox()->edit());
        QCOMPARE(Label(*window, "warehouse"), "主仓库");
        QCOMPARE(Label(*window, "customer"), till::keys::kWalkInCustomer);
        QCOMPARE(Label(*window, "mode"), msg::kOfflineMode);
        QVERIFY(Label(*window, "number").startsWith("P-"));

        shop.prompter.answerAsk(false);
        QTest::keyClick(window->entryBox()->edit(), Qt::Key_Escape);
        QCOMPARE(shop.prompter.entries().last().text, msg::kAskClose);
        QCOMPARE(shop.prompter.entries().last().caption, msg::kCloseCaption);
        QVERIFY(window->isVisible());
        QVERIFY(window->isEnabled());

        shop.prompter.answerAsk(true);
        QTest::keyClick(window->entryBox()->edit(), Qt::Key_Escape);
        QTRY_VERIFY(window.isNull());
        QCOMPARE(till::ReadTillWindowSettings(shop.session).defaultWarehouse, "主仓库");
    }

    void storedColours_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("written");
        QTest::newRow("name") << "clBlack" << QColor(0, 0, 0) << "clBlack";
        QTest::newRow("red is the low byte") << "255" << QColor(255, 0, 0) << "clRed";
        QTest::newRow("hexadecimal") << "$00FF8000" << QColor(0, 128, 255) << "$00FF8000";
        QTest::newRow("second name") << "clLtGray" << QColor(192, 192, 192) << "clSilver";
        QTest::newRow("system colour") << "clBtnFace" << QColor(240, 240, 240) << "$00F0F0F0";
        QTest::newRow("system number") << "-16777211" << QColor(255, 255, 255) << "clWhite";
        QTest::newRow("message panel") << "7960953" << QColor(0x79, 0x79, 0x79) << "$00797979";
    }

    void storedColours()
    {
        QFETCH(QString, stored);
        QFETCH(QColor, colour);
        QFETCH(QString, written);
        QCOMPARE(ColourFromSetting(stored).value_or(QColor()), colour);
        QCOMPARE(SettingFromColour(colour), written);
    }

    void unknownColoursAreNotRead()
    {
        QVERIFY(!ColourFromSetting("clNone"));
        QVERIFY(!ColourFromSetting("0x1FFFFFFF"));
        QVERIFY(!ColourFromSetting("pink"));
    }
};

QTEST_MAIN(TestTillUi)
#include "tst_till.moc"

// The goods windows driven as an operator drives them: "物品管理", "商品信息查询", the
// stock-row dialog, the colour-and-size batch entry and the label window's font.

#include "core/common/pinyin.h"
#include "core/db/runner.h"
#include "core/db/upgrade.h"
#include "core/documents/messages.h"
#include "core/masterdata/messages.h"
#include "core/warehouse/messages.h"
#include "postingfixture.h"
#include "ui/common/datagrid.h"
#include "ui/documents/documententrywindow.h"
#include "ui/documents/goodsentryrow.h"
#include "ui/mainwindow/tformmain.h"
#include "ui/masterdata/tform_dytiaoma.h"
#include "ui/masterdata/tform_kucun.h"
#include "ui/masterdata/tform_pllr.h"
#include "ui/masterdata/tform_sp.h"
#include "ui/masterdata/tform_spcxzd.h"
#include "ui/printing/tform_szdymb.h"
#include "ui/warehouse/tform_pd.h"
#include "whenshown.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

using namespace fm;
using namespace fm::ui;
using fm::test::WhenShown;
namespace msg = fm::masterdata::messages;

namespace {

// A shop on SQLite with a workstation database, an operator holding every right, and
// 巧克力 (a 件 row and a 箱 row of 12 件, and a 盒 row without a ratio) beside 牛奶.
struct Shop : test::PostingFixture
{
    Shop()
        : PostingFixture(db::Dialect::Sqlite)
    {
        session.user.rolePermissions = "%全部权限%";
        exec(main(), "insert into 常用对象 (对象类型, 名称) values ('仓库', '主仓库')");
        addGoods("巧克力", "件", 2, {{"箱", 1.0 / 12}});
        addGoods("牛奶");
        exec(main(), "update 商品基本信息 set 简码 = :q where 名称 = '巧克力'",
             {{"q", PinyinOf("巧克力", false)}});
        for (const auto &[unit, ratio, quantity] :
             {std::tuple{"件", 1.0, 5.0}, {"箱", 12.0, 2.0}, {"盒", 0.0, 3.0}})
            exec(main(),
                 "insert into 商品库 (名称, 仓库, 单位, 比率, 库存数量, 批号, 规格, 尺码, 颜色) "
                 "values ('巧克力', '主仓库', :u, :r, :q, '', '', '', '')",
                 {{"u", QString::fromUtf8(unit)}, {"r", ratio}, {"q", quantity}});
    }
};

QStringList Column(const DataGrid *grid, const QString &field)
{
    QStringList values;
    for (int row = 0; row < grid->recordCount(); ++row)
        values << grid->value(row, field).toString();
    return values;
}

template<typename Window> QList<Window *> OpenWindows()
{
    QList<Window *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<Window *>(widget); window && window->isVisible())
            windows.append(window);
    return windows;
}

} // namespace

class TestGoodsManagementUi : public QObject
{
    Q_OBJECT

private slots:
    // The window opens on the search box; typing the initials and Enter lists the goods, and
    // its stock rows are shown in the main unit, the 件 and 箱 rows merged into 29 件, the 盒
    // row without a ratio painted red under the warning.
    void findGoodsByInitials()
    {
        Shop shop;
        TForm_kucun window(shop.session);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(window.windowTitle(), msg::kGoodsManagementCaption);
        QCOMPARE(QApplication::focusWidget(), window.searchBox());
        QStringList tabs;
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            tabs << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(tabs, QStringList({"search", "hideZeroStock", "create"}));
        window.searchBox()->setFocus();
        QTest::keyClicks(window.searchBox(), "qkl");
        QTest::keyClick(window.searchBox(), Qt::Key_Return);

        QCOMPARE(Column(window.goodsGrid(), "名称"), QStringList{"巧克力"});
        QCOMPARE(window.goodsGrid()->value(0, "库存").toDouble(), 29.0);
        QCOMPARE(window.stockCaption()->text(), msg::StockCaption("巧克力"));
        QCOMPARE(Column(window.stockGrid(), "单位"), QStringList({"盒", "件"}));
        QCOMPARE(Column(window.stockGrid(), "库存数量"), QStringList({"3", "29"}));
        QVERIFY(window.warningPanel()->isVisibleTo(&window));
        const QModelIndex box = window.stockGrid()->model()->index(0, 0);
        int unitColumn = -1;
        for (int c = 0; c < window.stockGrid()->model()->columnCount(); ++c)
            if (window.stockGrid()->model()->headerData(c, Qt::Horizontal).toString() == "单位")
                unitColumn = c;
        QVERIFY(unitColumn >= 0);
        QCOMPARE(window.stockGrid()
                     ->model()
                     ->data(box.siblingAtColumn(unitColumn), Qt::BackgroundRole)
                     .value<QColor>(),
                 QColor(Qt::red));
        QVERIFY(!window.stockGrid()
                     ->model()
                     ->data(box.sibling(1, unitColumn), Qt::BackgroundRole)
                     .isValid());
    }

    // Opened from the main window, the goods window lists the first 50 goods; "查询" with an
    // empty box then lists all of them.
    void openingListsTheFirstFiftyGoods()
    {
        Shop shop;
        for (int i = 0; i < 55; ++i)
            shop.addGoods(QStringLiteral("饼干%1").arg(i, 2, 10, QChar(u'0')));
        TForm_kucun *window = OpenGoodsManagement(shop.session, nullptr);
        QVERIFY(window);
        QCOMPARE(window->goodsGrid()->recordCount(), 50);
        window->findChild<QPushButton *>("search")->click();
        QCOMPARE(window->goodsGrid()->recordCount(), 57);
        // Opening again replaces the window.
        TForm_kucun *again = OpenGoodsManagement(shop.session, nullptr);
        QCOMPARE(OpenWindows<TForm_kucun>(), QList<TForm_kucun *>{again});
        delete again;
    }

    // "增加库存" opens the stock-row dialog for the current goods; what is confirmed there is
    // shown in the stock rows at once.
    void addStockThroughTheDialog()
    {
        Shop shop;
        shop.exec(shop.main(), "insert into 常用对象 (对象类型, 名称) values ('仓库', '冷库')");
        TForm_kucun window(shop.session);
        window.show();
        window.searchBox()->setText("牛奶");
        QTest::keyClick(window.searchBox(), Qt::Key_Return);
        QCOMPARE(window.stockGrid()->recordCount(), 0);
        WhenShown<TForm_PD>([](TForm_PD &dialog) {
            QCOMPARE(dialog.windowTitle(), fm::warehouse::messages::kAddStockCaption);
            QCOMPARE(dialog.focusWidget(), dialog.warehouseBox());
            QCOMPARE(dialog.warehouseBox()->currentText(), "冷库");
            QTest::keyClicks(dialog.quantityBox(), "-7");
            QCOMPARE(dialog.quantityBox()->text(), "7");
            dialog.findChild<QPushButton *>("confirm")->click();
        });
        window.findChild<QPushButton *>("addStock")->click();
        QCOMPARE(Column(window.stockGrid(), "仓库"), QStringList{"冷库"});
        QCOMPARE(Column(window.stockGrid(), "库存数量"), QStringList{"7"});
        QCOMPARE(window.goodsGrid()->value(0, "库存").toDouble(), 7.0);
    }

    // A missing right refuses with the goods window's own text and opens nothing.
    void refusesWithoutTheRight()
    {
        Shop shop;
        shop.session.user.rolePermissions = "%库存查询%";
        TForm_kucun window(shop.session);
        window.show();
        window.findChild<QPushButton *>("delete")->click();
        QCOMPARE(shop.prompter.messages(),
                 QStringList{msg::GoodsWindowNoPermission("删除商品基本信息")});
        QCOMPARE(shop.prompter.entries().last().caption, "无操作权限");
    }

    // "销售开单" in the goods query window opens the sales entry window with the goods found
    // typed into its goods field.
    void salesEntryFromTheQueryWindow()
    {
        Shop shop;
        TForm_spcxzd window(shop.session);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(QApplication::focusWidget(), window.searchBox());
        QTest::keyClicks(window.searchBox(), "qk");
        QTest::keyClick(window.searchBox(), Qt::Key_Return);
        QCOMPARE(Column(window.goodsGrid(), "名称"), QStringList{"巧克力"});
        // No normalisation here: the rows stay as stored.
        QCOMPARE(window.stockGrid()->recordCount(), 3);
        QVERIFY(window.warningPanel()->isVisibleTo(&window));

        window.findChild<QPushButton *>("salesEntry")->click();
        const QList<DocumentEntryWindow *> entries = OpenWindows<DocumentEntryWindow>();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0]->workingType(), "销售单");
        QCOMPARE(entries[0]->entryRow()->goodsField()->text(), "巧克力");
        delete entries[0];
    }

    // The query window's tree holds the category texts of the goods; "未分类" lists goods
    // without one.
    void queryWindowTree()
    {
        Shop shop;
        shop.exec(shop.main(), "update 商品基本信息 set 类型 = '零食' where 名称 = '巧克力'");
        TForm_spcxzd window(shop.session);
        window.show();
        QTreeWidgetItem *root = window.typeTree()->topLevelItem(0);
        QCOMPARE(root->text(0), msg::kAllCategories);
        QCOMPARE(root->childCount(), 2);
        window.typeChosen(root->child(0));
        QCOMPARE(Column(window.goodsGrid(), "名称"), QStringList{"牛奶"});
        window.typeChosen(root->child(1));
        QCOMPARE(Column(window.goodsGrid(), "名称"), QStringList{"巧克力"});
    }

    // Saving a new goods offers its initial stock when the setting asks for it.
    void initialStockAfterSavingANewGoods()
    {
        Shop shop;
        shop.session.settings.offerOpeningStock = true;
        TForm_SP editor(shop.session);
        editor.startNew();
        editor.show();
        editor.findChild<QLineEdit *>("name")->setText("豆浆");
        editor.findChild<QComboBox *>("unit")->setCurrentText("杯");
        WhenShown<TForm_PD>([](TForm_PD &dialog) {
            QCOMPARE(dialog.windowTitle(), fm::warehouse::messages::kInitialStockCaption);
            QTest::keyClicks(dialog.quantityBox(), "12");
            dialog.findChild<QPushButton *>("confirm")->click();
        });
        editor.findChild<QPushButton *>("saveExit")->click();
        QCOMPARE(shop.scalar("select 库存数量 from 商品库 where 名称 = '豆浆'").toDouble(), 12.0);
        QCOMPARE(shop.scalar("select 操作类型 from 商品调整记录").toString(),
                 fm::warehouse::messages::kInitialStockCaption);
    }

    // Whole numbers count; 2.5 and text count as 0, in the totals and in the lines.
    void batchEntryTotals()
    {
        Shop shop;
        for (const char *colour : {"红", "白"})
            shop.exec(shop.main(),
                      "insert into 常用对象 (对象类型, 名称, 内容) values ('颜色组', '基本色', :c)",
                      {{"c", QString::fromUtf8(colour)}});
        for (const char *size : {"S", "M", "L"})
            shop.exec(shop.main(),
                      "insert into 常用对象 (对象类型, 名称, 内容) values ('尺码组', '童装', :s)",
                      {{"s", QString::fromUtf8(size)}});
        TForm_Pllr dialog(shop.session);
        dialog.setGroups("基本色", "童装");
        dialog.setGoods("T恤", 10, {"件"}, "件");
        QTableWidget *grid = dialog.grid();
        QCOMPARE(grid->rowCount(), 3);
        QCOMPARE(grid->columnCount(), 4);
        QCOMPARE(grid->item(0, 0)->text(), msg::kBatchEntryCorner);
        QCOMPARE(grid->item(0, 3)->text(), "L");
        QCOMPARE(grid->item(2, 0)->text(), "白");
        grid->setItem(1, 1, new QTableWidgetItem("2"));
        grid->setItem(1, 2, new QTableWidgetItem("2.5"));
        grid->setItem(2, 3, new QTableWidgetItem("3"));
        grid->setItem(2, 1, new QTableWidgetItem("abc"));
        QCOMPARE(dialog.totals()->text(), msg::BatchTotals(5, "50"));
        const QList<std::tuple<QString, QString, int>> expected{{"红", "S", 2}, {"白", "L", 3}};
        QCOMPARE(dialog.quantities(), expected);
    }

    // The label window makes the program folder's barcode font usable by the program without
    // putting it into any fonts folder of the system or the user.
    void labelFontIsLoadedForTheProcess()
    {
        Shop shop;
        const QString font = QDir(shop.session.folder.home).filePath("code128.ttf");
        QVERIFY(QFile::copy("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", font));
        const QStringList fontFolders =
            QStandardPaths::standardLocations(QStandardPaths::FontsLocation);
        tForm_DYtiaoma window(shop.session);
        QVERIFY(QFontDatabase::families().contains("DejaVu Sans Mono"));
        QCOMPARE(LoadLabelFont(shop.session.folder.home), "DejaVu Sans Mono");
        for (const QString &folder : fontFolders)
            QVERIFY(!QFile::exists(QDir(folder).filePath("code128.ttf")));
        QCOMPARE(LoadLabelFont(QDir(shop.session.folder.home).filePath("none")), QString());
    }

    // The label window prints through the print-mode dialog with the label table; the older
    // way needs the outside program, whose absence is told.
    void labelWindowPrinting()
    {
        Shop shop;
        tForm_DYtiaoma window(shop.session);
        window.show();
        QCOMPARE(window.focusWidget()->objectName(), "name");
        window.setLabel({"690123456789", "巧克力 大包", "12", "10", "", "棕"});
        WhenShown<TForm_SZDYMB>([](TForm_SZDYMB &dialog) {
            const printing::PrintJob job = dialog.job();
            QCOMPARE(job.templateName, "条码打印");
            QCOMPARE(job.grids.size(), 1);
            QCOMPARE(job.grids[0].rows[1],
                     QStringList({"690123456789", "巧克力 大包", "12", "10", "", "棕"}));
        });
        window.findChild<QPushButton *>("print")->click();

        window.oldPrinting()->setChecked(true);
        window.findChild<QPushButton *>("print")->click();
        QCOMPARE(shop.prompter.messages(),
                 QStringList{msg::LabelProgramMissing(
                     QDir(shop.session.folder.home).filePath("FreeBarcode.exe"))});
    }

    // The goods editor's "打印商品条码" hands over the code, the name and the retail price.
    void editorPrintsItsLabel()
    {
        Shop shop;
        TForm_SP editor(shop.session);
        QVERIFY(editor.loadGoods("巧克力"));
        editor.show();
        WhenShown<TForm_SZDYMB>([](TForm_SZDYMB &dialog) {
            QCOMPARE(dialog.job().grids.value(0).rows.value(1),
                     QStringList({"巧克力", "巧克力", "", "2", "", ""}));
        });
        editor.findChild<QPushButton *>("printLabel")->click();
    }

    // The main window's goods items open the goods window and the label window.
    void mainWindowOpensTheGoodsWindows()
    {
        Shop shop;
        TFormMain main(shop.session);
        main.show();
        QAction *goods = nullptr;
        QAction *labels = nullptr;
        for (QAction *action : main.findChildren<QAction *>()) {
            if (action->text() == "库存查询管理")
                goods = action;
            if (action->text() == "条形码打印")
                labels = action;
        }
        QVERIFY(goods && goods->isEnabled() && labels && labels->isEnabled());
        goods->trigger();
        QCOMPARE(OpenWindows<TForm_kucun>().size(), 1);
        QCOMPARE(OpenWindows<TForm_kucun>()[0]->goodsGrid()->recordCount(), 2);
        labels->trigger();
        QCOMPARE(OpenWindows<tForm_DYtiaoma>().size(), 1);
        QCOMPARE(OpenWindows<tForm_DYtiaoma>()[0]->windowTitle(), msg::kLabelCaption);
        qDeleteAll(OpenWindows<TForm_kucun>());
        qDeleteAll(OpenWindows<tForm_DYtiaoma>());
    }
};

QTEST_MAIN(TestGoodsManagementUi)
#include "tst_goodsmanagement.moc"

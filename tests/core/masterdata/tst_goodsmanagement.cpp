// The goods lists, the stock rows behind them and their repairs, on every engine.

#include "core/common/pinyin.h"
#include "core/db/runner.h"
#include "core/masterdata/displayratios.h"
#include "core/masterdata/goodslist.h"
#include "core/masterdata/labels.h"
#include "core/masterdata/messages.h"
#include "core/masterdata/stockrows.h"
#include "sessionfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace fm;
using namespace fm::db;
using namespace fm::masterdata;
namespace msg = fm::masterdata::messages;

namespace {

// One stock row as a test seeds it; dates as "yyyy-MM-dd" or empty.
struct Row
{
    QString warehouse;
    QString unit;
    double ratio;
    double quantity;
    QString batch = {};
    QString productionDate = {};
};

struct Shop : test::SessionFixture
{
    explicit Shop(Dialect dialect)
        : SessionFixture(dialect)
    {}

    void exec(const QString &sql, const Params &params = {})
    {
        QVERIFY2(Run(main(), sql, params), qPrintable(sql));
    }
    void goods(const QString &name, const QString &code = {}, const QString &secondCode = {},
               int category = 2)
    {
        exec("insert into 商品基本信息 (名称, 编码, 条形码, 简码, 单位, 类别, 采购价, 成本, "
             "创建时间) "
             "values (:n, :c, :s, :q, '件', :cat, 2, 1.5, :t)",
             {{"n", name},
              {"c", code},
              {"s", secondCode},
              {"q", fm::PinyinOf(name, false)},
              {"cat", category},
              {"t", session.ServerNow()}});
        exec("insert into 商品单位 (商品名称, 单位名称, 比率) values (:n, '件', 1)", {{"n", name}});
    }
    void stock(const QString &goods, const Row &row)
    {
        const QDateTime date = QDateTime::fromString(row.productionDate, "yyyy-MM-dd");
        exec("insert into 商品库 (名称, 仓库, 单位, 比率, 库存数量, 批号, 规格, 尺码, 颜色, "
             "生产日期) "
             "values (:g, :w, :u, :r, :q, :b, '', '', '', :d)",
             {{"g", goods},
              {"w", row.warehouse},
              {"u", row.unit},
              {"r", row.ratio},
              {"q", row.quantity},
              {"b", row.batch},
              {"d", date.isValid() ? QVariant(date) : QVariant(QMetaType(QMetaType::QDateTime))}});
    }
    // "warehouse unit quantity" per stock row of the goods, ID order.
    QStringList rows(const QString &goods)
    {
        QStringList shown;
        const std::optional<RowSet> set = StockRowsOf(main(), goods, false);
        for (int row = 0; set && row < set->rows.size(); ++row)
            shown << QStringLiteral("%1 %2 %3 %4")
                         .arg(set->value(row, "仓库").toString(),
                              set->value(row, "批号").toString(),
                              set->value(row, "单位").toString())
                         .arg(set->value(row, "库存数量").toDouble());
        return shown;
    }
    double listedStock(const std::optional<RowSet> &list, const QString &goods)
    {
        for (int row = 0; list && row < list->rows.size(); ++row)
            if (list->value(row, "名称") == goods)
                return list->value(row, "库存").toDouble();
        return -1;
    }
};

// 牛奶: main unit 件, 箱 holds 12 件 (a stock row ratio of 12), 盒 has no ratio.
void SeedMixedUnits(Shop &shop)
{
    shop.goods("牛奶");
    shop.stock("牛奶", {"总仓", "件", 1, 5});
    shop.stock("牛奶", {"总仓", "箱", 12, 2});
    shop.stock("牛奶", {"总仓", "盒", 0, 3});
    shop.stock("牛奶", {"总仓", "件", 1, 0.0005, "尾数"});
}

} // namespace

class TestGoodsManagement : public QObject
{
    Q_OBJECT

private slots:
    // The figure counts 件 5 and 箱 2 × 12; the 盒 row has no ratio and the 0.0005 row is
    // noise. Lists made after creating a goods count the noise, the query window counts every
    // non-zero row. The 盒 row is the one warned about.
    void stockFigureOfMixedUnits_data() { test::AddEngineRows(); }
    void stockFigureOfMixedUnits()
    {
        QFETCH(Dialect, dialect);
        Shop shop(dialect);
        SeedMixedUnits(shop);
        QCOMPARE(StockFigure(shop.main(), "牛奶"), 29.0);
        QCOMPARE(shop.listedStock(SearchGoods(shop.main(), "牛奶"), "牛奶"), 29.0);
        QCOMPARE(shop.listedStock(RecentGoods(shop.main(), 20), "牛奶"), 29.0005);
        QCOMPARE(shop.listedStock(QueryWindowGoods(shop.main(), "牛奶"), "牛奶"), 29.0005);

        const std::optional<RowSet> rows = StockRowsOf(shop.main(), "牛奶", false);
        QVERIFY(rows && rows->rows.size() == 4);
        QVERIFY(HasUnratedUnit(*rows));
        QList<bool> unrated;
        for (int row = 0; row < rows->rows.size(); ++row)
            unrated << IsUnratedRow(*rows, row);
        QCOMPARE(unrated, QList<bool>({false, false, true, false}));
        QCOMPARE(StockRowsOf(shop.main(), "牛奶", true)->rows.size(), 3);

        const GoodsTotals totals = SumGoods(*SearchGoods(shop.main(), "牛奶"));
        QCOMPARE(GoodsTotalsText(totals, "0.00"), msg::GoodsTotals("29", "58", "43.5"));
    }

    // 件 5 and 箱 2 in 总仓 with the same attributes become one row of 29 件; the 件 row of
    // another warehouse, of another batch and of another production date stay, and so does
    // the 盒 row without a ratio.
    void normalisationMergesEqualRowsOfOneWarehouse_data() { test::AddEngineRows(); }
    void normalisationMergesEqualRowsOfOneWarehouse()
    {
        QFETCH(Dialect, dialect);
        Shop shop(dialect);
        shop.goods("牛奶");
        shop.stock("牛奶", {"总仓", "件", 1, 5});
        shop.stock("牛奶", {"总仓", "箱", 12, 2});
        shop.stock("牛奶", {"分仓", "件", 1, 4});
        shop.stock("牛奶", {"总仓", "件", 1, 1, "B1"});
        shop.stock("牛奶", {"总仓", "件", 1, 7, "", "2024-05-01"});
        shop.stock("牛奶", {"总仓", "盒", 0, 3});
        shop.stock("牛奶", {"分仓", "箱", 12, 1, "B2"});

        QVERIFY(NormalizeStockRows(shop.main(), "牛奶", "件"));
        QCOMPARE(shop.rows("牛奶"), QStringList({"分仓  件 4", "总仓 B1 件 1", "总仓  件 7",
                                                 "总仓  盒 3", "分仓 B2 件 12", "总仓  件 29"}));
        QCOMPARE(StockFigure(shop.main(), "牛奶"), 4.0 + 1 + 7 + 12 + 29);
        // A second run changes nothing.
        QVERIFY(NormalizeStockRows(shop.main(), "牛奶", "件"));
        QCOMPARE(shop.rows("牛奶").size(), 6);
    }

    // While the sums are computed the goods' rows are locked: another connection can neither
    // start a write (SQLite) nor lock the rows (PostgreSQL). Its posting after the
    // normalisation lands on the merged row.
    void normalisationLocksTheRows_data() { test::AddEngineRows(); }
    void normalisationLocksTheRows()
    {
        QFETCH(Dialect, dialect);
        Shop shop(dialect);
        shop.goods("牛奶");
        shop.stock("牛奶", {"总仓", "件", 1, 5});
        shop.stock("牛奶", {"总仓", "箱", 12, 2});
        const std::unique_ptr<Connection> other =
            shop.testDb.open(dialect, "workstation2", &shop.main());
        QVERIFY(other);
        if (dialect == Dialect::Sqlite)
            QVERIFY(RunSqlDirect(*other, "pragma busy_timeout = 0").ok());

        bool blocked = false;
        QVERIFY(NormalizeStockRows(shop.main(), "牛奶", "件", [&] {
            if (dialect == Dialect::Sqlite) {
                blocked = !RunSqlDirect(*other, "begin immediate").ok();
            } else {
                blocked =
                    !RunSqlDirect(*other,
                                  "select ID from 商品库 where 名称 = '牛奶' for update nowait")
                         .ok();
            }
        }));
        QVERIFY(blocked);

        QVERIFY(Run(*other,
                    "update 商品库 set 库存数量 = 库存数量 + 7 where 名称 = '牛奶' and 单位 = "
                    "'件'"));
        QCOMPARE(StockFigure(shop.main(), "牛奶"), 36.0);
        QCOMPARE(shop.rows("牛奶"), QStringList({"总仓  件 36"}));
    }

    // The search looks into name, initials, second code and code; an empty text lists
    // everything by name, the opening list only its first rows.
    void searchFindsByCodeNameAndInitials_data()
    {
        QTest::addColumn<Dialect>("dialect");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QStringList>("found");
        for (Dialect dialect : test::TestDb::Engines()) {
            const char *engine = dialect == Dialect::Sqlite ? "SQLite" : "PostgreSQL";
            QTest::addRow("%s: inside a name", engine)
                << dialect << "ab" << 0 << QStringList{"xaby"};
            QTest::addRow("%s: code", engine) << dialect << "A12" << 0 << QStringList{"果汁"};
            QTest::addRow("%s: second code", engine)
                << dialect << "6909" << 0 << QStringList{"果汁"};
            QTest::addRow("%s: initials", engine) << dialect << "qk" << 0 << QStringList{"巧克力"};
            QTest::addRow("%s: everything", engine)
                << dialect << "" << 0 << QStringList{"xaby", "巧克力", "果汁"};
            QTest::addRow("%s: opening list", engine)
                << dialect << "" << 2 << QStringList{"xaby", "巧克力"};
        }
    }
    void searchFindsByCodeNameAndInitials()
    {
        QFETCH(Dialect, dialect);
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(QStringList, found);
        Shop shop(dialect);
        shop.goods("巧克力", "Q1");
        shop.goods("果汁", "A123", "690999");
        shop.goods("xaby", "X1");
        const std::optional<RowSet> list = SearchGoods(shop.main(), text, limit);
        QVERIFY(list);
        QStringList names;
        for (int row = 0; row < list->rows.size(); ++row)
            names << list->value(row, "名称").toString();
        // Both engines order by their own collation; the set and its size are what counts.
        QCOMPARE(QSet<QString>(names.begin(), names.end()),
                 QSet<QString>(found.begin(), found.end()));
    }

    void categoryAndTypeLists_data() { test::AddEngineRows(); }
    void categoryAndTypeLists()
    {
        QFETCH(Dialect, dialect);
        Shop shop(dialect);
        shop.goods("巧克力", "Q1", {}, 5);
        shop.goods("果汁", "A1", {}, 6);
        shop.goods("牛奶", "N1", {}, 2);
        shop.exec("update 商品基本信息 set 类型 = '零食' where 名称 = '巧克力'");
        QCOMPARE(GoodsOfCategories(shop.main(), {6, 5})->rows.size(), 2);
        QCOMPARE(GoodsOfCategories(shop.main(), {2})->value(0, "名称").toString(), "牛奶");
        QCOMPARE(GoodsTypes(shop.main()), QStringList{"零食"});
        QCOMPARE(GoodsOfType(shop.main(), "")->rows.size(), 2);
        QCOMPARE(GoodsOfType(shop.main(), "零食")->rows.size(), 1);
        QCOMPARE(QueryWindowGoods(shop.main(), "A1")->rows.size(), 1);
    }

    // Deleting removes the goods, its stock summary, stock rows and units; a failing step
    // rolls all of it back and is told.
    void deleteGoods_data()
    {
        QTest::addColumn<Dialect>("dialect");
        QTest::addColumn<bool>("failing");
        for (Dialect dialect : test::TestDb::Engines()) {
            const char *engine = dialect == Dialect::Sqlite ? "SQLite" : "PostgreSQL";
            QTest::addRow("%s: deleted", engine) << dialect << false;
            QTest::addRow("%s: rolled back", engine) << dialect << true;
        }
    }
    void deleteGoods()
    {
        QFETCH(Dialect, dialect);
        QFETCH(bool, failing);
        Shop shop(dialect);
        SeedMixedUnits(shop);
        shop.goods("果汁");
        shop.exec("insert into 库存 (名称, 数量) values ('牛奶', '5')");
        shop.exec("insert into 出入库表 (名称, 数量) values ('牛奶', 1)");
        if (failing)
            shop.exec("drop table 商品单位");
        shop.prompter.answerAsk(true);
        QCOMPARE(DeleteGoods(shop.session, "牛奶"), !failing);
        const auto count = [&](const char *sql) { return shop.scalar(sql).toInt(); };
        QCOMPARE(count("select count(*) from 商品基本信息 where 名称 = '牛奶'"), failing ? 1 : 0);
        QCOMPARE(count("select count(*) from 库存 where 名称 = '牛奶'"), failing ? 1 : 0);
        QCOMPARE(count("select count(*) from 商品库 where 名称 = '牛奶'"), failing ? 4 : 0);
        if (!failing)
            QCOMPARE(count("select count(*) from 商品单位 where 商品名称 = '牛奶'"), 0);
        QCOMPARE(count("select count(*) from 出入库表"), 1);
        QCOMPARE(count("select count(*) from 商品基本信息"), 2 - (failing ? 0 : 1));
        QStringList expected{msg::ConfirmDeleteGoods("牛奶")};
        if (failing)
            expected << msg::kDataEmptyOrClosed;
        QCOMPARE(shop.prompter.messages(), expected);
    }

    // The ratio of a unit without one is stored with the unit in one transaction: when the
    // stock rows cannot take it, the unit is not listed either. A unit listed already is
    // refused.
    void unitRatioRepair_data()
    {
        QTest::addColumn<Dialect>("dialect");
        QTest::addColumn<QString>("case_");
        for (Dialect dialect : test::TestDb::Engines()) {
            const char *engine = dialect == Dialect::Sqlite ? "SQLite" : "PostgreSQL";
            for (const char *c : {"set", "listed", "failing"})
                QTest::addRow("%s: %s", engine, c) << dialect << QString(c);
        }
    }
    void unitRatioRepair()
    {
        QFETCH(Dialect, dialect);
        QFETCH(QString, case_);
        Shop shop(dialect);
        SeedMixedUnits(shop);
        if (case_ == "listed")
            shop.exec("insert into 商品单位 (商品名称, 单位名称, 比率) values ('牛奶', '盒', 4)");
        if (case_ == "failing") // the stock rows' column is gone, so their update fails
            shop.exec("alter table 商品库 rename column 比率 to 旧比率");
        const GoodsUnit box{"盒", 4, 1, 2, 2, 2}; // 4 盒 make one 件
        const UnitRatioResult result = SetUnratedUnit(shop.session, "牛奶", box);
        const int listed =
            shop.scalar("select count(*) from 商品单位 where 商品名称 = '牛奶' and 单位名称 = '盒'")
                .toInt();
        if (case_ == "set") {
            QCOMPARE(result, UnitRatioResult::Set);
            QCOMPARE(listed, 1);
            QCOMPARE(shop.scalar("select 比率 from 商品库 where 单位 = '盒'").toDouble(), 0.25);
            QCOMPARE(StockFigure(shop.main(), "牛奶"), 29.75);
        } else if (case_ == "listed") {
            QCOMPARE(result, UnitRatioResult::UnitListed);
            QCOMPARE(shop.prompter.messages(), QStringList{msg::kUnitAlreadyListed});
            QCOMPARE(shop.scalar("select 比率 from 商品库 where 单位 = '盒'").toDouble(), 0.0);
        } else {
            QCOMPARE(result, UnitRatioResult::Failed);
            QCOMPARE(listed, 0);
            QCOMPARE(shop.prompter.messages().size(), 1);
        }
    }

    // The attribute dialog's values go back into the row; a row that would then equal
    // another one is refused and nothing changes.
    void stockRowAttributes_data() { test::AddEngineRows(); }
    void stockRowAttributes()
    {
        QFETCH(Dialect, dialect);
        Shop shop(dialect);
        shop.goods("牛奶");
        shop.stock("牛奶", {"总仓", "件", 1, 5});
        shop.stock("牛奶", {"分仓", "件", 1, 2, "B7"});
        const qint64 first = shop.scalar("select min(ID) from 商品库").toLongLong();
        StockRowAttributes changed{"分仓",
                                   "1L",
                                   "B8",
                                   "XL",
                                   "白",
                                   QDateTime(QDate(2024, 3, 1), {}),
                                   QDateTime(QDate(2025, 3, 1), {})};
        QVERIFY(WriteStockRowAttributes(shop.session, first, changed));
        const std::optional<RowSet> rows = StockRowsOf(shop.main(), "牛奶", false);
        QCOMPARE(rows->value(0, "仓库").toString(), "分仓");
        QCOMPARE(rows->value(0, "批号").toString(), "B8");
        QCOMPARE(rows->value(0, "有效日期").toDateTime().date(), QDate(2025, 3, 1));

        changed = {"分仓", "", "B7", "", "", {}, {}};
        QVERIFY(!WriteStockRowAttributes(shop.session, first, changed));
        QCOMPARE(shop.prompter.messages().size(), 1);
        QCOMPARE(StockRowsOf(shop.main(), "牛奶", false)->value(0, "批号").toString(), "B8");
    }

    void deleteStockRow_data() { test::AddEngineRows(); }
    void deleteStockRow()
    {
        QFETCH(Dialect, dialect);
        Shop shop(dialect);
        SeedMixedUnits(shop);
        const qint64 id = shop.scalar("select ID from 商品库 where 单位 = '盒'").toLongLong();
        shop.prompter.answerAsk(false);
        QVERIFY(!DeleteStockRow(shop.session, id, "牛奶"));
        shop.prompter.answerAsk(true);
        QVERIFY(DeleteStockRow(shop.session, id, "牛奶"));
        QCOMPARE(shop.prompter.messages(), QStringList(2, msg::ConfirmDeleteStockRow("牛奶")));
        QVERIFY(!HasUnratedUnit(*StockRowsOf(shop.main(), "牛奶", false)));
    }

    // One row per warehouse, batch, specification, colour and unit, a column per size.
    void sizePivot()
    {
        RowSet stock;
        stock.columns = {"仓库", "名称", "批号", "规格", "颜色", "单位", "尺码", "库存数量"};
        stock.rows = {{"乙仓", "T恤", "", "", "白", "件", "M", 2.0},
                      {"甲仓", "T恤", "", "", "白", "件", "L", 1.0},
                      {"乙仓", "T恤", "", "", "白", "件", "L", 3.0},
                      {"乙仓", "T恤", "", "", "白", "件", "", 9.0},
                      {"乙仓", "T恤", "", "", "白", "件", "M", 1.0}};
        const RowSet pivot = SizePivot(stock);
        QCOMPARE(pivot.columns,
                 QStringList({"仓库", "名称", "批号", "规格", "颜色", "总数", "单位", "M", "L"}));
        QCOMPARE(pivot.rows.size(), 2);
        QCOMPARE(pivot.value(0, "仓库").toString(), "乙仓");
        QCOMPARE(pivot.value(0, "总数").toDouble(), 6.0);
        QCOMPARE(pivot.value(0, "M").toDouble(), 3.0);
        QCOMPARE(pivot.value(1, "L").toDouble(), 1.0);
        QVERIFY(pivot.value(1, "M").isNull());
    }

    // A category factor from any answer (text stores 1), a goods factor from an amount; the
    // shown price takes the goods' factor, else the category's.
    void displayRatios()
    {
        QTemporaryDir home;
        QVERIFY(!DisplayRatios::Open(home.path()));
        QDir(home.path()).mkpath("data");
        QFile file(QDir(home.path()).filePath("data/pz.dll"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        std::unique_ptr<DisplayRatios> ratios = DisplayRatios::Open(home.path());
        QVERIFY(ratios);
        QVERIFY(ratios->storeCategoryFactor("饮料", "销售价", "1.5"));
        QVERIFY(ratios->storeCategoryFactor("饮料", "采购价", "abc"));
        QCOMPARE(ratios->storeGoodsAmount("可乐", "销售价", 4, "5"),
                 DisplayRatios::AmountResult::Stored);
        QCOMPARE(ratios->storeGoodsAmount("可乐", "特价", 0, "5"),
                 DisplayRatios::AmountResult::NotANumber);
        QCOMPARE(ratios->storeGoodsAmount("可乐", "特价", 4, "五"),
                 DisplayRatios::AmountResult::NotANumber);

        const std::unique_ptr<DisplayRatios> reread = DisplayRatios::Open(home.path());
        QCOMPARE(reread->shownPrice("可乐", "饮料", "销售价", 4), 5.0);
        QCOMPARE(reread->shownPrice("雪碧", "饮料", "销售价", 4), 6.0);
        QCOMPARE(reread->shownPrice("雪碧", "", "销售价", 4), 4.0);
        QCOMPARE(reread->factor("饮料", "采购价"), 1.0);
        QCOMPARE(reread->factor("可乐", "特价"), 1.0);
    }

    // Blanks inside a value reach the outside program as "_"; empty values keep their place.
    void labelProgramArguments()
    {
        const LabelData label{"6901234", "雪花 啤酒 500ml", "3.5", "3", "", "金 色"};
        QCOMPARE(LabelProgramArguments(label),
                 QStringList({"6901234", "雪花_啤酒_500ml", "", "金_色", "3.5", "3"}));
        QCOMPARE(QFileInfo(LabelProgramPath("/shop")).fileName(), "FreeBarcode.exe");
        const printing::PrintGrid table = LabelTable(label);
        QCOMPARE(table.name, "表一");
        QCOMPARE(table.columnCount, 6);
        QCOMPARE(table.rowCount(), 3);
        QCOMPARE(table.rows[0], QStringList({"0000", "名称", "原价", "售价", "尺码", "颜色"}));
        QCOMPARE(table.cell(1, 1), "雪花 啤酒 500ml");
        QVERIFY(table.rows[2].isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestGoodsManagement)
#include "tst_goodsmanagement.moc"

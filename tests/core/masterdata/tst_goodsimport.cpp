// The goods export and the two goods imports, on every engine.

#include "core/common/pinyin.h"
#include "core/db/runner.h"
#include "core/masterdata/goodsexport.h"
#include "core/masterdata/goodsimport.h"
#include "core/masterdata/goodslist.h"
#include "core/masterdata/messages.h"
#include "core/printing/spreadsheetreader.h"
#include "core/printing/spreadsheetwriter.h"
#include "core/warehouse/stockrowchanges.h"
#include "sessionfixture.h"

#include <QDir>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using namespace fm;
using namespace fm::db;
using namespace fm::masterdata;
namespace msg = fm::masterdata::messages;

namespace {

// Session fixture with helpers that compare whole tables as text and import with stock booked
// through the warehouse booker.
struct Shop : test::SessionFixture
{
    explicit Shop(Dialect dialect)
        : SessionFixture(dialect)
    {}

    void exec(const QString &sql, const Params &params = {})
    {
        QVERIFY2(Run(main(), sql, params), qPrintable(sql));
    }
    // Turns each result row into its cells joined by '|'. Date-time cells are cut to the date, so
    // rows from both engines compare as the same text.
    QStringList column(const QString &sql)
    {
        QStringList texts;
        SqlRun run = RunSql(main(), sql);
        while (run.next()) {
            QStringList cells;
            for (int i = 0; i < run.query()->record().count(); ++i) {
                const QVariant value = run.query()->value(i);
                cells << (value.typeId() == QMetaType::QDateTime
                              ? value.toDateTime().toString("yyyy-MM-dd")
                              : value.toString());
            }
            texts << cells.join(u'|');
        }
        return texts;
    }
    ImportResult importWithStock(const QString &path)
    {
        // Books imported stock with the real warehouse booker. fullImportTellsRowsItCouldNotStore
        // passes its own booker instead.
        return ImportGoodsWithStock(session, path, warehouse::ImportedStockBooker(session));
    }
};

// 可乐 in the category 饮料 with two stock rows, 饼干 without category or stock.
void SeedShop(Shop &shop)
{
    // Category 饮料 has value 3, which 可乐 refers to through 类别 3. The other two category rows are
    // not expected to reappear after a round trip.
    shop.exec(
        "insert into 常用对象 (对象类型, 名称, 值, 内容) values ('类别', '所有分类', 1, '0'), "
        "('类别', '未分类', 2, '1'), ('类别', '饮料', 3, '1')");
    shop.exec(
        "insert into 商品基本信息 (编码, 名称, 简码, 类型, 类别, 单位, 采购价, 销售价, 批发价, "
        "特价, 成本, 保质期, 生产单位) values ('00123', '可乐', 'kl', '饮料', 3, '瓶', 2, 3, "
        "2.8, 2.9, 2.1, '365', '可口厂'), ('B9', '饼干', 'bg', '', 2, '包', 4, 6, 5, 5.5, "
        "0, '', '')");
    shop.exec("insert into 商品单位 (商品名称, 单位名称, 比率) values ('可乐', '瓶', 1), "
              "('饼干', '包', 1)");
    // 可乐 has stock in two warehouses with different batch and size fields. One row has a
    // production date and the other NULL, so both cases go through export and import.
    shop.exec(
        "insert into 商品库 (名称, 仓库, 单位, 比率, 库存数量, 规格, 批号, 尺码, 颜色, 生产日期) "
        "values ('可乐', '主仓库', '瓶', 1, 10, '500ml', 'B1', '', '', :d), "
        "('可乐', '分仓', '瓶', 1, 4, '', '', 'L', '红', null)",
        {{"d", QDateTime(QDate(2024, 1, 5), QTime(0, 0))}});
}

QString WriteSheet(const QTemporaryDir &dir, const QStringList &header,
                   const QList<QVariantList> &rows)
{
    // Always writes goods.xlsx in the given folder. Any writer failure returns an empty path
    // instead.
    const QString path = QDir(dir.path()).filePath("goods.xlsx");
    printing::SpreadsheetWriter writer;
    if (!writer.open(path) || !writer.writeHeader(header))
        return {};
    for (const QVariantList &row : rows)
        writer.writeRow(row);
    return writer.close() ? path : QString();
}

// Both queries are ordered so that source and target rows compare line by line.
const char *const kGoodsColumns =
    "select 编码, 名称, 类型, 类别, 单位, 采购价, 销售价, 批发价, 特价, 成本, 保质期, 生产单位 "
    "from 商品基本信息 order by 编码";
const char *const kStockColumns =
    "select 名称, 仓库, 单位, 比率, 库存数量, 规格, 批号, 尺码, 颜色, "
    "生产日期 from 商品库 order by 名称, 仓库";

} // namespace

class TestGoodsImport : public QObject
{
    Q_OBJECT

private slots:
    // What the goods window exports, imported into an empty database, gives the same goods,
    // categories, units and stock rows; the second import doubles the stock only.
    void exportThenImportRecreatesTheShop_data() { test::AddEngineRows(); }
    void exportThenImportRecreatesTheShop()
    {
        QFETCH(Dialect, dialect);
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath("export.xlsx");
        Shop source(dialect);
        SeedShop(source);
        // The export writes one sheet row per stock row, plus one for goods without stock: 可乐 ×2
        // and 饼干 ×1 give 3.
        QCOMPARE(ExportGoods(source.session, *SearchGoods(source.main(), {}), path), 3);

        Shop target(dialect);
        const ImportResult imported = target.importWithStock(path);
        QCOMPARE(imported.count, 3);
        QVERIFY(imported.complete);
        QCOMPARE(target.prompter.messages(), QStringList{msg::GoodsImported(3)});
        QCOMPARE(target.column(kGoodsColumns), source.column(kGoodsColumns));
        QCOMPARE(target.column(kStockColumns), source.column(kStockColumns));
        QCOMPARE(target.column("select 商品名称, 单位名称, 比率 from 商品单位 order by 商品名称"),
                 source.column("select 商品名称, 单位名称, 比率 from 商品单位 order by 商品名称"));
        // Only the 饮料 category is recreated, and it keeps its value 3 and its 内容 '1'.
        QCOMPARE(target.column("select 名称, 值, 内容 from 常用对象 where 对象类型 = '类别'"),
                 QStringList{"饮料|3|1"});
        QCOMPARE(target.column("select 名称 from 对象管理 where 对象类型 = '生产单位'"),
                 QStringList{"可口厂"});
        // 简码 is expected to be the pinyin of the name, not the seeded 'kl' copied over.
        QCOMPARE(target.scalar("select 简码 from 商品基本信息 where 名称 = '可乐'").toString(),
                 PinyinOf("可乐", false));

        // A second import adds no goods, only stock: 10 + 10 = 20 in 主仓库 and 4 + 4 = 8 in 分仓.
        QCOMPARE(target.importWithStock(path).count, 3);
        QCOMPARE(target.scalar("select count(*) from 商品基本信息").toInt(), 2);
        QCOMPARE(target.column("select 仓库, 库存数量 from 商品库 order by 库存数量 desc"),
                 QStringList({"主仓库|20", "分仓|8"}));
    }

    // Cells the layout holds as text stay text: a name starting with "=" or "+" is never
    // turned into a formula, a code keeps its leading zeros.
    void exportWritesTextCellsAsText()
    {
        Shop shop(Dialect::Sqlite);
        shop.exec("insert into 商品基本信息 (编码, 名称, 类型, 单位, 采购价, 生产单位) values "
                  "('007', '=1+1', '+86', '@件', 1.5, '-厂')");
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath("text.xlsx");
        QCOMPARE(ExportGoods(shop.session, *SearchGoods(shop.main(), {}), path), 1);
        printing::SpreadsheetReader sheet;
        QVERIFY(sheet.open(path));
        // The first sheet row is the header, so the data begins at row 1.
        QCOMPARE(sheet.rows().value(0), GoodsExportColumns());
        const auto cell = [&](const char *column) {
            return sheet.cell(1, sheet.columnIndex(QString::fromUtf8(column)));
        };
        QCOMPARE(cell("编码"), "007");
        QCOMPARE(cell("名称"), "=1+1");
        QCOMPARE(cell("类型"), "+86");
        QCOMPARE(cell("单位"), "@件");
        QCOMPARE(cell("生产单位"), "-厂");
        QCOMPARE(cell("采购价"), "1.5");
        // The goods has no stock row, so its 库存 cell is empty.
        QCOMPARE(cell("库存"), "");
        QCOMPARE(cell("识别码"), "88");
    }

    // An empty unit becomes "个" in the basic import and "件" in the full one.
    void emptyUnitDefaults_data()
    {
        QTest::addColumn<Dialect>("dialect");
        QTest::addColumn<bool>("basic");
        QTest::addColumn<QString>("unit");
        for (Dialect dialect : test::TestDb::Engines()) {
            const char *engine = dialect == Dialect::Sqlite ? "SQLite" : "PostgreSQL";
            QTest::addRow("%s: basic", engine) << dialect << true << "个";
            QTest::addRow("%s: with stock", engine) << dialect << false << "件";
        }
    }
    void emptyUnitDefaults()
    {
        QFETCH(Dialect, dialect);
        QFETCH(bool, basic);
        QFETCH(QString, unit);
        Shop shop(dialect);
        QTemporaryDir dir;
        const QString path =
            WriteSheet(dir, {"名称", "单位", "库存", "仓库"}, {{"  豆浆 ", "  ", 3, "冷库"}});
        const ImportResult result =
            basic ? ImportBasicGoods(shop.session, path) : shop.importWithStock(path);
        QCOMPARE(result.count, 1);
        QCOMPARE(shop.column("select 名称, 单位 from 商品基本信息"), QStringList{"豆浆|" + unit});
        QCOMPARE(shop.column("select 单位名称, 比率 from 商品单位"), QStringList{unit + "|1"});
        // The basic import ignores the 库存 and 仓库 columns, so it writes no stock row.
        QCOMPARE(shop.column("select 单位, 库存数量 from 商品库"),
                 basic ? QStringList() : QStringList{unit + "|3"});
    }

    // The basic import writes the goods with cost = purchase price, registers producer and
    // category text (left for the category repair to place), and skips names on file.
    void basicImportCreatesGoodsOnly_data() { test::AddEngineRows(); }
    void basicImportCreatesGoodsOnly()
    {
        QFETCH(Dialect, dialect);
        Shop shop(dialect);
        // 可乐 is already stored, so its sheet row is skipped and the stored unit 瓶 and price 3 stay
        // unchanged.
        shop.exec("insert into 商品基本信息 (名称, 单位, 销售价) values ('可乐', '瓶', 3)");
        QTemporaryDir dir;
        const QString path = WriteSheet(
            dir, {"编码", "名称", "类型", "单位", "采购价", "销售价", "生产单位", "库存"},
            {{" 01 ", "豆浆", "早餐", "杯", 1.2, 2.5, "豆制品厂", 9},
             {"02", "可乐", "饮料", "罐", 1, 9, "", 1},
             {"03", "", "空", "", 1, 1, "", 1}});
        const ImportResult result = ImportBasicGoods(shop.session, path);
        QCOMPARE(result.count, 1);
        QVERIFY(result.complete);
        // The code " 01 " is trimmed to 01, and cost is copied from the purchase price 1.2.
        QCOMPARE(shop.column("select 编码, 名称, 类型, 单位, 采购价, 成本, 销售价, 生产单位 from "
                             "商品基本信息 where 名称 = '豆浆'"),
                 QStringList({"01|豆浆|早餐|杯|1.2|1.2|2.5|豆制品厂"}));
        QCOMPARE(shop.column("select 单位, 销售价 from 商品基本信息 where 名称 = '可乐'"),
                 QStringList({"瓶|3"}));
        QVERIFY(shop.scalar("select 类别 from 商品基本信息 where 名称 = '豆浆'").isNull());
        // The category is registered with an empty 内容 and no value is set on the goods. Only 早餐
        // appears because the 可乐 row was skipped.
        QCOMPARE(shop.column("select 名称, 内容 from 常用对象 where 对象类型 = '类别'"),
                 QStringList{"早餐|"});
        QCOMPARE(shop.column("select 单位名称, 销售价, 批发价, 特价 from 商品单位"),
                 QStringList{"杯|2.5|2.5|2.5"});
        QCOMPARE(shop.scalar("select count(*) from 商品库").toInt(), 0);
        QCOMPARE(shop.prompter.messages(), QStringList{msg::GoodsImported(1)});
    }

    void basicImportWithoutNameColumn()
    {
        Shop shop(Dialect::Sqlite);
        QTemporaryDir dir;
        const QString path = WriteSheet(dir, {"编码", "单位"}, {{"01", "杯"}});
        QCOMPARE(ImportBasicGoods(shop.session, path).count, 0);
        QCOMPARE(shop.scalar("select count(*) from 商品基本信息").toInt(), 0);
        // Even with no 名称 column, the count of 0 is still told.
        QCOMPARE(shop.prompter.messages(), QStringList{msg::GoodsImported(0)});
    }

    // A row the database refuses stops the basic import there: the rows before it stay, the
    // row and those after it are not stored, and the stop and the count are told.
    void basicImportStopsAtAFailingRow_data() { test::AddEngineRows(); }
    void basicImportStopsAtAFailingRow()
    {
        QFETCH(Dialect, dialect);
        Shop shop(dialect);
        // A trigger refuses only the name 坏, so the row in the middle fails on either engine.
        if (dialect == Dialect::Sqlite) {
            shop.exec("create trigger refuse before insert on 商品基本信息 when new.名称 = '坏' "
                      "begin select raise(abort, 'refused'); end");
        } else {
            shop.exec("create function refuse() returns trigger language plpgsql as $$ begin if "
                      "new.名称 = '坏' then raise exception 'refused'; end if; return new; end $$");
            shop.exec("create trigger refuse before insert on 商品基本信息 for each row execute "
                      "function refuse()");
        }
        QTemporaryDir dir;
        const QString path =
            WriteSheet(dir, {"名称", "单位"}, {{"甲", "个"}, {"坏", "个"}, {"丙", "个"}});
        const ImportResult result = ImportBasicGoods(shop.session, path);
        QCOMPARE(result.count, 1);
        QVERIFY(!result.complete);
        QCOMPARE(shop.column("select 名称 from 商品基本信息"), QStringList{"甲"});
        QCOMPARE(shop.column("select 商品名称 from 商品单位"), QStringList{"甲"});
        const QStringList told = shop.prompter.messages();
        QCOMPARE(told.size(), 2);
        // 坏 is sheet row 3, counting the header as row 1. startsWith allows the database's own
        // error text to follow the stop message.
        QVERIFY2(told[0].startsWith(msg::ImportStoppedAt(3, "坏", {})), qPrintable(told[0]));
        QCOMPARE(told[1], msg::GoodsImported(1));
    }

    // The full import stores each row in one piece: a row whose stock cannot be booked
    // leaves no goods behind, the other rows are stored and the failed row is told.
    void fullImportTellsRowsItCouldNotStore()
    {
        Shop shop(Dialect::Sqlite);
        QTemporaryDir dir;
        const QString path =
            WriteSheet(dir, {"名称", "库存", "仓库"}, {{"甲", 1, "冷库"}, {"乙", 2, "冷库"}});
        // The booker refuses stock for 乙, so its row fails while 甲's stock is booked normally.
        const ImportResult result =
            ImportGoodsWithStock(shop.session, path, [&](const ImportedStock &stock) {
                return stock.goods != "乙" && warehouse::ImportedStockBooker(shop.session)(stock);
            });
        // count is 2 although only 甲 is stored.
        QCOMPARE(result.count, 2);
        QVERIFY(!result.complete);
        QCOMPARE(shop.column("select 名称 from 商品基本信息"), QStringList{"甲"});
        QCOMPARE(shop.prompter.messages().size(), 2);
        // 乙 is reported by its sheet row, 3.
        QVERIFY(shop.prompter.messages()[0].contains(msg::RowLabel(3, "乙")));
    }

    void unreadableFileIsTold()
    {
        Shop shop(Dialect::Sqlite);
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath("not.xlsx");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a workbook");
        file.close();
        // The message names the file only, not its full path, and the count of 0 follows it.
        QVERIFY(!ImportBasicGoods(shop.session, path).complete);
        QCOMPARE(shop.prompter.messages(),
                 QStringList({msg::FileUnreadable("not.xlsx"), msg::GoodsImported(0)}));
    }
};

QTEST_GUILESS_MAIN(TestGoodsImport)
#include "tst_goodsimport.moc"

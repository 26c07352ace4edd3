/*
 * Tests saving, renaming, checking, reading back and scripting goods records, along with the
 * reference-list lookup and goods pictures. Most tests run on every engine, and a few run on
 * SQLite only. Each test builds a Fixture over a fresh session, stores goods through SaveGoods,
 * then queries the tables directly with scalar and count to see what the save wrote or left alone.
 * Modify reads a stored goods back through ReadGoods, so the next save runs against an existing
 * record; renames and unit changes are driven this way. Messages raised during a save collect in
 * the fixture's prompter and are compared in the order they were raised.
 */
#include "core/common/pinyin.h"
#include "core/db/runner.h"
#include "core/db/upgrade.h"
#include "core/masterdata/goods.h"
#include "core/masterdata/goodsjson.h"
#include "core/masterdata/messages.h"
#include "core/masterdata/pictures.h"
#include "core/startup/session.h"
#include "recordingprompter.h"
#include "sessionfixture.h"
#include "testdb.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace fm;
using namespace fm::db;
namespace msg = fm::masterdata::messages;

namespace {

// Adds small SQL helpers to the shared session fixture, so tests can seed rows and inspect the
// main database without going through the goods code they are testing.
struct Fixture : test::SessionFixture
{
    explicit Fixture(Dialect dialect)
        : SessionFixture(dialect)
    {}

    // Returns void because QVERIFY2 leaves the function with a plain return on failure. A failing
    // statement is reported with its SQL text, and the calling test then carries on.
    void exec(const QString &sql, const Params &params = {})
    {
        QVERIFY2(RunSql(main(), sql, params).ok(), qPrintable(sql));
    }
    // Only the compared value is bound as a parameter. The table and column are pasted into the
    // SQL text, so they must be trusted identifiers from the test itself.
    int count(const QString &table, const QString &column, const QString &name)
    {
        return scalar(QStringLiteral("select count(*) from %1 where %2 = :n").arg(table, column),
                      {{"n", name}})
            .toInt();
    }
    // Seeds one 商品库 row in warehouse 总仓. Tests pass a deliberately wrong ratio to see whether a
    // save rewrites it.
    void stockRow(const QString &name, const QString &unit, double quantity, double ratio = 1)
    {
        exec(
            "insert into 商品库 (仓库, 名称, 单位, 比率, 库存数量) values ('总仓', :n, :u, :r, :q)",
            {{"n", name}, {"u", unit}, {"r", ratio}, {"q", quantity}});
    }
    double stockRatio(const QString &name, const QString &unit)
    {
        return scalar("select 比率 from 商品库 where 名称 = :n and 单位 = :u",
                      {{"n", name}, {"u", unit}})
            .toDouble();
    }
    // Takes the record by reference so the test can see what SaveGoods writes back into it, such
    // as the cleaned-up name in renameCascade.
    GoodsSaveResult save(GoodsRecord &record) { return SaveGoods(session, record); }
    // Lets a temporary such as Goods("A") be saved. Inside, the named parameter is an lvalue, so
    // the same SaveGoods call is used.
    GoodsSaveResult save(GoodsRecord &&record) { return SaveGoods(session, record); }
};

// Builds a new goods with purchase price 6, retail price 10 and producer 食品厂. Later assertions
// rely on these numbers, for example the cost of 6 and the unit retail price of 10.
GoodsRecord Goods(const QString &name, const QString &unit = QStringLiteral("件"))
{
    GoodsRecord record;
    record.name = name;
    record.unit = unit;
    record.purchasePrice = 6;
    record.retailPrice = 10;
    record.producer = QStringLiteral("食品厂");
    return record;
}

// The record as the editor holds it after loading the stored goods in modify mode.
GoodsRecord Modify(Fixture &f, const QString &name)
{
    // qFatal aborts the whole test run rather than failing one test, because every caller needs a
    // stored goods to continue.
    std::optional<GoodsRecord> record = ReadGoods(f.main(), name);
    if (!record)
        qFatal("goods missing");
    return *record;
}

void AddEngineRows()
{
    // The data-driven tests that use this fetch their dialect column from the rows it adds.
    test::AddEngineRows();
}

} // namespace

class TestGoods : public QObject
{
    Q_OBJECT

private slots:
    void unitsAndStockRatios_data() { AddEngineRows(); }
    void unitsAndStockRatios()
    {
        QFETCH(Dialect, dialect);
        Fixture f(dialect);
        // All three stock rows start with ratio 7, so each compared ratio below shows that the
        // save rewrote it.
        f.stockRow("奶粉", "件", 5, 7);
        f.stockRow("奶粉", "箱", 2, 7);
        f.stockRow("奶粉", "桶", 1, 7);
        GoodsRecord record = Goods("奶粉");
        // The other unit's ratio 0.0833333333 is one twelfth of the main unit. The matching stock
        // row is expected to get the reciprocal: 1 / 0.0833333333 ≈ 12, which QCOMPARE's fuzzy
        // double comparison accepts as 12.0.
        record.otherUnits = {{"箱", 0.0833333333, 60, 100, 90, 95}};
        QCOMPARE(f.save(record), GoodsSaveResult::Saved);
        QCOMPARE(f.stockRatio("奶粉", "件"), 1.0);
        QCOMPARE(f.stockRatio("奶粉", "箱"), 12.0);
        QCOMPARE(f.stockRatio("奶粉", "桶"), 0.0); // a unit the goods does not define
        // 商品单位 keeps the ratio exactly as entered. Only the 商品库 rows get the inverted value.
        QCOMPARE(f.scalar("select 比率 from 商品单位 where 单位名称 = '箱'").toDouble(),
                 0.0833333333);
        QCOMPARE(f.scalar("select 比率 from 商品单位 where 单位名称 = '件'").toDouble(), 1.0);
        // The main unit's 商品单位 row takes the goods retail price of 10.
        QCOMPARE(f.scalar("select 销售价 from 商品单位 where 单位名称 = '件'").toDouble(), 10.0);
        // A new goods starts with its purchase price as cost; 简码 from the name.
        QCOMPARE(f.scalar("select 成本 from 商品基本信息").toDouble(), 6.0);
        QCOMPARE(f.scalar("select 简码 from 商品基本信息").toString(), PinyinOf("奶粉", false));
        QVERIFY(!f.scalar("select 创建时间 from 商品基本信息").isNull());

        // Saving again rewrites the units instead of adding to them; the producer is
        // registered once.
        GoodsRecord again = Modify(f, "奶粉");
        // With no other units left, the 箱 unit row is dropped and its stock row falls back to
        // ratio 0, like any undefined unit.
        again.otherUnits.clear();
        QCOMPARE(f.save(again), GoodsSaveResult::Saved);
        QCOMPARE(f.count("商品单位", "商品名称", "奶粉"), 1);
        QCOMPARE(f.stockRatio("奶粉", "箱"), 0.0);
        QCOMPARE(f.count("对象管理", "名称", "食品厂"), 1);
        // A clean save raises no prompt at all.
        QVERIFY(f.prompter.messages().isEmpty());
    }

    void renameCascade_data()
    {
        QTest::addColumn<Dialect>("dialect");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        for (Dialect dialect : test::TestDb::Engines()) {
            const char *engine = dialect == Dialect::Sqlite ? "sqlite" : "postgres";
            QTest::addRow("%s: plain", engine) << dialect << "鲜牛奶"
                                               << "鲜牛奶";
            QTest::addRow("%s: percent and hash", engine) << dialect << "50%#奶"
                                                          << "50%#奶";
            QTest::addRow("%s: quote stripped", engine) << dialect << "O'奶"
                                                        << "O奶";
        }
    }
    void renameCascade()
    {
        QFETCH(Dialect, dialect);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        Fixture f(dialect);
        GoodsRecord record = Goods("牛奶");
        record.otherUnits = {{"箱", 0.0833333333, 0, 0, 0, 0}};
        QCOMPARE(f.save(record), GoodsSaveResult::Saved);
        f.stockRow("牛奶", "件", 3);
        // Seeds one row in each table that holds goods names, so the rename can be checked table
        // by table.
        f.exec("insert into 库存 (名称, 简码, 单位, 数量) values ('牛奶', 'NN', '件', '3')");
        f.exec("insert into 出入库表 (单据编号, 名称, 单位, 数量) values ('X1', '牛奶', '件', 3)");
        f.exec("insert into 商品调整记录 (名称, 单位) values ('牛奶', '件')");
        f.exec("insert into 临时数据表 (单号, 名称) values ('H1', '牛奶')");

        GoodsRecord renamed = Modify(f, "牛奶");
        renamed.name = typed;
        QCOMPARE(f.save(renamed), GoodsSaveResult::Saved);
        // The save writes the cleaned name back into the record it was given.
        QCOMPARE(renamed.name, stored);
        for (const auto &[table, column] :
             QList<std::pair<QString, QString>>{{"商品基本信息", "名称"},
                                                {"商品库", "名称"},
                                                {"库存", "名称"},
                                                {"出入库表", "名称"},
                                                {"商品调整记录", "名称"}}) {
            QCOMPARE(f.count(table, column, stored), 1);
            QCOMPARE(f.count(table, column, "牛奶"), 0);
        }
        // Two unit rows follow the rename: the main unit 件 and the other unit 箱.
        QCOMPARE(f.count("商品单位", "商品名称", stored), 2);
        QCOMPARE(f.count("临时数据表", "名称", "牛奶"), 1); // held documents keep the old name
        // 简码 in 库存 is recomputed from the new name, not copied from the seeded 'NN'.
        QCOMPARE(f.scalar("select 简码 from 库存").toString(), PinyinOf(stored, false));
        // The seeded 件 stock row keeps ratio 1 under its new name.
        QCOMPARE(f.stockRatio(stored, "件"), 1.0);
    }

    void duplicateNamesRefused_data() { AddEngineRows(); }
    void duplicateNamesRefused()
    {
        QFETCH(Dialect, dialect);
        Fixture f(dialect);
        QCOMPARE(f.save(Goods("A")), GoodsSaveResult::Saved);
        QCOMPARE(f.save(Goods("B", "瓶")), GoodsSaveResult::Saved);
        f.stockRow("A", "件", 4);

        GoodsRecord renamed = Modify(f, "A");
        renamed.name = QStringLiteral("B");
        renamed.retailPrice = 99;
        // Renaming onto an existing name fails as a whole: A keeps its stock row, B keeps its
        // single unit row, and the attempted price of 99 reaches neither goods.
        QCOMPARE(f.save(renamed), GoodsSaveResult::Failed);
        QCOMPARE(f.prompter.messages(),
                 QStringList({msg::DuplicateGoodsName("B"), msg::kUpdateFailed}));
        QCOMPARE(f.count("商品基本信息", "名称", "A"), 1);
        QCOMPARE(f.count("商品库", "名称", "A"), 1);
        QCOMPARE(f.count("商品单位", "商品名称", "B"), 1);
        QCOMPARE(f.scalar("select 销售价 from 商品基本信息 where 名称 = 'B'").toDouble(), 10.0);

        f.prompter.clear();
        QCOMPARE(f.save(Goods("A")), GoodsSaveResult::Failed); // a new goods with a used name
        QCOMPARE(f.prompter.messages(),
                 QStringList({msg::DuplicateGoodsName("A"), msg::kUpdateFailed}));
        QCOMPARE(f.count("商品基本信息", "名称", "A"), 1);
    }

    void mainUnitChange_data() { AddEngineRows(); }
    void mainUnitChange()
    {
        QFETCH(Dialect, dialect);
        Fixture f(dialect);
        GoodsRecord record = Goods("饼干");
        // 包 holds ten main units, so its stock row ratio should be 1 / 10 = 0.1, as seeded on the
        // next lines.
        record.otherUnits = {{"包", 10, 0, 0, 0, 0}};
        QCOMPARE(f.save(record), GoodsSaveResult::Saved);
        f.stockRow("饼干", "件", 5);
        f.stockRow("饼干", "包", 8, 0.1);

        // Taking the name of a stored other unit is refused, and the rename that came
        // before it in the same save is undone too.
        GoodsRecord taken = Modify(f, "饼干");
        taken.name = QStringLiteral("曲奇");
        taken.unit = QStringLiteral("包");
        taken.otherUnits.clear();
        QCOMPARE(f.save(taken), GoodsSaveResult::Failed);
        QCOMPARE(f.prompter.messages(),
                 QStringList({msg::MainUnitTaken("包"), msg::kUpdateFailed}));
        // Both 商品库 rows and both 商品单位 rows still carry 饼干, so the rename to 曲奇 was rolled back
        // together with the refused unit change.
        QCOMPARE(f.count("商品库", "名称", "饼干"), 2);
        QCOMPARE(f.count("商品单位", "商品名称", "饼干"), 2);

        // So is the name of an other unit the editor still lists.
        f.prompter.clear();
        GoodsRecord listed = Modify(f, "饼干");
        listed.unit = QStringLiteral("包");
        QCOMPARE(f.save(listed), GoodsSaveResult::Failed);
        QCOMPARE(f.prompter.messages(),
                 QStringList({msg::MainUnitTaken("包"), msg::kUpdateFailed}));
        // The first prompt entry carries the kCancelled caption.
        QCOMPARE(f.prompter.entries().first().caption, msg::kCancelled);

        GoodsRecord changed = Modify(f, "饼干");
        changed.unit = QStringLiteral("箱");
        QCOMPARE(f.save(changed), GoodsSaveResult::Saved);
        // Changing the main unit from 件 to 箱 moves the main stock row to the new unit, keeping its
        // quantity of 5 and ratio 1. No 件 rows remain.
        QCOMPARE(f.scalar("select 库存数量 from 商品库 where 单位 = '箱'").toDouble(), 5.0);
        QCOMPARE(f.stockRatio("饼干", "箱"), 1.0);
        QCOMPARE(f.count("商品库", "单位", "件"), 0);
        // The other unit's stock row is left as it was.
        QCOMPARE(f.stockRatio("饼干", "包"), 0.1);
        QCOMPARE(f.scalar("select 单位名称 from 商品单位 where 比率 = 1").toString(), "箱");
    }

    void saveChecks()
    {
        Fixture f(Dialect::Sqlite);
        // A name made only of quotes and a space counts as empty once the quotes are removed and
        // the name is trimmed.
        QCOMPARE(f.save(Goods("'' ")), GoodsSaveResult::NameMissing);
        QCOMPARE(f.save(Goods("糖", " ")), GoodsSaveResult::UnitMissing);
        GoodsRecord badUnits = Goods("糖");
        badUnits.otherUnits = {{"件", 2, 0, 0, 0, 0}};
        QCOMPARE(f.save(badUnits), GoodsSaveResult::Failed);
        // The prompter is not cleared between the three saves, so their messages accumulate in
        // order.
        QCOMPARE(f.prompter.messages(), QStringList({msg::kEnterGoodsName, msg::kEnterMainUnit,
                                                     msg::UnitIsMainUnit("件")}));
        QCOMPARE(f.prompter.entries().first().caption, msg::kCancelled);
        // None of the refused saves stored a goods.
        QCOMPARE(f.scalar("select count(*) from 商品基本信息").toInt(), 0);
    }

    void storedFieldsRoundTrip_data() { AddEngineRows(); }
    void storedFieldsRoundTrip()
    {
        QFETCH(Dialect, dialect);
        Fixture f(dialect);
        GoodsRecord record = Goods("酱油");
        record.code = "00042";
        record.shelfLifeNumber = "2";
        record.shelfLifeUnit = "年";
        record.strategyEnabled = true;
        record.walkInPriceColumn = "批发价";
        record.memberPriceColumn = "特价";
        record.walkInFactor = 0.85;
        record.takesDiscount = false;
        record.categoryName = "调料";
        record.categoryValue = 7;
        record.lowerLimit = 3;
        QCOMPARE(f.save(record), GoodsSaveResult::Saved);
        // Two years are stored as 2 × 365 = 730 days, and reading the record back shows 2 年 again.
        QCOMPARE(f.scalar("select 保质期 from 商品基本信息").toString(), "730");
        const GoodsRecord read = Modify(f, "酱油");
        QCOMPARE(read.shelfLifeNumber, "2");
        QCOMPARE(read.shelfLifeUnit, "年");
        QCOMPARE(read.walkInPriceColumn, "批发价");
        QCOMPARE(read.memberPriceColumn, "特价");
        QCOMPARE(read.walkInFactor, 0.85);
        // memberFactor was never set, so it reads back as its default of 1.0.
        QCOMPARE(read.memberFactor, 1.0);
        QVERIFY(read.strategyEnabled && !read.takesDiscount && read.earnsPoints);
        QCOMPARE(read.categoryValue, 7);
        QCOMPARE(read.lowerLimit, 3);
        // 规格 was never set. It is still stored as empty text rather than NULL.
        QCOMPARE(read.specification, QStringLiteral("")); // empty text, not NULL
        QVERIFY(!f.scalar("select 规格 from 商品基本信息").isNull());
    }

    void automaticCode_data()
    {
        QTest::addColumn<Dialect>("dialect");
        QTest::addColumn<int>("largestId");
        QTest::addColumn<QString>("code");
        for (Dialect dialect : test::TestDb::Engines()) {
            const char *engine = dialect == Dialect::Sqlite ? "sqlite" : "postgres";
            // Codes are five digits padded with zeros, taken from the largest ID plus one: 41
            // gives 00042. With a six-digit ID the expected code is still five characters long.
            QTest::addRow("%s: empty", engine) << dialect << 0 << "00001";
            QTest::addRow("%s: 41", engine) << dialect << 41 << "00042";
            QTest::addRow("%s: six digits", engine) << dialect << 123456 << "12346";
        }
    }
    void automaticCode()
    {
        QFETCH(Dialect, dialect);
        QFETCH(int, largestId);
        Fixture f(dialect);
        // With largestId 0 the table stays empty, which is the 00001 case.
        if (largestId > 0)
            f.exec("insert into 商品基本信息 (ID, 名称) values (:id, 'x')", {{"id", largestId}});
        QTEST(NextAutomaticCode(f.main()), "code");
    }

    // Scripts change a stored goods by naming it; keys not given keep their stored values.
    void scriptRecord()
    {
        Fixture f(Dialect::Sqlite);
        GoodsRecord stored = Goods("豆奶");
        stored.otherUnits = {{"箱", 0.1, 0, 0, 0, 0}};
        stored.strategyEnabled = true;
        QCOMPARE(f.save(stored), GoodsSaveResult::Saved);
        const auto json = [](const char *text) {
            return QJsonDocument::fromJson(QByteArray(text)).object();
        };
        // old_name selects the stored goods to change. The keys given here override its fields,
        // and every other field keeps its stored value.
        GoodsRecord renamed = GoodsRecordFromJson(
            f.main(), json(R"({"old_name": "豆奶", "名称": "豆浆", "销售价": "12.5",
                               "会员售价": "会员价", "普客折扣": "x"})"));
        QCOMPARE(renamed.oldName, "豆奶");
        QCOMPARE(renamed.name, "豆浆");
        // A price given as the string "12.5" is read as the number 12.5.
        QCOMPARE(renamed.retailPrice, 12.5);
        QCOMPARE(renamed.purchasePrice, 6.0);
        // The display name 会员价 is mapped to the column 特价, as PriceColumnOf does in the field
        // tests.
        QCOMPARE(renamed.memberPriceColumn, "特价");
        // The unreadable factor "x" leaves walkInFactor at 1.0.
        QCOMPARE(renamed.walkInFactor, 1.0);
        QVERIFY(renamed.strategyEnabled);
        // The stored 箱 unit survives because the script gives no units array.
        QCOMPARE(renamed.otherUnits.size(), 1);

        GoodsRecord fresh =
            GoodsRecordFromJson(f.main(), json(R"({"名称": "米", "单位": "袋", "保质期": 180,
                               "units": [{"name": "袋", "销售价": 3},
                                         {"name": "箱", "ratio": 0.1, "销售价": 28}]})"));
        // Without old_name, the JSON describes a new goods.
        QVERIFY(fresh.isNew());
        // The units entry that names the main unit 袋 supplies the goods retail price of 3. Only 箱
        // remains as an other unit.
        QCOMPARE(fresh.retailPrice, 3.0);
        // A numeric 保质期 of 180 becomes the text "180".
        QCOMPARE(fresh.shelfLifeNumber, "180");
        QCOMPARE(fresh.otherUnits.size(), 1);
        QCOMPARE(fresh.otherUnits.first().retailPrice, 28.0);
    }

    void referenceLookUp()
    {
        Fixture f(Dialect::Sqlite);
        QVERIFY(!LookUpReferenceGoods(f.session, "690").has_value()); // no reference list
        // Opens a second SQLite database as the reference connection and creates the reference
        // tables in it.
        f.session.connections.reference = f.testDb.open(Dialect::Sqlite, "reference");
        EnsureTables(*f.session.connections.reference, Database::Reference);
        QVERIFY(
            RunSql(*f.session.connections.reference,
                   "insert into 商品基本信息 (编码, 名称, 规格, 单位, 生产单位, 采购价, 销售价) "
                   "values ('690', :n, '500g', '袋', '厂', 2.50, 4)",
                   {{"n", "\"好'米\""}}));
        const std::optional<ReferenceGoods> found = LookUpReferenceGoods(f.session, "690");
        QVERIFY(found.has_value());
        // Both the double and the single quotes in the stored name are removed from the result.
        QCOMPARE(found->name, "好米");
        QCOMPARE(found->unit, "袋");
        QCOMPARE(found->producer, "厂");
        // Prices come back as text without trailing zeros: 2.50 becomes "2.5".
        QCOMPARE(found->purchasePrice, "2.5");
        QCOMPARE(found->retailPrice, "4");
        QVERIFY(!LookUpReferenceGoods(f.session, "691").has_value());
    }

    void pictures_data() { AddEngineRows(); }
    void pictures()
    {
        QFETCH(Dialect, dialect);
        Fixture f(dialect);
        // The shared database keeps pictures in 文件; single-user mode in files.
        if (dialect == Dialect::Postgres)
            f.session.edition.database = QStringLiteral("网络版");
        const QByteArray jpeg = QByteArray("\xFF\xD8\xFF\xE0") + QByteArray(20, 'j');
        const QByteArray bmp = QByteArray("BM") + QByteArray(40, 'b');
        QVERIFY(IsStorablePicture(jpeg) && IsStorablePicture(bmp));
        // Only the JPEG and BMP samples are storable. The PNG sample and plain text are refused.
        QVERIFY(!IsStorablePicture("\x89PNG\r\n\x1a\n......") && !IsStorablePicture("text"));

        const QString key = PictureKey("牛奶");
        QVERIFY(!LoadGoodsPicture(f.session, key).has_value());
        // With a false last argument, the save succeeds only while no picture is stored under the
        // key, so the second save is refused and the JPEG stays.
        QVERIFY(SaveGoodsPicture(f.session, key, jpeg, false));
        QVERIFY(!SaveGoodsPicture(f.session, key, bmp, false));
        QCOMPARE(LoadGoodsPicture(f.session, key).value_or(""), jpeg);
        // A true last argument replaces the stored picture.
        QVERIFY(SaveGoodsPicture(f.session, key, bmp, true));
        QCOMPARE(LoadGoodsPicture(f.session, key).value_or(""), bmp);
        if (dialect == Dialect::Sqlite)
            QVERIFY(QFile::exists(QDir(f.testDb.folder()).filePath("pic/" + key + ".zhi")));
        QVERIFY(DeleteGoodsPicture(f.session, key));
        QVERIFY(!LoadGoodsPicture(f.session, key).has_value());
        QVERIFY(!SaveGoodsPicture(f.session, "../x", jpeg, true)); // never outside pic/
    }
};

QTEST_GUILESS_MAIN(TestGoods)
#include "tst_goods.moc"

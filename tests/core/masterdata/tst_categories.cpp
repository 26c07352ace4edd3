/*
 * Tests the category tree on every engine: reading it, listing descendants, deleting, adding,
 * renaming, repairing with CategoryInit, applying a price strategy to a branch, and keeping groups
 * and the barcode rule. Fixture opens a business database. It stores each category as a 类别 row in
 * 常用对象 with its number in 值 and its parent's number as text in 内容. Goods carry the category number
 * in 类别 and its text in 类型. goodsCategory reads back "number/text", which is how the tests see
 * where deletes and repairs move goods.
 */
#include "core/db/runner.h"
#include "core/db/upgrade.h"
#include "core/masterdata/categories.h"
#include "core/masterdata/colourgroups.h"
#include "core/masterdata/pricestrategy.h"
#include "testdb.h"

#include <QTest>

using namespace fm;
using namespace fm::db;

namespace {

struct Fixture
{
    test::TestDb testDb;
    std::unique_ptr<Connection> connection;

    explicit Fixture(Dialect dialect)
    {
        connection = testDb.open(dialect, "main");
        EnsureTables(*connection, Database::Business);
    }
    Connection &main() { return *connection; }

    void exec(const QString &sql, const Params &params = {})
    {
        // A QVERIFY2 failure returns only from exec, so the calling test goes on after the failure
        // is recorded.
        QVERIFY2(RunSql(main(), sql, params).ok(), qPrintable(sql));
    }
    void category(const QString &name, int value, const QVariant &parent)
    {
        exec("insert into 常用对象 (对象类型, 名称, 值, 内容) values ('类别', :n, :v, :p)",
             {{"n", name}, {"v", value}, {"p", parent}});
    }
    void goods(const QString &name, const QVariant &value, const QString &category)
    {
        exec("insert into 商品基本信息 (名称, 类别, 类型) values (:n, :v, :c)",
             {{"n", name}, {"v", value}, {"c", category}});
    }
    QString goodsCategory(const QString &name)
    {
        SqlRun run =
            RunSql(main(), "select 类别, 类型 from 商品基本信息 where 名称 = :n", {{"n", name}});
        return run.next() ? run.value("类别").toString() + "/" + run.value("类型").toString()
                          : QString("<none>");
    }
    // The tree 1 所有分类 { 2 未分类, 5 饮料 { 7 果汁 { 9 橙汁 }, 8 茶 } }, 6 零食 below the root.
    void seedTree()
    {
        // 茶 is inserted before 果汁, yet the expected tree lists 果汁 (7) before 茶 (8), so children
        // come in number order, not insertion order.
        category("所有分类", 1, "0");
        category("未分类", 2, "1");
        category("饮料", 5, "1");
        category("零食", 6, "1");
        category("茶", 8, "5");
        category("果汁", 7, "5");
        category("橙汁", 9, "7");
    }
};

void AddEngineRows()
{
    test::AddEngineRows();
}

// Renders each node as name{children}, recursing, so a whole tree compares as one string.
QStringList Names(const QList<CategoryNode> &nodes)
{
    QStringList names;
    for (const CategoryNode &node : nodes)
        names.append(
            node.name
            + (node.children.isEmpty() ? QString() : "{" + Names(node.children).join(",") + "}"));
    return names;
}

} // namespace

class TestCategories : public QObject
{
    Q_OBJECT

private slots:
    void treeAndDescendants_data() { AddEngineRows(); }
    void treeAndDescendants()
    {
        QFETCH(Dialect, dialect);
        Fixture f(dialect);
        f.seedTree();
        const QList<CategoryEntry> all = ReadCategories(f.main());
        QCOMPARE(Names(LoadCategoryTree(all, "0")),
                 QStringList({"所有分类{未分类,饮料{果汁{橙汁},茶},零食}"}));
        // From 5 the walk is depth-first with children by number and the node itself last: 7, then
        // 7's child 9, then 8, then 5.
        QCOMPARE(CategoryWithDescendants(all, 5), "7,9,8,5");
        QCOMPARE(CategoryWithDescendants(all, 6), "6");
        // A loop in damaged data does not hang the tree.
        f.category("环", 10, "11");
        f.category("环2", 11, "10");
        // 10's child is 11, whose child 10 has already been visited and is not repeated, so the
        // result is "11,10".
        QCOMPARE(CategoryWithDescendants(ReadCategories(f.main()), 10), "11,10");
    }

    void deleteCategory_data() { AddEngineRows(); }
    void deleteCategory()
    {
        QFETCH(Dialect, dialect);
        Fixture f(dialect);
        f.seedTree();
        f.goods("可乐", 5, "饮料");
        f.goods("橙汁饮品", 9, "橙汁");
        f.goods("薯片", 6, "零食");
        // Deleting 5 also removes its descendants 7, 8 and 9. Their goods move to 2 (未分类) with
        // empty text, while goods in 6 are untouched.
        QVERIFY(DeleteCategory(f.main(), 5));
        QCOMPARE(f.goodsCategory("可乐"), "2/");
        QCOMPARE(f.goodsCategory("橙汁饮品"), "2/");
        QCOMPARE(f.goodsCategory("薯片"), "6/零食");
        QCOMPARE(Names(LoadCategoryTree(ReadCategories(f.main()), "0")),
                 QStringList({"所有分类{未分类,零食}"}));
        // The root 1 and 未分类 2 are refused, leaving three rows: 1, 2 and 6.
        QVERIFY(!DeleteCategory(f.main(), 1));
        QVERIFY(!DeleteCategory(f.main(), 2));
        QCOMPARE(ReadCategories(f.main()).size(), 3);
    }

    void addAndRename_data() { AddEngineRows(); }
    void addAndRename()
    {
        QFETCH(Dialect, dialect);
        Fixture f(dialect);
        f.seedTree();
        // New numbers follow the largest in use, 9, giving 10 and then 11. Parent 0 places 酒 at
        // the top level beside the root.
        QCOMPARE(AddCategory(f.main(), "糖果", 6), 10);
        QCOMPARE(AddCategory(f.main(), "酒", 0), 11);
        QVERIFY(RenameCategory(f.main(), 10, "软糖"));
        QCOMPARE(Names(LoadCategoryTree(ReadCategories(f.main()), "0")),
                 QStringList({"所有分类{未分类,饮料{果汁{橙汁},茶},零食{软糖}}", "酒"}));
    }

    // Categories without a parent are numbered after the largest number in use, so they
    // never take the number of an existing category; goods without a number get the one
    // their category text names.
    void categoryInit_data() { AddEngineRows(); }
    void categoryInit()
    {
        QFETCH(Dialect, dialect);
        Fixture f(dialect);
        f.category("饮料", 3, "0");
        f.category("零食", 4, "3");
        // Two parentless rows with value 0 are expected to be renumbered 5 and 6 under 1, after
        // the largest number 4. 所有分类 1 and 未分类 2 are created, and 3 and 4 keep their numbers.
        f.category("旧类A", 0, QVariant());
        f.category("旧类B", 0, QVariant());
        f.goods("可乐", QVariant(), "饮料");
        f.goods("饼", QVariant(), "不存在");
        f.goods("糖", 4, "零食");
        const std::optional<QList<CategoryEntry>> all = CategoryInit(f.main());
        QVERIFY(all.has_value());
        QStringList entries;
        for (const CategoryEntry &entry : *all)
            entries.append(QString("%1:%2:%3").arg(entry.name).arg(entry.value).arg(entry.parent));
        QCOMPARE(entries, QStringList({"所有分类:1:0", "未分类:2:1", "饮料:3:0", "零食:4:3",
                                       "旧类A:5:1", "旧类B:6:1"}));
        QCOMPARE(f.goodsCategory("可乐"), "3/饮料");
        // Goods whose text names no category go to 2 with the text cleared; 可乐 takes 3 from its
        // text and 糖 keeps its own number.
        QCOMPARE(f.goodsCategory("饼"), "2/");
        QCOMPARE(f.goodsCategory("糖"), "4/零食");
        QCOMPARE(CategoryInit(f.main())->size(), 6); // a second run changes nothing
    }

    void batchStrategy_data() { AddEngineRows(); }
    void batchStrategy()
    {
        QFETCH(Dialect, dialect);
        Fixture f(dialect);
        f.seedTree();
        f.goods("可乐", 5, "饮料");
        f.goods("橙汁饮品", 9, "橙汁");
        f.goods("薯片", 6, "零食");
        // The expected rows show the fields landing in 启用价格策略, 普客售价, 会员售价, 普客折扣 and 会员折扣 in brace
        // order. They reach category 5 and its descendant 9, while 薯片 in 6 keeps flag 0, empty
        // prices and rates of 1.
        const PriceStrategy strategy{true, "批发价", "特价", 0.9, 0.85};
        QVERIFY(SetCategoryPriceStrategy(f.main(), 5, strategy));
        SqlRun run = RunSql(f.main(), "select 名称, 启用价格策略, 普客售价, 会员售价, 普客折扣, "
                                      "会员折扣 from 商品基本信息 order by 名称");
        QStringList rows;
        while (run.next())
            rows.append(QString("%1 %2 %3 %4 %5 %6")
                            .arg(run.value("名称").toString())
                            .arg(run.value("启用价格策略").toBool())
                            .arg(run.value("普客售价").toString(), run.value("会员售价").toString())
                            .arg(run.value("普客折扣").toDouble())
                            .arg(run.value("会员折扣").toDouble()));
        rows.sort();
        QStringList expected{"可乐 1 批发价 特价 0.9 0.85", "橙汁饮品 1 批发价 特价 0.9 0.85",
                             "薯片 0   1 1"};
        expected.sort();
        QCOMPARE(rows, expected);
    }

    void groupsAndBarcodeRule_data() { AddEngineRows(); }
    void groupsAndBarcodeRule()
    {
        QFETCH(Dialect, dialect);
        Fixture f(dialect);
        // Replacing a group swaps its whole member list. The third call leaves exactly 黑, 红, 白 in
        // that order, and the 尺码 group is separate.
        QVERIFY(ReplaceGroup(f.main(), "颜色", "默认组", {"红", "蓝"}));
        QVERIFY(ReplaceGroup(f.main(), "尺码", "童装", {"S"}));
        QVERIFY(ReplaceGroup(f.main(), "颜色", "默认组", {"黑", "红", "白"}));
        QCOMPARE(GroupNames(f.main(), "颜色"), QStringList({"默认组"}));
        QCOMPARE(GroupMembers(f.main(), "颜色", "默认组"), QStringList({"黑", "红", "白"}));
        QCOMPARE(GroupMembers(f.main(), "尺码", "童装"), QStringList({"S"}));
        // With no rule stored the rule reads 0, and writing it twice keeps a single 条码规则 row.
        QCOMPARE(ReadBarcodeRule(f.main()), 0);
        QVERIFY(WriteBarcodeRule(f.main(), 1));
        QVERIFY(WriteBarcodeRule(f.main(), 1));
        QCOMPARE(ReadBarcodeRule(f.main()), 1);
        SqlRun run = RunSql(f.main(), "select count(*) from 常用对象 where 对象类型 = '条码规则'");
        QVERIFY(run.next());
        QCOMPARE(run.query()->value(0).toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(TestCategories)
#include "tst_categories.moc"

/*
 * Tests the permission checks and area grants. HasPermission reads %-delimited role strings.
 * InArea, ParseAreaGrant and FormatAreaGrant handle comma-separated area grants with quoting.
 * TicksFromContents maps stored role rows onto the permission tree, and LoadRolePermissions joins
 * a role's rows. The SQL conditions from AreaFilter and CustomerAreaFilter are run against a
 * seeded database on every engine. Helpers build a TUserInfo from a permission string and a grant,
 * append a condition to a query, and return sorted names so row order from the engine never
 * matters. The hostile names are seeded as real rows, so the database tests pass only when those
 * values are compared as data.
 */
#include "core/access/permissions.h"
#include "core/db/runner.h"
#include "core/db/upgrade.h"
#include "testdb.h"

#include <QTest>

using namespace fm;
using namespace fm::db;

namespace {

// An area name that would end the quoted list and widen the filter if it were spliced.
const QString kHostileArea = QStringLiteral("北区') or ('1'='1");
// A customer name that would end the literal and comment out the rest if it were spliced.
const QString kHostileCustomer = QStringLiteral("O'Neil -- x");

// Builds a user named 张三 with the given permission string and area grant and an empty role.
// hasPermission replaces the name afterwards.
TUserInfo User(const QString &permissions, const QString &areas)
{
    TUserInfo user;
    user.userName = QStringLiteral("张三");
    user.rolePermissions = permissions;
    user.areas = areas;
    return user;
}

// Takes the list by value, so the caller's list stays as it was; sorting makes comparisons
// independent of the order the engine returns rows.
QStringList Sorted(QStringList list)
{
    list.sort();
    return list;
}

// Counterparties with their areas, and one document row per counterparty.
std::unique_ptr<Connection> SeededDatabase(test::TestDb &testDb, Dialect dialect)
{
    auto db = testDb.open(dialect, QStringLiteral("main"));
    EnsureTables(*db, Database::Business);
    // Each row is type, name, area. 丙 has a null area and 丁 an empty one, so both unassigned forms
    // are covered. 乙's 东区 is a substring of 华东区 and must not match it. 庚 is a supplier in 华东区, so
    // the customer lists must drop it by type.
    const QList<QStringList> rows{{"顾客", "甲", "华东区"},
                                  {"顾客", "乙", "东区"},
                                  {"顾客", "丙", QString()},
                                  {"顾客", "丁", ""},
                                  {"顾客", "戊", "华南区"},
                                  {"顾客", "己", kHostileArea},
                                  {"顾客", kHostileCustomer, "华东区"},
                                  {"供应商", "庚", "华东区"}};
    for (const QStringList &row : rows) {
        // A null entry is turned into a null QVariant so that 丙's column differs from 丁's empty
        // string.
        const QVariant area = row[2].isNull() ? QVariant() : QVariant(row[2]);
        RunSql(*db, "insert into 对象管理 (对象类型, 名称, 所属区域) values (:k, :n, :a)",
               {{"k", row[0]}, {"n", row[1]}, {"a", area}});
        // Every counterparty, the supplier included, gets exactly one 还款记录 row naming it, so
        // DocumentsSeen can only narrow through what the filter knows of 对象管理.
        RunSql(*db, "insert into 还款记录 (对象) values (:n)", {{"n", row[1]}});
    }
    return db;
}

// Appends the condition's text directly after the caller's SQL, so that SQL must end in a complete
// where clause. The condition's parameters are added to the caller's own, such as :kind. A failed
// run is recorded as a test failure through qFail.
QStringList Names(Connection &db, const QString &sql, const SqlCondition &condition,
                  Params params = {})
{
    params.insert(condition.params);
    SqlRun run = RunSql(db, sql + condition.text, params);
    if (!run.ok())
        QTest::qFail(qPrintable(run.error()), __FILE__, __LINE__);
    QStringList names;
    while (run.next())
        names.append(run.query()->value(0).toString());
    return Sorted(names);
}

QStringList CustomersSeen(Connection &db, const TUserInfo &user)
{
    // The parenthesised where clause is valid on its own, so an empty condition for an
    // unrestricted user still yields runnable SQL.
    return Names(db, "select 名称 from 对象管理 where (对象类型 = :kind)", AreaFilter(user),
                 {{"kind", "顾客"}});
}

QStringList DocumentsSeen(Connection &db, const TUserInfo &user)
{
    // "where 1=1" gives the document condition a clause to follow. Unlike AreaFilter,
    // CustomerAreaFilter is given the connection.
    return Names(db, "select 对象 from 还款记录 where 1=1", CustomerAreaFilter(db, user));
}

// Maps ticks back to captions by index, so the tick list must follow PermissionNodes() order and
// be no longer than it; ticks {false, true} give the second node's caption.
QStringList TickedCaptions(const QList<bool> &ticks)
{
    QStringList captions;
    for (qsizetype i = 0; i < ticks.size(); ++i) {
        if (ticks[i])
            captions.append(PermissionNodes()[i].caption);
    }
    return captions;
}

} // namespace

// The database slots reuse engines_data, so each one runs once per engine row from
// test::AddEngineRows.
class TstPermissions : public QObject
{
    Q_OBJECT

private slots:
    void engines_data();
    void hasPermission_data();
    void hasPermission();
    void inArea_data();
    void inArea();
    void parseAreaGrant_data();
    void parseAreaGrant();
    void formatAreaGrant_data();
    void formatAreaGrant();
    void storedContentsTickTheTree_data();
    void storedContentsTickTheTree();
    void loadRolePermissionsJoinsRowsInOrder_data() { engines_data(); }
    void loadRolePermissionsJoinsRowsInOrder();
    void areaLimitedOperatorSeesHisAreasOnly_data() { engines_data(); }
    void areaLimitedOperatorSeesHisAreasOnly();
    void emptyGrantMatchesNothingWithoutError_data() { engines_data(); }
    void emptyGrantMatchesNothingWithoutError();
    void unrestrictedOperatorGetsNoCondition_data();
    void unrestrictedOperatorGetsNoCondition();
};

void TstPermissions::engines_data()
{
    test::AddEngineRows();
}

void TstPermissions::hasPermission_data()
{
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QString>("permissions");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("granted");
    const QString user = QStringLiteral("张三");
    // Names are matched whole between % signs: "%%%商品销售统计%" does not grant 商品销售, and the reverse
    // also fails. A group name does not grant its leaves. 全部权限 grants everything only as a fully
    // delimited item. The user name 系统管理员 grants everything with an empty role string, but 系统管理员2
    // does not.
    QTest::newRow("leaf held") << user << "%%%商品销售%"
                               << "商品销售" << true;
    QTest::newRow("商品销售统计 does not grant 商品销售") << user << "%%%商品销售统计%"
                                                          << "商品销售" << false;
    QTest::newRow("商品销售 does not grant 商品销售统计") << user << "%%%商品销售%"
                                                          << "商品销售统计" << false;
    QTest::newRow("group row does not grant its leaves") << user << "%%%采购管理%"
                                                         << "物品采购入库" << false;
    QTest::newRow("empty role row grants nothing") << user << "%%"
                                                   << "商品销售" << false;
    QTest::newRow("全部权限 row") << user << "%%%全部权限%"
                                  << "允许零库存销售" << true;
    QTest::newRow("全部权限 at the first position") << user << "全部权限%"
                                                    << "商品销售" << false;
    QTest::newRow("全部权限 without its closing %") << user << "%%%全部权限"
                                                    << "商品销售" << false;
    QTest::newRow("系统管理员 without a role") << "系统管理员"
                                               << ""
                                               << "允许零库存销售" << true;
    QTest::newRow("系统管理员 is the exact name") << "系统管理员2"
                                                  << ""
                                                  << "商品销售" << false;
}

void TstPermissions::hasPermission()
{
    QFETCH(QString, userName);
    QFETCH(QString, permissions);
    QFETCH(QString, name);
    QFETCH(bool, granted);
    // The area grant stays empty because only the user name and the permission string vary here.
    TUserInfo user = User(permissions, QString());
    user.userName = userName;
    QCOMPARE(HasPermission(user, name), granted);
}

void TstPermissions::inArea_data()
{
    QTest::addColumn<QString>("grant");
    QTest::addColumn<QString>("area");
    QTest::addColumn<bool>("inside");
    // An area matches only as a whole listed item, in either direction of substring. A quoted item
    // keeps its blank. 全部 means every area only when it stands alone, and inside a list it is just
    // a name. An empty grant matches nothing, not even an empty area.
    QTest::newRow("listed") << "华东区,华南区"
                            << "华南区" << true;
    QTest::newRow("substring of a listed area") << "华东区,华南区"
                                                << "东区" << false;
    QTest::newRow("listed area within a longer name") << "东区"
                                                      << "华东区" << false;
    QTest::newRow("quoted name with a blank") << "\"东 区\",西区"
                                              << "东 区" << true;
    QTest::newRow("every area") << "全部"
                                << "东区" << true;
    QTest::newRow("全部 inside a list is an area name") << "华东区,全部区"
                                                        << "东区" << false;
    QTest::newRow("empty grant") << ""
                                 << "" << false;
}

void TstPermissions::inArea()
{
    QFETCH(QString, grant);
    QFETCH(QString, area);
    QFETCH(bool, inside);
    // "%%" holds no permission, so the grant alone decides.
    QCOMPARE(InArea(User("%%", grant), area), inside);
}

void TstPermissions::parseAreaGrant_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("areas");
    // Items are split on commas with surrounding blanks trimmed, and an unquoted blank splits too,
    // so "东 区" gives 东 and 区. Quotes protect commas, and a doubled quote gives one quote. A
    // trailing comma adds an empty last item, and an unclosed quote takes the rest of the text.
    QTest::newRow("empty") << "" << QStringList();
    QTest::newRow("blanks around items") << " 华东区 , 华南区 " << QStringList{"华东区", "华南区"};
    QTest::newRow("unquoted blank splits") << "东 区" << QStringList{"东", "区"};
    QTest::newRow("quoted comma and quote")
        << "\"a,b\",\"say \"\"x\"\"\"" << QStringList{"a,b", "say \"x\""};
    QTest::newRow("trailing comma") << "华东区," << QStringList{"华东区", ""};
    QTest::newRow("unclosed quote runs to the end") << "\"东区,西" << QStringList{"东区,西"};
}

void TstPermissions::parseAreaGrant()
{
    QFETCH(QString, text);
    QFETCH(QStringList, areas);
    QCOMPARE(ParseAreaGrant(text), areas);
}

void TstPermissions::formatAreaGrant_data()
{
    QTest::addColumn<QStringList>("areas");
    QTest::addColumn<QString>("text");
    // Items holding a blank, comma or quote, and empty items, are quoted with inner quotes
    // doubled; plain items stay bare.
    QTest::newRow("plain") << QStringList{"华东区", "华南区"} << "华东区,华南区";
    QTest::newRow("blank, comma, quote")
        << QStringList{"东 区", "a,b", "say \"x\""} << "\"东 区\",\"a,b\",\"say \"\"x\"\"\"";
    QTest::newRow("empty item") << QStringList{"", "西区"} << "\"\",西区";
    QTest::newRow("hostile") << QStringList{kHostileArea} << "\"北区') or ('1'='1\"";
}

void TstPermissions::formatAreaGrant()
{
    QFETCH(QStringList, areas);
    QFETCH(QString, text);
    QCOMPARE(FormatAreaGrant(areas), text);
    // Parsing the formatted text must give back the original list, so the pair round-trips every
    // row here, the hostile name included.
    QCOMPARE(ParseAreaGrant(text), areas);
}

void TstPermissions::storedContentsTickTheTree_data()
{
    QTest::addColumn<QStringList>("contents");
    QTest::addColumn<QStringList>("ticked");
    QStringList everything;
    // With 全部权限, every node of the tree is expected ticked, in tree order.
    for (const PermissionNode &node : PermissionNodes())
        everything.append(node.caption);
    // Each contents list starts with an empty row, the same shape the role loader reads. A group
    // ticks itself and its four leaves, 营业统计 ticks only itself, and unknown names tick nothing.
    QTest::newRow("全部权限") << QStringList{"", "全部权限"} << everything;
    QTest::newRow("group ticks its leaves")
        << QStringList{"", "采购管理"}
        << QStringList{"采购管理", "物品采购入库", "物品退还供应商", "物品入库记录查询",
                       "物品退货记录查询"};
    QTest::newRow("leaf 营业统计 stays alone")
        << QStringList{"", "营业统计"} << QStringList{"营业统计"};
    QTest::newRow("empty row and unknown names") << QStringList{"", "未知"} << QStringList();
}

void TstPermissions::storedContentsTickTheTree()
{
    QFETCH(QStringList, contents);
    QFETCH(QStringList, ticked);
    QCOMPARE(TickedCaptions(TicksFromContents(contents)), ticked);
}

void TstPermissions::loadRolePermissionsJoinsRowsInOrder()
{
    QFETCH(fm::db::Dialect, dialect);
    test::TestDb testDb;
    auto db = testDb.open(dialect, "main");
    EnsureTables(*db, Database::Business);
    // Three rows for 收银员, the first one empty, plus a 仓管 row whose 全部权限 must not reach this user.
    for (const char *content : {"", "商品销售", "库存查询"})
        RunSql(*db, "insert into 常用对象 (对象类型, 名称, 内容) values ('角色', '收银员', :c)",
               {{"c", QString::fromUtf8(content)}});
    RunSql(*db, "insert into 常用对象 (对象类型, 名称, 内容) values ('角色', '仓管', '全部权限')");
    // The user starts with 全部权限 to show that loading replaces the string rather than appending to
    // it.
    TUserInfo user = User("%%%全部权限%", "全部");
    user.role = QStringLiteral("收银员");
    QVERIFY(LoadRolePermissions(*db, user));
    // Each row's content is wrapped in % and joined in insertion order: "" gives "%%", then
    // "%商品销售%" and "%库存查询%".
    QCOMPARE(user.rolePermissions, QStringLiteral("%%%商品销售%%库存查询%"));
    user.role = QStringLiteral("已删除");
    // A role with no rows still loads successfully, and the permission string becomes empty.
    QVERIFY(LoadRolePermissions(*db, user));
    QCOMPARE(user.rolePermissions, QString());
}

void TstPermissions::areaLimitedOperatorSeesHisAreasOnly()
{
    QFETCH(fm::db::Dialect, dialect);
    test::TestDb testDb;
    auto db = SeededDatabase(testDb, dialect);
    // Visible are 甲 and the hostile customer in 华东区, 丙 and 丁 with no area, and 己 in the hostile
    // area. 乙, 戊 and the supplier 庚 are hidden.
    const TUserInfo user = User("%%%商品销售%", FormatAreaGrant({"华东区", kHostileArea}));
    const QStringList customers = Sorted({"甲", "丙", "丁", "己", kHostileCustomer});
    QCOMPARE(CustomersSeen(*db, user), customers);
    // The documents must show the same names, so 庚's 还款记录 row is dropped even though 庚 is in 华东区.
    QCOMPARE(DocumentsSeen(*db, user), customers);
}

void TstPermissions::emptyGrantMatchesNothingWithoutError()
{
    QFETCH(fm::db::Dialect, dialect);
    test::TestDb testDb;
    auto db = SeededDatabase(testDb, dialect);
    // An empty grant must still produce SQL the engine accepts, since Names fails on an error, and
    // it must match no row at all, not even the unassigned ones.
    const TUserInfo user = User("%%%商品销售%", FormatAreaGrant({}));
    QCOMPARE(CustomersSeen(*db, user), QStringList());
    QCOMPARE(DocumentsSeen(*db, user), QStringList());
}

void TstPermissions::unrestrictedOperatorGetsNoCondition_data()
{
    QTest::addColumn<QString>("permissions");
    QTest::addColumn<QString>("grant");
    // There are three ways to be unrestricted: the permission 查看所有片区内容 even with a narrow grant,
    // 全部权限 with an empty grant, or the grant 全部 with no permission.
    QTest::newRow("查看所有片区内容") << "%%%查看所有片区内容%"
                                      << "华东区";
    QTest::newRow("全部权限") << "%%%全部权限%"
                              << "";
    QTest::newRow("grant 全部") << "%%"
                                << "全部";
}

void TstPermissions::unrestrictedOperatorGetsNoCondition()
{
    QFETCH(QString, permissions);
    QFETCH(QString, grant);
    test::TestDb testDb;
    // Only SQLite is needed, because the conditions are checked for emptiness and never run.
    auto db = SeededDatabase(testDb, Dialect::Sqlite);
    const TUserInfo user = User(permissions, grant);
    QVERIFY(AreaFilter(user).isEmpty());
    QVERIFY(CustomerAreaFilter(*db, user).isEmpty());
}

QTEST_GUILESS_MAIN(TstPermissions)
#include "tst_permissions.moc"

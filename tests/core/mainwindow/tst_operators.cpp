/*
 * Checks operator and role administration. It covers saving and deleting operators with their
 * prompts, role permissions kept as 常用对象 rows of type 角色 (one row per content, with an empty first
 * row), creating and deleting roles, and sales areas on the member connection. Fixture seeds two
 * operators with role 总经理, which grants 全部权限. It logs in as 管理员 and loads that role into the
 * session, so later saves can be checked against the session as well as the tables. LeafTicks
 * builds tick lists that follow PermissionNodes order, and GroupLeaves supplies a group's leaf
 * captions.
 */
#include "core/access/operators.h"
#include "core/access/permissions.h"
#include "core/common/checksums.h"
#include "core/db/runner.h"
#include "core/db/upgrade.h"
#include "core/mainwindow/messages.h"
#include "recordingprompter.h"
#include "sessionfixture.h"
#include "testdb.h"

#include <QTest>

using namespace fm;
using namespace fm::db;
namespace msg = fm::mainwindow::messages;

// Registers the result enums and the optional answer so they can be used as QTest data column
// types.
Q_DECLARE_METATYPE(fm::OperatorSaveResult)
Q_DECLARE_METATYPE(fm::OperatorDeleteResult)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// A session on a new business database holding the operator 管理员 (role 总经理), logged
// in as 管理员, and the hidden 系统管理员.
struct Fixture : test::SessionFixture
{
    explicit Fixture(Dialect dialect = Dialect::Sqlite)
        : SessionFixture(dialect)
    {
        addOperator("管理员", "总经理");
        addOperator("系统管理员", "总经理");
        addRole("总经理", {"", "全部权限"});
        session.user.userName = QStringLiteral("管理员");
        session.user.role = QStringLiteral("总经理");
        session.user.warehouse = QStringLiteral("全部");
        LoadRolePermissions(main(), session.user);
    }

    void addOperator(const QString &login, const QString &role)
    {
        // The password column gets a fixed placeholder. The role name goes in 权限1.
        RunSql(main(), "insert into 操作员 (用户名, 密码, 权限1) values (:l, 'x', :r)",
               {{"l", login}, {"r", role}});
    }
    void addRole(const QString &role, const QStringList &contents)
    {
        // Writes one 角色 row per content string. Passing "" first gives the empty leading row that
        // saved roles carry.
        for (const QString &content : contents)
            RunSql(main(), "insert into 常用对象 (对象类型, 名称, 内容) values ('角色', :r, :c)",
                   {{"r", role}, {"c", content}});
    }
    QStringList roleRows(const QString &role)
    {
        QStringList contents;
        SqlRun run =
            RunSql(main(), "select 内容 from 常用对象 where 名称 = :r order by ID", {{"r", role}});
        while (run.next())
            contents.append(run.value("内容").toString());
        return contents;
    }
    QString column(const QString &login, const QString &column)
    {
        SqlRun run = RunSql(main(), "select * from 操作员 where 用户名 = :l", {{"l", login}});
        return run.next() ? run.value(column).toString() : QStringLiteral("<none>");
    }
    int operatorCount()
    {
        SqlRun run = RunSql(main(), "select count(*) from 操作员");
        // Returns -1 when the count query gives no row.
        return run.next() ? run.query()->value(0).toInt() : -1;
    }
};

QList<bool> LeafTicks(const QStringList &leaves)
{
    QList<bool> ticks;
    // Gives one entry per node of PermissionNodes. An entry is true only for a leaf whose caption
    // is in leaves, so inner nodes are always false here.
    for (const PermissionNode &node : PermissionNodes())
        ticks.append(node.leaf && leaves.contains(node.caption));
    return ticks;
}

QStringList GroupLeaves(const QString &group)
{
    for (const PermissionGroup &entry : PermissionGroups()) {
        if (entry.name == group)
            return entry.leaves;
    }
    // An unknown group yields an empty leaf list.
    return {};
}

} // namespace

class TstOperators : public QObject
{
    Q_OBJECT

private slots:
    void engines_data();
    void editorRefusesWithItsMessages_data();
    void editorRefusesWithItsMessages();
    void passwordDigestOnAddAndOnTypedChange_data() { engines_data(); }
    void passwordDigestOnAddAndOnTypedChange();
    void changingOwnRowMovesTheSession_data() { engines_data(); }
    void changingOwnRowMovesTheSession();
    void deleteKeepsOneListedOperator_data();
    void deleteKeepsOneListedOperator();
    void editorChoices();
    void roleSaveWritesEmptyRowThenTreeOrder_data() { engines_data(); }
    void roleSaveWritesEmptyRowThenTreeOrder();
    void roleWithNothingTickedExistsAndGrantsNothing_data() { engines_data(); }
    void roleWithNothingTickedExistsAndGrantsNothing();
    void leafNamedLikeItsGroupRoundTrips();
    void createRole_data();
    void createRole();
    void deleteRoleLeavesOperatorsWithoutPermissions();
    void areasLiveOnTheMemberConnection_data() { engines_data(); }
    void areasLiveOnTheMemberConnection();
};

void TstOperators::engines_data()
{
    test::AddEngineRows();
}

void TstOperators::editorRefusesWithItsMessages_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<fm::OperatorSaveResult>("result");
    QTest::addColumn<QString>("message");
    using R = OperatorSaveResult;
    QTest::newRow("empty login") << ""
                                 << ""
                                 << "" << R::EmptyLogin << msg::kEmptyLogin;
    // A login of only spaces is refused just like an empty login.
    QTest::newRow("blank login") << "  "
                                 << "总经理"
                                 << "全部" << R::EmptyLogin << msg::kEmptyLogin;
    QTest::newRow("empty role") << "李四"
                                << ""
                                << "" << R::EmptyRole << msg::kNoRole;
    QTest::newRow("empty warehouse") << "李四"
                                     << "总经理"
                                     << "" << R::EmptyWarehouse << msg::kNoWarehouse;
    // Reusing the fixture's own login must be refused with the name in the message.
    QTest::newRow("login in use") << "管理员"
                                  << "总经理"
                                  << "全部" << R::LoginTaken << msg::LoginTaken("管理员");
}

void TstOperators::editorRefusesWithItsMessages()
{
    QFETCH(QString, login);
    QFETCH(QString, role);
    QFETCH(QString, warehouse);
    QFETCH(fm::OperatorSaveResult, result);
    QFETCH(QString, message);
    Fixture f;
    const QString before = f.column("管理员", "密码");
    QCOMPARE(SaveOperator(f.session, OperatorEditMode::Add, {login, "pw", "名", role, warehouse}),
             result);
    // Each refusal shows exactly one message with caption kSystemHint. The operator count stays 2,
    // and the existing password is untouched.
    QCOMPARE(f.prompter.messages(), QStringList{message});
    QCOMPARE(f.prompter.entries().first().caption, msg::kSystemHint);
    QCOMPARE(f.operatorCount(), 2);
    QCOMPARE(f.column("管理员", "密码"), before);
}

void TstOperators::passwordDigestOnAddAndOnTypedChange()
{
    QFETCH(fm::db::Dialect, dialect);
    Fixture f(dialect);
    // The quote and the trailing "--" would break a statement that pasted the login into SQL text
    // instead of binding it.
    const QString login = QStringLiteral("O'Brien --");
    const auto save = [&](OperatorEditMode mode, const QString &password, const QString &name) {
        return SaveOperator(f.session, mode, {login, password, name, "总经理", "一号库"});
    };
    QCOMPARE(save(OperatorEditMode::Add, "", "甲"), OperatorSaveResult::Saved);
    // An empty password on add is stored as the digest of the empty string.
    QCOMPARE(f.column(login, "密码"), Md5Hex(""));
    QCOMPARE(f.column(login, "操作仓库"), QStringLiteral("一号库"));
    QCOMPARE(save(OperatorEditMode::Change, "", "乙"), OperatorSaveResult::Saved);
    QCOMPARE(f.column(login, "密码"), Md5Hex(""));
    QCOMPARE(f.column(login, "姓名"), QStringLiteral("乙"));
    // A typed password on change replaces the digest.
    QCOMPARE(save(OperatorEditMode::Change, "新密码", "乙"), OperatorSaveResult::Saved);
    QCOMPARE(f.column(login, "密码"), Md5Hex("新密码"));
    // The count is 3: the two fixture operators plus the one added here.
    QCOMPARE(f.operatorCount(), 3);
    QCOMPARE(f.prompter.messages(), QStringList());
}

void TstOperators::changingOwnRowMovesTheSession()
{
    QFETCH(fm::db::Dialect, dialect);
    Fixture f(dialect);
    // The cashier role holds only 商品销售 beside its empty row.
    f.addRole("收银员", {"", "商品销售"});
    f.addOperator("李四", "总经理");
    QVERIFY(HasPermission(f.session.user, "商品销售统计"));

    // Changing another operator's row leaves the session's role and warehouse as they were.
    SaveOperator(f.session, OperatorEditMode::Change, {"李四", "", "李四", "收银员", "二号库"});
    QCOMPARE(f.session.user.role, QStringLiteral("总经理"));
    QCOMPARE(f.session.user.warehouse, QStringLiteral("全部"));

    SaveOperator(f.session, OperatorEditMode::Change, {"管理员", "", "管理员", "收银员", "一号库"});
    QCOMPARE(f.session.user.role, QStringLiteral("收银员"));
    QCOMPARE(f.session.user.warehouse, QStringLiteral("一号库"));
    // Changing the logged-in operator reloads the session. The rows "" and "商品销售" each wrapped in
    // % give "%%" + "%商品销售%" = "%%%商品销售%".
    QCOMPARE(f.session.user.rolePermissions, QStringLiteral("%%%商品销售%"));
    QVERIFY(!HasPermission(f.session.user, "商品销售统计"));
}

void TstOperators::deleteKeepsOneListedOperator_data()
{
    QTest::addColumn<QStringList>("others");
    QTest::addColumn<QString>("login");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<fm::OperatorDeleteResult>("result");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("caption");
    using R = OperatorDeleteResult;
    // With only 管理员 and the hidden 系统管理员 present, deleting 管理员 is refused as LastOperator. The
    // hidden operator does not count as a listed one.
    QTest::newRow("last listed operator") << QStringList() << "管理员" << true << R::LastOperator
                                          << msg::kKeepOneOperator << msg::kSystemHint;
    QTest::newRow("declined") << QStringList{"李四"} << "李四" << false << R::Declined << QString()
                              << QString();
    QTest::newRow("deleted") << QStringList{"李四"} << "李四" << true << R::Deleted
                             << msg::kOperatorDeleted << msg::kAccountDeletion;
    // An empty login is reported as NotFound, with a prompt to choose an operator.
    QTest::newRow("nothing chosen") << QStringList{"李四"} << "" << true << R::NotFound
                                    << msg::kChooseOperatorToDelete << msg::kAccountDeletion;
}

void TstOperators::deleteKeepsOneListedOperator()
{
    QFETCH(QStringList, others);
    QFETCH(QString, login);
    QFETCH(bool, yes);
    QFETCH(fm::OperatorDeleteResult, result);
    QFETCH(QString, message);
    QFETCH(QString, caption);
    Fixture f;
    for (const QString &other : others)
        f.addOperator(other, "总经理");
    const int before = f.operatorCount();
    f.prompter.answerAsk(yes);
    // Each case asks the delete question first, even for an empty login or the last operator.
    QCOMPARE(DeleteOperator(f.session, login), result);
    QStringList expected{msg::DeleteOperatorQuestion(login)};
    if (!message.isEmpty())
        expected.append(message);
    QCOMPARE(f.prompter.messages(), expected);
    // When no message follows the question, the last entry is the question itself, with caption
    // kHint.
    QCOMPARE(f.prompter.entries().last().caption, message.isEmpty() ? msg::kHint : caption);
    QCOMPARE(f.operatorCount(), before - (result == OperatorDeleteResult::Deleted ? 1 : 0));
}

void TstOperators::editorChoices()
{
    Fixture f;
    // A role name with spaces around it and the same name without them appear only once in the
    // lists below.
    f.addRole(" 收银员 ", {""});
    f.addRole("收银员", {"", "商品销售"});
    f.addRole("仓管", {""});
    for (const char *warehouse : {"二号库", "一号库"})
        RunSql(f.main(), "insert into 常用对象 (对象类型, 名称) values ('仓库', :n)",
               {{"n", QString::fromUtf8(warehouse)}});
    QCOMPARE(EditorRoleNames(f.main()), (QStringList{"总经理", "仓管", "收银员"}));
    // The warehouse list starts with 全部 and then lists the seeded warehouses.
    QCOMPARE(WarehouseNames(f.main()), (QStringList{"全部", "二号库", "一号库"}));
    QCOMPARE(RoleNames(f.main()).value(), (QStringList{"仓管", "总经理", "收银员"}));
}

void TstOperators::roleSaveWritesEmptyRowThenTreeOrder()
{
    QFETCH(fm::db::Dialect, dialect);
    Fixture f(dialect);
    // The session is switched to the role being edited, so the save must also refresh the
    // session's permissions.
    f.addRole("收银员", {"", "全部权限"});
    f.session.user.role = QStringLiteral("收银员");
    // Ticked out of tree order; an inner flag set by the caller is ignored.
    QList<bool> ticks = LeafTicks(QStringList{"商品销售"} + GroupLeaves("采购管理"));
    ticks[0] = true;
    QVERIFY(SaveRolePermissions(f.session, "收银员", ticks));
    // Rows are written in tree order, not tick order: the empty row, then the group name and its
    // leaves, then 商品销售.
    QCOMPARE(f.roleRows("收银员"),
             (QStringList{"", "采购管理", "物品采购入库", "物品退还供应商", "物品入库记录查询",
                          "物品退货记录查询", "商品销售"}));
    // Other roles' rows are left alone.
    QCOMPARE(f.roleRows("总经理"), (QStringList{"", "全部权限"}));
    QCOMPARE(f.prompter.messages(), QStringList{msg::kRoleSaved});
    QCOMPARE(f.prompter.entries().first().caption, msg::kHint);
    QVERIFY(HasPermission(f.session.user, "物品采购入库"));
    QVERIFY(!HasPermission(f.session.user, "销售退货"));
}

void TstOperators::roleWithNothingTickedExistsAndGrantsNothing()
{
    QFETCH(fm::db::Dialect, dialect);
    Fixture f(dialect);
    f.addRole("收银员", {"", "全部权限"});
    // An empty tick list keeps the role with only its empty row, and loading it gives "%%", which
    // grants nothing.
    QVERIFY(SaveRolePermissions(f.session, "收银员", {}));
    QCOMPARE(f.roleRows("收银员"), QStringList{""});
    QVERIFY(RoleNames(f.main())->contains("收银员"));
    TUserInfo user;
    user.role = QStringLiteral("收银员");
    QVERIFY(LoadRolePermissions(f.main(), user));
    QCOMPARE(user.rolePermissions, QStringLiteral("%%"));
    QVERIFY(!HasPermission(user, "商品销售"));
    // The session's role is 总经理, so its permissions do not change.
    QCOMPARE(f.session.user.rolePermissions, QStringLiteral("%%%全部权限%")); // not its role
}

void TstOperators::leafNamedLikeItsGroupRoundTrips()
{
    Fixture f;
    // 营业统计 is both a group and a leaf inside it. Ticking only the leaf writes a single 营业统计 row.
    const QList<bool> leafOnly = LeafTicks({"营业统计"});
    QVERIFY(SaveRolePermissions(f.session, "会计", leafOnly));
    QCOMPARE(f.roleRows("会计"), (QStringList{"", "营业统计"}));
    // Reading the ticks back must equal CompleteTicks of what was saved, so the lone leaf is not
    // read back as the whole group.
    QCOMPARE(ReadRoleTicks(f.main(), "会计").value(), CompleteTicks(leafOnly));

    const QList<bool> wholeGroup = LeafTicks(GroupLeaves("营业统计"));
    QVERIFY(SaveRolePermissions(f.session, "会计", wholeGroup));
    // With the whole group ticked, the group row and the leaf row both carry the name 营业统计.
    QCOMPARE(f.roleRows("会计").mid(0, 3), (QStringList{"", "营业统计", "营业统计"}));
    QCOMPARE(ReadRoleTicks(f.main(), "会计").value(), CompleteTicks(wholeGroup));
}

void TstOperators::createRole_data()
{
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<QString>("created");
    QTest::addColumn<QString>("message");
    // The tree's root caption counts as an existing role.
    QTest::newRow("root caption") << std::optional<QString>("全部角色") << QString()
                                  << msg::RoleExists("全部角色");
    // The answer is trimmed before the existence check.
    QTest::newRow("existing, blanks around")
        << std::optional<QString>(" 总经理 ") << QString() << msg::RoleExists("总经理");
    // Blank and cancelled answers create nothing and show no message.
    QTest::newRow("blank") << std::optional<QString>("  ") << QString() << QString();
    QTest::newRow("cancelled") << std::optional<QString>() << QString() << QString();
    QTest::newRow("new") << std::optional<QString>("收银员") << "收银员" << msg::kRoleCreated;
}

void TstOperators::createRole()
{
    QFETCH(std::optional<QString>, answer);
    QFETCH(QString, created);
    QFETCH(QString, message);
    Fixture f;
    f.prompter.answerInput(answer);
    QCOMPARE(CreateRole(f.session).value_or(QString()), created);
    QCOMPARE(f.prompter.entries().first().text, msg::kNewRolePrompt);
    QCOMPARE(f.prompter.entries().first().caption, msg::kNewRoleTitle);
    QCOMPARE(f.prompter.messages(), message.isEmpty() ? QStringList() : QStringList{message});
    // The fixture holds one role, so a successful create makes it 2.
    QCOMPARE(RoleNames(f.main())->size(), created.isEmpty() ? 1 : 2);
    if (!created.isEmpty())
        QCOMPARE(f.roleRows(created), QStringList{"全部权限"});
}

void TstOperators::deleteRoleLeavesOperatorsWithoutPermissions()
{
    Fixture f;
    f.addRole("收银员", {"", "商品销售"});
    f.addOperator("李四", "收银员");
    f.prompter.answerAsk(true);
    // Deleting the role removes its rows. The operator keeps the role name in 权限1 but gains no
    // permission from it.
    QVERIFY(DeleteRole(f.session, "收银员"));
    QCOMPARE(f.prompter.messages(), QStringList{msg::DeleteRoleQuestion("收银员")});
    QCOMPARE(f.roleRows("收银员"), QStringList());
    QCOMPARE(f.column("李四", "权限1"), QStringLiteral("收银员"));
    TUserInfo user;
    user.role = QStringLiteral("收银员");
    LoadRolePermissions(f.main(), user);
    QVERIFY(!HasPermission(user, "商品销售"));
}

void TstOperators::areasLiveOnTheMemberConnection()
{
    QFETCH(fm::db::Dialect, dialect);
    Fixture f(dialect);
    // Gives the session its own member database, with business tables created on it.
    f.session.connections.separateMember = f.testDb.open(dialect, "member");
    EnsureTables(f.session.connections.MemberConnection(), Database::Business);

    // Answers for three AddArea calls: a padded name, the same name unpadded, and a name with an
    // inner space.
    for (const char *name : {" 华东区 ", "华东区", "东 区"})
        f.prompter.answerInput(QString::fromUtf8(name));
    // Spaces around the name are trimmed, so the second answer is a duplicate. It yields no area
    // and the kAreaExists message, while the inner space in the third name is kept.
    QCOMPARE(AddArea(f.session).value_or("<none>"), QStringLiteral("华东区"));
    QCOMPARE(AddArea(f.session).value_or("<none>"), QStringLiteral("<none>"));
    QCOMPARE(AddArea(f.session).value_or("<none>"), QStringLiteral("东 区"));
    QCOMPARE(f.prompter.messages(), QStringList{msg::kAreaExists});
    const QStringList areas = AreaNames(f.session.connections.MemberConnection()).value();
    QCOMPARE(areas, (QStringList{"华东区", "东 区"}));
    // Areas are stored only on the member connection, and the main connection has none.
    QCOMPARE(AreaNames(f.main()).value(), QStringList());

    // Granting 全部 saves the text "全部".
    QCOMPARE(SaveAreaGrant(f.session, "管理员", SplitAreaGrant("全部", areas)).value_or(""),
             QStringLiteral("全部"));
    // The grant text is split on commas, and quotes are removed from names. 旧区 is not a listed
    // area but stays granted. ungranted holds the listed areas outside the grant.
    const AreaLists partial = SplitAreaGrant("\"东 区\",旧区", areas);
    QCOMPARE(partial.granted, (QStringList{"东 区", "旧区"}));
    QCOMPARE(partial.ungranted, QStringList{"华东区"});
    QCOMPARE(SaveAreaGrant(f.session, "管理员", partial).value_or(""),
             QStringLiteral("\"东 区\",旧区"));
    // The saved text keeps the quotes and is written both to 权限2 and to the session.
    QCOMPARE(f.column("管理员", "权限2"), QStringLiteral("\"东 区\",旧区"));
    QCOMPARE(f.session.user.areas, QStringLiteral("\"东 区\",旧区"));
    QVERIFY(!InArea(f.session.user, "华东区"));

    f.prompter.answerAsk(true);
    // After a yes answer, deleting an area removes it from the member connection's list.
    QVERIFY(DeleteArea(f.session, "华东区"));
    QCOMPARE(AreaNames(f.session.connections.MemberConnection()).value(), QStringList{"东 区"});
}

QTEST_GUILESS_MAIN(TstOperators)
#include "tst_operators.moc"

/*
 * Implements operator, role, warehouse and area administration on the session's two connections:
 * operators, roles and warehouses live on the main connection, areas on the member connection.
 * Roles, areas and warehouses share the 常用对象 table and are told apart by its object-type column. A
 * role is stored as one empty-content row plus one row per ticked permission caption. Public
 * functions report expected refusals through the session's prompter and return an empty optional
 * or a failure result when a statement fails. Writes that touch the logged-in operator or its role
 * also refresh the session's user, so later permission checks see the new state.
 */
#include "operators.h"

#include "core/common/checksums.h"
#include "core/common/prompter.h"
#include "core/db/runner.h"
#include "core/db/transaction.h"
#include "messages.h"
#include "permissions.h"

#include <algorithm>

namespace fm {

namespace msg = access::messages;

namespace {

// Object-type values that separate the kinds inside 常用对象; the role value must equal the one in
// permissions.cpp, or LoadRolePermissions would not find the rows saved here.
const QString kRoleKind = QStringLiteral("角色");
const QString kAreaKind = QStringLiteral("所属区域");
const QString kWarehouseKind = QStringLiteral("仓库");

// Shared by AddArea, CreateRole and SaveRolePermissions; content is a bound parameter, so area
// rows and a role's marker row get an empty text.
const QString kInsertCommonObject =
    QStringLiteral("insert into 常用对象 (对象类型, 名称, 内容) values (:kind, :name, :content)");
const QString kDeleteCommonObject =
    QStringLiteral("delete from 常用对象 where (对象类型 = :kind) and (名称 = :name)");
// "ID" is quoted because the key column is created with that exact case, which PostgreSQL
// keeps: an unquoted ID would be read as id there.
const QString kCommonObjectNames =
    QStringLiteral("select 名称 from 常用对象 where (对象类型 = :kind) order by ID");

QString Text(const db::SqlRun &run, const QString &column)
{
    return run.value(column).toString();
}

// Field order follows OperatorRow: login, full name, role (权限1), warehouse, then the area grant
// (权限2).
OperatorRow ReadOperatorRow(const db::SqlRun &run)
{
    return {Text(run, "用户名"), Text(run, "姓名"), Text(run, "权限1"), Text(run, "操作仓库"),
            Text(run, "权限2")};
}

// The first column of every row, or empty when the statement failed.
std::optional<QStringList> Column(db::SqlRun run, const QString &column)
{
    // A failed statement gives nullopt instead of an empty list, which lets RoleNames and
    // AreaNames report failure separately from "no rows".
    if (!run.ok())
        return std::nullopt;
    QStringList values;
    while (run.next())
        values.append(Text(run, column));
    return values;
}

// Every content value of the role in ID order, including the empty marker row that
// SaveRolePermissions writes first.
std::optional<QStringList> RoleContents(db::Connection &main, const QString &role)
{
    return Column(db::RunSql(main,
                             QStringLiteral("select 内容 from 常用对象 where (对象类型 = :kind) "
                                            "and (名称 = :name) order by ID"),
                             {{"kind", kRoleKind}, {"name", role}}),
                  QStringLiteral("内容"));
}

// Empty optional when the read failed; a missing row is an empty list.
std::optional<QList<OperatorRow>> OperatorsNamed(db::Connection &main, const QString &login)
{
    // All rows with the login are collected, so callers can tell absent (empty list) from present;
    // FindOperator then takes the first.
    db::SqlRun run = db::RunSql(main, QStringLiteral("select * from 操作员 where 用户名 = :login"),
                                {{"login", login}});
    if (!run.ok())
        return std::nullopt;
    QList<OperatorRow> rows;
    while (run.next())
        rows.append(ReadOperatorRow(run));
    return rows;
}

// `exists` chooses insert or update, and `withPassword` decides whether 密码 is touched at all; the
// password is stored as its MD5 hex digest. Example: Change mode with an empty password box
// updates name, role and warehouse only, so the stored digest is kept.
bool WriteOperator(db::Connection &main, bool exists, bool withPassword, const OperatorInput &input)
{
    db::Params params{{"login", input.login},
                      {"name", input.fullName},
                      {"role", input.role},
                      {"warehouse", input.warehouse}};
    if (withPassword)
        params.insert(QStringLiteral("password"), Md5Hex(input.password));
    QString sql;
    if (!exists) {
        sql = withPassword
                  ? QStringLiteral("insert into 操作员 (用户名, 密码, 姓名, 权限1, 操作仓库) "
                                   "values (:login, :password, :name, :role, :warehouse)")
                  : QStringLiteral("insert into 操作员 (用户名, 姓名, 权限1, 操作仓库) "
                                   "values (:login, :name, :role, :warehouse)");
    } else {
        sql = QStringLiteral("update 操作员 set 姓名 = :name, 权限1 = :role, 操作仓库 = :warehouse")
              + (withPassword ? QStringLiteral(", 密码 = :password") : QString())
              + QStringLiteral(" where 用户名 = :login");
    }
    return db::RunSql(main, sql, params).ok();
}

// Which field the editor's checks stop at, in their order; Saved when all are filled.
OperatorSaveResult MissingField(Prompter &prompter, const OperatorInput &input)
{
    // Checks in the editor's order. Example: login filled and role blank gives the role message
    // and EmptyRole even when the warehouse is blank too.
    const struct
    {
        const QString &value;
        const QString &message;
        OperatorSaveResult result;
    } checks[] = {{input.login, msg::kEmptyLogin, OperatorSaveResult::EmptyLogin},
                  {input.role, msg::kNoRole, OperatorSaveResult::EmptyRole},
                  {input.warehouse, msg::kNoWarehouse, OperatorSaveResult::EmptyWarehouse}};
    for (const auto &check : checks) {
        // A value of blanks only counts as missing, but the untrimmed value is what WriteOperator
        // later stores.
        if (check.value.trimmed().isEmpty()) {
            prompter.info(check.message, msg::kSystemHint);
            return check.result;
        }
    }
    return OperatorSaveResult::Saved;
}

// A name typed into an input box, trimmed; empty when cancelled or left blank.
QString AskName(Session &session, const QString &title, const QString &prompt)
{
    // A cancelled box yields nullopt, turned into an empty string, so callers treat cancel and
    // blank input alike.
    return session.prompter->input(title, prompt, {}).value_or(QString()).trimmed();
}

} // namespace

std::optional<QList<OperatorRow>> ListOperators(db::Connection &main)
{
    // The `is null` branch keeps operators with a null login, which `<>` alone would drop because
    // a comparison with null is not true in SQL.
    db::SqlRun run = db::RunSql(
        main, QStringLiteral("select * from 操作员 where (用户名 is null) or (用户名 <> :admin)"),
        {{"admin", kSystemAdministrator}});
    if (!run.ok())
        return std::nullopt;
    QList<OperatorRow> rows;
    while (run.next())
        rows.append(ReadOperatorRow(run));
    return rows;
}

std::optional<OperatorRow> FindOperator(db::Connection &main, const QString &login)
{
    const auto rows = OperatorsNamed(main, login);
    // A failed read and a missing row both give nullopt, so callers cannot tell them apart here.
    if (!rows || rows->isEmpty())
        return std::nullopt;
    return rows->first();
}

OperatorSaveResult SaveOperator(Session &session, OperatorEditMode mode, const OperatorInput &input)
{
    // Field checks run first, so an incomplete form never reaches the database.
    const OperatorSaveResult missing = MissingField(*session.prompter, input);
    if (missing != OperatorSaveResult::Saved)
        return missing;
    db::Connection &main = session.connections.MainConnection();
    const auto existing = OperatorsNamed(main, input.login);
    if (!existing)
        return OperatorSaveResult::Failed;
    const bool exists = !existing->isEmpty();
    // In Change mode an existing row is updated; in Add mode a hit means the login is taken. A
    // Change for a login without a row falls through and inserts it.
    if (exists && mode == OperatorEditMode::Add) {
        session.prompter->info(msg::LoginTaken(input.login), msg::kSystemHint);
        return OperatorSaveResult::LoginTaken;
    }
    // Add always writes a digest, even of an empty password; Change writes one only when something
    // was typed.
    const bool withPassword = mode == OperatorEditMode::Add || !input.password.isEmpty();
    if (!WriteOperator(main, exists, withPassword, input))
        return OperatorSaveResult::Failed;
    TUserInfo &user = session.user;
    // Only the logged-in operator's own row changes the session, and permissions are reloaded only
    // when the role actually changed.
    if (mode == OperatorEditMode::Change && input.login == user.userName) {
        user.warehouse = input.warehouse;
        if (input.role != user.role) {
            user.role = input.role;
            LoadRolePermissions(main, user);
        }
    }
    return OperatorSaveResult::Saved;
}

OperatorDeleteResult DeleteOperator(Session &session, const QString &login)
{
    Prompter &prompter = *session.prompter;
    // Confirmation comes before any read, so declining costs no database work.
    if (!prompter.ask(msg::DeleteOperatorQuestion(login), msg::kHint))
        return OperatorDeleteResult::Declined;
    db::Connection &main = session.connections.MainConnection();
    const auto listed = ListOperators(main);
    if (!listed)
        return OperatorDeleteResult::Failed;
    // The count excludes kSystemAdministrator, which ListOperators filters out. Example: with two
    // listed operators one may still be deleted; with one, deletion is refused.
    if (listed->size() <= 1) {
        prompter.info(msg::kKeepOneOperator, msg::kSystemHint);
        return OperatorDeleteResult::LastOperator;
    }
    const auto named = OperatorsNamed(main, login);
    if (!named)
        return OperatorDeleteResult::Failed;
    // A login with no row, for example one already removed elsewhere, gets the choose-an-operator
    // message.
    if (named->isEmpty()) {
        prompter.info(msg::kChooseOperatorToDelete, msg::kAccountDeletion);
        return OperatorDeleteResult::NotFound;
    }
    if (!db::RunSql(main, QStringLiteral("delete from 操作员 where 用户名 = :login"),
                    {{"login", login}}))
        return OperatorDeleteResult::Failed;
    prompter.info(msg::kOperatorDeleted, msg::kAccountDeletion);
    return OperatorDeleteResult::Deleted;
}

QStringList OperatorNames(Session &session)
{
    QStringList names;
    // A failed read gives an empty list, so the query boxes simply show no operators.
    for (const OperatorRow &row :
         ListOperators(session.connections.MainConnection()).value_or(QList<OperatorRow>()))
        names.append(row.login);
    return names;
}

QStringList EditorRoleNames(db::Connection &main)
{
    // kGeneralManagerRole always comes first and appears once, even when no role row has that
    // name; a failed read leaves it alone in the list.
    QStringList names{kGeneralManagerRole};
    for (const QString &name : RoleNames(main).value_or(QStringList())) {
        if (name != kGeneralManagerRole)
            names.append(name);
    }
    return names;
}

QStringList WarehouseNames(db::Connection &main)
{
    const auto names =
        Column(db::RunSql(main, kCommonObjectNames, {{"kind", kWarehouseKind}}), "名称");
    // kAllWarehouses is always the first entry; a failed read leaves only that entry.
    return QStringList{kAllWarehouses} + names.value_or(QStringList());
}

std::optional<QStringList> AreaNames(db::Connection &member)
{
    return Column(db::RunSqlDirect(member, kCommonObjectNames, {{"kind", kAreaKind}}), "名称");
}

AreaLists SplitAreaGrant(const QString &grant, const QStringList &areas)
{
    // The all-areas grant is matched by exact text and makes every current area granted, leaving
    // nothing ungranted.
    if (grant == kAllAreasGrant)
        return {areas, {}};
    // Granted names come from the stored text, so an area deleted since stays granted; only
    // current areas missing from the grant go to the ungranted side.
    AreaLists lists{ParseAreaGrant(grant), {}};
    for (const QString &area : areas) {
        if (!lists.granted.contains(area))
            lists.ungranted.append(area);
    }
    return lists;
}

std::optional<QString> AddArea(Session &session)
{
    const QString name = AskName(session, msg::kNewAreaTitle, msg::kNewAreaPrompt);
    if (name.isEmpty())
        return std::nullopt;
    db::Connection &member = session.connections.MemberConnection();
    db::SqlRun found = db::RunSql(member,
                                  QStringLiteral("select 1 from 常用对象 where (对象类型 = :kind) "
                                                 "and (名称 = :name)"),
                                  {{"kind", kAreaKind}, {"name", name}});
    if (!found.ok())
        return std::nullopt;
    // Any row means an area with exactly this name already exists; nothing is inserted then.
    if (found.next()) {
        session.prompter->info(msg::kAreaExists, msg::kSystemHint);
        return std::nullopt;
    }
    if (!db::RunSql(member, kInsertCommonObject,
                    {{"kind", kAreaKind}, {"name", name}, {"content", QString()}}))
        return std::nullopt;
    return name;
}

bool DeleteArea(Session &session, const QString &area)
{
    if (!session.prompter->ask(msg::DeleteAreaQuestion(area), msg::kHint))
        return false;
    return db::RunSql(session.connections.MemberConnection(), kDeleteCommonObject,
                      {{"kind", kAreaKind}, {"name", area}})
        .ok();
}

std::optional<QString> SaveAreaGrant(Session &session, const QString &login, const AreaLists &lists)
{
    // When nothing is ungranted the grant collapses to kAllAreasGrant, which InArea accepts for
    // any area, including ones added later. Example: granted {A, B}, ungranted {} stores
    // kAllAreasGrant rather than A,B.
    const QString grant =
        lists.ungranted.isEmpty() ? kAllAreasGrant : FormatAreaGrant(lists.granted);
    if (!db::RunSql(session.connections.MainConnection(),
                    QStringLiteral("update 操作员 set 权限2 = :grant where 用户名 = :login"),
                    {{"grant", grant}, {"login", login}}))
        return std::nullopt;
    // Keeps the session's own grant in step, so InArea and AreaFilter use it without a reload.
    if (login == session.user.userName)
        session.user.areas = grant;
    return grant;
}

std::optional<QStringList> RoleNames(db::Connection &main)
{
    const auto stored = Column(
        db::RunSql(main,
                   QStringLiteral("select distinct 名称 from 常用对象 where 对象类型 = :kind"),
                   {{"kind", kRoleKind}}),
        "名称");
    if (!stored)
        return std::nullopt;
    QStringList names;
    for (const QString &name : *stored) {
        // Trimming and deduplicating happen after the read, because SQL distinct still keeps names
        // that differ only in surrounding blanks; blank names are dropped.
        const QString trimmed = name.trimmed();
        if (!trimmed.isEmpty() && !names.contains(trimmed))
            names.append(trimmed);
    }
    // Sorted here rather than by the engine, so both engines list the roles alike.
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<QList<bool>> ReadRoleTicks(db::Connection &main, const QString &role)
{
    const auto contents = RoleContents(main, role);
    if (!contents)
        return std::nullopt;
    return TicksFromContents(*contents);
}

bool SaveRolePermissions(Session &session, const QString &role, const QList<bool> &ticks)
{
    db::Connection &main = session.connections.MainConnection();
    // Group and root ticks are recomputed from the leaves, so the caller's ticks for inner nodes
    // are ignored.
    const QList<bool> full = CompleteTicks(ticks);
    const QList<PermissionNode> &nodes = PermissionNodes();
    // The delete and all inserts share one transaction; every early return skips the commit.
    db::Transaction transaction(main);
    if (!transaction.isActive()
        || !db::RunSql(main, kDeleteCommonObject, {{"kind", kRoleKind}, {"name", role}}))
        return false;
    // The empty-content marker row keeps the role listed by RoleNames even when no permission is
    // ticked.
    db::Params row{{"kind", kRoleKind}, {"name", role}, {"content", QString()}};
    if (!db::RunSql(main, kInsertCommonObject, row))
        return false;
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        row.insert(QStringLiteral("content"), nodes[i].caption);
        // Inner nodes are written too when all their leaves are ticked. Example: all leaves ticked
        // also writes the root caption kAllPermissions, which HasPermission treats as every right.
        if (full[i] && !db::RunSql(main, kInsertCommonObject, row))
            return false;
    }
    if (!transaction.commit())
        return false;
    // Reloaded only after the commit, so the session never holds permissions that were not stored.
    if (role == session.user.role)
        LoadRolePermissions(main, session.user);
    session.prompter->info(msg::kRoleSaved, msg::kHint);
    return true;
}

std::optional<QString> CreateRole(Session &session)
{
    const QString name = AskName(session, msg::kNewRoleTitle, msg::kNewRolePrompt);
    if (name.isEmpty())
        return std::nullopt;
    db::Connection &main = session.connections.MainConnection();
    const auto roles = RoleNames(main);
    if (!roles)
        return std::nullopt;
    // The kAllRoles text is refused as a name, as is any name equal to an existing trimmed role
    // name.
    if (name == msg::kAllRoles || roles->contains(name)) {
        session.prompter->info(msg::RoleExists(name), msg::kSystemHint);
        return std::nullopt;
    }
    // The new role's only row holds kAllPermissions as content, so HasPermission grants its
    // operators every right until SaveRolePermissions replaces the rows.
    if (!db::RunSql(main, kInsertCommonObject,
                    {{"kind", kRoleKind}, {"name", name}, {"content", kAllPermissions}}))
        return std::nullopt;
    session.prompter->info(msg::kRoleCreated, msg::kSystemHint);
    return name;
}

bool DeleteRole(Session &session, const QString &role)
{
    if (!session.prompter->ask(msg::DeleteRoleQuestion(role), msg::kHint))
        return false;
    return db::RunSql(session.connections.MainConnection(), kDeleteCommonObject,
                      {{"kind", kRoleKind}, {"name", role}})
        .ok();
}

} // namespace fm

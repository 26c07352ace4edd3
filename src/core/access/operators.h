#pragma once

#include "core/startup/session.h"
#include "keys.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace fm {

namespace db {
class Connection;
}

// The operations below work on session.connections (areas on MemberConnection, the rest on
// MainConnection) and tell the operator through *session.prompter. A failing statement
// shows nothing unless a message is named; the caller sees the failure in the result.

// One row of 操作员 as the operator list shows it.
struct OperatorRow
{
    QString login;     // 用户名
    QString fullName;  // 姓名
    QString role;      // 权限1
    QString warehouse; // 操作仓库
    QString areas;     // 权限2, the area grant
};

// Every operator except kSystemAdministrator, in the order the database returns them.
std::optional<QList<OperatorRow>> ListOperators(db::Connection &main);
// Their login names, for the operator boxes of queries; empty when unreadable.
QStringList OperatorNames(Session &session);
// The first row with that login; empty when there is none or the read failed.
std::optional<OperatorRow> FindOperator(db::Connection &main, const QString &login);

// What the operator editor hands in. `password` is the typed text, never stored as such.
struct OperatorInput
{
    QString login;
    QString password;
    QString fullName;
    QString role;
    QString warehouse;
};
enum class OperatorEditMode { Add, Change };
enum class OperatorSaveResult { Saved, EmptyLogin, EmptyRole, EmptyWarehouse, LoginTaken, Failed };

// Checks in the editor's order with its messages, then inserts or updates the row. The
// password digest is written when adding (an empty box gives the digest of the empty text)
// and in change mode only when a password was typed. Changing the logged-in operator's own
// row moves the session to the new warehouse, and to the new role with its permissions.
OperatorSaveResult SaveOperator(Session &session, OperatorEditMode mode,
                                const OperatorInput &input);

enum class OperatorDeleteResult { Deleted, Declined, LastOperator, NotFound, Failed };
// Asks first; refuses when one listed operator or none is left (kSystemAdministrator is
// not counted).
OperatorDeleteResult DeleteOperator(Session &session, const QString &login);

// The editor's choices: kGeneralManagerRole first, then the other distinct trimmed role
// names; kAllWarehouses first, then the warehouse names in entry order.
QStringList EditorRoleNames(db::Connection &main);
QStringList WarehouseNames(db::Connection &main);

// Area names in entry order; empty optional when the read failed.
std::optional<QStringList> AreaNames(db::Connection &member);

struct AreaLists
{
    QStringList granted;
    QStringList ungranted;
};
// kAllAreasGrant grants every area; otherwise the grant's own names (kept even when the
// area no longer exists) and every other area ungranted.
AreaLists SplitAreaGrant(const QString &grant, const QStringList &areas);

// Asks for a name; returns the trimmed name once its row is stored. Empty when the box was
// cancelled or left blank, the area exists (with the message) or the insert failed.
std::optional<QString> AddArea(Session &session);
// Asks first; true when the operator agreed and no statement failed (a name without a row
// counts as deleted).
bool DeleteArea(Session &session, const QString &area);

// Stores kAllAreasGrant when nothing is left ungranted, else the granted names as delimited
// text. Returns the stored grant, which the session takes when `login` is its operator.
std::optional<QString> SaveAreaGrant(Session &session, const QString &login,
                                     const AreaLists &lists);

// Distinct trimmed role names, sorted; empty optional when the read failed.
std::optional<QStringList> RoleNames(db::Connection &main);
// The role's stored ticks, one flag per PermissionNodes() entry (see TicksFromContents).
std::optional<QList<bool>> ReadRoleTicks(db::Connection &main, const QString &role);

// Replaces the role's rows in one transaction: the empty row, then one row per fully ticked
// node in tree order (only the leaves of `ticks` are read; see CompleteTicks). Reloads the
// session's permissions when it is the session's role, then says so.
bool SaveRolePermissions(Session &session, const QString &role, const QList<bool> &ticks);

// Asks for a name; refuses kAllRoles and any existing role name (trimmed comparison). A new
// role holds kAllPermissions until its permissions are saved. Returns the created name.
std::optional<QString> CreateRole(Session &session);

// Asks first, then removes every row of the role. Operators keep the name in 权限1 and get
// no permission from it.
bool DeleteRole(Session &session, const QString &role);

} // namespace fm

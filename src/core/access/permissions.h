#pragma once

#include "core/db/runner.h"
#include "core/startup/session.h"
#include "keys.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace fm {

// One group of the permission tree and its leaves, in the order the role editor shows them.
struct PermissionGroup
{
    QString name;
    QStringList leaves;
};

// The groups below the root kAllPermissions.
const QList<PermissionGroup> &PermissionGroups();

// The permission tree flattened in tree order (root, then each group followed by its
// leaves), the order in which a role's rows are written. `parent` is the index of the
// parent node, -1 for the root. A caption can occur twice (the group 营业统计 holds a leaf
// of the same name), so nodes are told apart by index, never by caption.
struct PermissionNode
{
    QString caption;
    int parent = -1;
    bool leaf = false;
};
const QList<PermissionNode> &PermissionNodes();

// Per-node flags (one per PermissionNodes() entry) with every inner node set exactly when
// all leaves below it are set. Only the leaves' flags of `ticks` are read; a short list
// counts its missing leaves as not set.
QList<bool> CompleteTicks(QList<bool> ticks);

// The per-node flags for a role's stored 内容 values: a leaf is set when its caption is
// stored or an inner node above it is; an inner node's stored caption sets its whole
// subtree unless that caption is also a leaf's, since then the row may stand for the leaf
// alone (a role granted only the leaf 营业统计 must not come back with the whole group).
QList<bool> TicksFromContents(const QStringList &contents);

// Reads the role's rows into user.rolePermissions as "%内容%" per row ("%%" for the empty
// row). On a failed read the text becomes empty, so the operator holds no permission
// rather than stale ones; returns false then.
bool LoadRolePermissions(db::Connection &main, TUserInfo &user);

// Case-sensitive substring tests on the permission text: "%name%" must occur, so 商品销售
// is not granted by 商品销售统计. kAllPermissions followed by "%" anywhere after the first
// character grants everything; the login name kSystemAdministrator always has everything.
bool HasPermission(const TUserInfo &user, const QString &name);

// The area grant's delimited text: items separated by commas; an item holding a space, a
// control character, a comma or a double quote (or an empty item) is written in double
// quotes with inner quotes doubled. Reading also splits unquoted items at blanks and
// skips blanks around items, as the platform's string list did.
QStringList ParseAreaGrant(const QString &text);
QString FormatAreaGrant(const QStringList &areas);

// True when the grant is kAllAreasGrant or lists `area` exactly. A deliberate departure
// from a plain substring test: a grant of 华东区 does not open 东区.
bool InArea(const TUserInfo &user, const QString &area);

// A condition to append to a statement, with the values for its placeholders. Empty text
// means no restriction.
struct SqlCondition
{
    QString text;
    db::Params params;

    bool isEmpty() const { return text.isEmpty(); }
};

// For statements on 对象管理: the operator's areas (":area0", ":area1", ...) plus rows
// without an area. Empty with kViewAllAreas or the grant kAllAreasGrant. A grant listing
// no area gives a condition that matches no row.
SqlCondition AreaFilter(const TUserInfo &user);

// For statements filtering on 对象: the customers the area filter lets through, bound as
// ":customer0", ":customer1", ... Empty when AreaFilter is empty. No such customer, or a
// failed read of the customers, gives a condition that matches no row.
SqlCondition CustomerAreaFilter(db::Connection &member, const TUserInfo &user);

// The gate in front of a function: true when the operator has the permission; otherwise
// the operator is told which permission is missing and the function does nothing.
bool RequirePermission(const Session &session, const QString &permission);

} // namespace fm

/*
 * Defines the fixed permission tree and everything that reads role permissions and area grants.
 * The tree is flattened once into PermissionNodes, where index 0 is the kAllPermissions root, each
 * group follows with its leaves, and every node records its parent index; tick lists run parallel
 * to this order. Stored role captions become ticks through TicksFromContents, and
 * LoadRolePermissions packs them into a %-delimited string that HasPermission searches. Area
 * grants are comma-separated text with quoting, read by ParseAreaGrant and written by
 * FormatAreaGrant, and AreaFilter and CustomerAreaFilter turn a grant into SQL fragments with
 * bound parameters.
 */
#include "permissions.h"

#include "core/common/prompter.h"
#include "messages.h"

#include <QSet>

namespace fm {

namespace {

const QString kRoleKind = QStringLiteral("角色");
const QString kCustomerKind = QStringLiteral("顾客");
const QString kMatchNothing = QStringLiteral(" and (1=0) ");

QList<PermissionNode> FlattenTree()
{
    // Example: the root is index 0 with parent -1; the first group is index 1 with parent 0, its
    // four leaves are indexes 2 to 5 with parent 1, and the next group is index 6.
    QList<PermissionNode> nodes{{kAllPermissions, -1, false}};
    for (const PermissionGroup &group : PermissionGroups()) {
        const int groupIndex = int(nodes.size());
        nodes.append({group.name, 0, false});
        for (const QString &leaf : group.leaves)
            nodes.append({leaf, groupIndex, true});
    }
    return nodes;
}

bool IsBlank(QChar c)
{
    // Control characters and the space count as blanks; code 0 does not, so a NUL stays part of an
    // item.
    return c.unicode() >= 1 && c.unicode() <= u' ';
}

bool NeedsQuotes(const QString &item)
{
    if (item.isEmpty())
        return true;
    for (const QChar c : item) {
        // Empty items and items holding a blank, comma or quote are quoted, so ParseAreaGrant
        // reads them back whole.
        if (c.unicode() <= u' ' || c == u',' || c == u'"')
            return true;
    }
    return false;
}

// Reads a quoted item starting at the opening quote; `pos` ends after the closing quote
// (or at the end of the text when the quote is never closed).
QString ReadQuoted(const QString &text, qsizetype &pos)
{
    QString item;
    for (++pos; pos < text.size(); ++pos) {
        if (text[pos] != u'"') {
            item += text[pos];
        } else if (pos + 1 < text.size() && text[pos + 1] == u'"') {
            item += u'"';
            ++pos;
        } else {
            ++pos;
            break;
        }
    }
    return item;
}

SqlCondition InList(const QString &column, const QString &prefix, const QStringList &values)
{
    SqlCondition condition;
    QStringList placeholders;
    for (int i = 0; i < values.size(); ++i) {
        const QString name = prefix + QString::number(i);
        placeholders.append(u':' + name);
        condition.params.insert(name, values[i]);
    }
    // Values are bound as :prefix0, :prefix1 and so on. Example: three areas give (所属区域 IN
    // (:area0, :area1, :area2)).
    condition.text = QStringLiteral("(%1 IN (%2))").arg(column, placeholders.join(u", "));
    return condition;
}

} // namespace

const QList<PermissionGroup> &PermissionGroups()
{
    static const QList<PermissionGroup> groups{
        {QStringLiteral("采购管理"),
         {"物品采购入库", "物品退还供应商", "物品入库记录查询", "物品退货记录查询"}},
        {QStringLiteral("销售管理"),
         {"商品销售", "销售退货", "销售记录查询", "退货记录查询", "超市前台销售",
          "前台销售记录查询", "积分兑换", "积分兑换记录查询", "销售时允许修改售价",
          "销售时自动调用上次售价"}},
        {QStringLiteral("仓库管理"),
         {"库存查询", "商品报益", "商品报损", "商品拆装", "报益查询", "报损查询", "拆装记录查询"}},
        {QStringLiteral("财务管理"),
         {"应收款查询", "应付款查询", "未结款汇总", "日常收入录入", "日常支出录入", "资金收支汇总",
          "删除财务记录", "增加财务记录"}},
        {QStringLiteral("营业统计"),
         {"营业统计", "低库存统计", "商品采购统计", "商品销售统计", "过期商品统计",
          "畅销商品排行榜", "商品采购明细查询", "商品销售明细查询"}},
        {QStringLiteral("基本信息设置"),
         {"清空数据", "付款方式", "会员类型", "顾客信息", "片区信息", "仓库信息", "增加新商品",
          "生产商信息", "销售业务员", "供应商信息", "采购业务员", "条形码打印", "打印格式设计",
          "商品类别信息", "计量单位设置"}},
        {QStringLiteral("系统设置"),
         {"短信发送",         "仓库调拨",         "允许补单",         "显示成本价",
          "开启过账权限",     "车辆信息管理",     "允许作废单据",     "允许修改单据",
          "盘点商品库存",     "允许零库存出货",   "操作员帐户管理",   "允许删除历史单据",
          "修改商品基本信息", "删除商品基本信息", "导出商品基本信息", "打印商品基本信息",
          "直接增加商品库存", "查看所有片区内容", "清空会员消费密码", "显示其他操作员单据"}},
    };
    return groups;
}

const QList<PermissionNode> &PermissionNodes()
{
    static const QList<PermissionNode> nodes = FlattenTree();
    return nodes;
}

QList<bool> CompleteTicks(QList<bool> ticks)
{
    const QList<PermissionNode> &nodes = PermissionNodes();
    // Short lists are padded with false, so missing leaves count as unticked.
    ticks.resize(nodes.size(), false);
    // Every inner node starts ticked and is cleared, with all its ancestors, by any unticked leaf
    // below it. Example: one purchasing leaf unticked clears that group and the root but not the
    // other groups.
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        if (!nodes[i].leaf)
            ticks[i] = true;
    }
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        if (!nodes[i].leaf || ticks[i])
            continue;
        for (int up = nodes[i].parent; up >= 0; up = nodes[up].parent)
            ticks[up] = false;
    }
    return ticks;
}

QList<bool> TicksFromContents(const QStringList &contents)
{
    const QList<PermissionNode> &nodes = PermissionNodes();
    QSet<QString> leafCaptions;
    for (const PermissionNode &node : nodes) {
        if (node.leaf)
            leafCaptions.insert(node.caption);
    }
    const QSet<QString> stored(contents.begin(), contents.end());
    QList<bool> ticks(nodes.size(), false);
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        if (!nodes[i].leaf)
            continue;
        // Walks from the leaf up through its ancestors and ticks it when its own caption or an
        // ancestor's is stored. An ancestor whose caption is also a leaf caption is skipped: the
        // group 营业统计 has a leaf of that name, so a stored 营业统计 ticks that leaf alone.
        for (int at = int(i); at >= 0 && !ticks[i]; at = nodes[at].parent) {
            const bool innerStandsForItself = at != i && leafCaptions.contains(nodes[at].caption);
            ticks[i] = stored.contains(nodes[at].caption) && !innerStandsForItself;
        }
    }
    return CompleteTicks(ticks);
}

bool LoadRolePermissions(db::Connection &main, TUserInfo &user)
{
    // Cleared first, so a failed read leaves the user with no role permissions rather than the old
    // ones.
    user.rolePermissions.clear();
    // "ID" quoted: PostgreSQL keeps the key column's upper-case name only when quoted.
    db::SqlRun run = db::RunSql(main,
                                QStringLiteral("select 内容 from 常用对象 where (对象类型 = :kind) "
                                               "and (名称 = :role) order by ID"),
                                {{"kind", kRoleKind}, {"role", user.role}});
    if (!run.ok())
        return false;
    QString text;
    while (run.next())
        text += u'%' + run.value(QStringLiteral("内容")).toString() + u'%';
    user.rolePermissions = text;
    return true;
}

bool HasPermission(const TUserInfo &user, const QString &name)
{
    // The system administrator passes every check without reading role rows.
    if (user.userName == kSystemAdministrator)
        return true;
    // Any stored kAllPermissions row grants every right; the search starts at 1 because each
    // caption follows an opening %.
    if (user.rolePermissions.indexOf(kAllPermissions + u'%', 1) >= 1)
        return true;
    return user.rolePermissions.contains(u'%' + name + u'%');
}

QStringList ParseAreaGrant(const QString &text)
{
    QStringList items;
    qsizetype pos = 0;
    auto skipBlanks = [&] {
        while (pos < text.size() && IsBlank(text[pos]))
            ++pos;
    };
    skipBlanks();
    while (pos < text.size()) {
        if (text[pos] == u'"') {
            items.append(ReadQuoted(text, pos));
        } else {
            const qsizetype start = pos;
            while (pos < text.size() && !IsBlank(text[pos]) && text[pos] != u',')
                ++pos;
            // Unquoted items end at a blank or comma, so they never contain either.
            items.append(text.sliced(start, pos - start));
        }
        skipBlanks();
        if (pos < text.size() && text[pos] == u',') {
            ++pos;
            if (pos == text.size())
                items.append(QString()); // a trailing comma closes one more, empty item
            skipBlanks();
        }
    }
    return items;
}

QString FormatAreaGrant(const QStringList &areas)
{
    QStringList written;
    for (const QString &area : areas) {
        if (!NeedsQuotes(area)) {
            written.append(area);
            continue;
        }
        QString quoted = area;
        // Inner quotes are doubled, matching ReadQuoted. Example: a"b is written as "a""b".
        written.append(u'"' + quoted.replace(u'"', QStringLiteral("\"\"")) + u'"');
    }
    return written.join(u',');
}

bool InArea(const TUserInfo &user, const QString &area)
{
    // kAllAreasGrant admits every area; otherwise the name must match a parsed item exactly.
    return user.areas == kAllAreasGrant || ParseAreaGrant(user.areas).contains(area);
}

SqlCondition AreaFilter(const TUserInfo &user)
{
    // An empty condition means no filter at all.
    if (HasPermission(user, kViewAllAreas) || user.areas == kAllAreasGrant)
        return {};
    const QStringList areas = ParseAreaGrant(user.areas);
    // An empty grant matches nothing instead of everything.
    if (areas.isEmpty())
        return {kMatchNothing, {}};
    SqlCondition condition = InList(QStringLiteral("所属区域"), QStringLiteral("area"), areas);
    // Rows without an area stay visible to every operator.
    condition.text =
        QStringLiteral(" and (%1 or (所属区域 is null) or (所属区域='')) ").arg(condition.text);
    return condition;
}

SqlCondition CustomerAreaFilter(db::Connection &member, const TUserInfo &user)
{
    const SqlCondition areas = AreaFilter(user);
    // No area restriction means no customer restriction either.
    if (areas.isEmpty())
        return {};
    db::Params params = areas.params;
    params.insert(QStringLiteral("kind"), kCustomerKind);
    db::SqlRun run = db::RunSql(
        member, QStringLiteral("select 名称 from 对象管理 where (对象类型 = :kind)") + areas.text,
        params);
    QStringList customers;
    while (run.next())
        customers.append(run.value(QStringLiteral("名称")).toString());
    // When no customer lies in the permitted areas, the condition makes no row match.
    if (customers.isEmpty())
        return {kMatchNothing, {}};
    SqlCondition condition = InList(QStringLiteral("对象"), QStringLiteral("customer"), customers);
    condition.text = QStringLiteral(" and %1 ").arg(condition.text);
    return condition;
}

bool RequirePermission(const Session &session, const QString &permission)
{
    if (HasPermission(session.user, permission))
        return true;
    // Tells the operator which right is missing before returning false.
    session.prompter->info(access::messages::NoPermission(permission),
                           access::messages::kCaptionNoPermission);
    return false;
}

} // namespace fm

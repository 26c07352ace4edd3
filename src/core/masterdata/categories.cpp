/*
 * Keeps the category tree, stored as 常用对象 rows of type 类别, and derives views of it. ReadCategories
 * returns the flat rows. LoadCategoryTree and CategoryDescendantValues rebuild the parent links in
 * memory through the recursive AddSubtree, which uses one shared visited set so that loops in the
 * data end. AddCategory, DeleteCategory and CategoryInit each do their writes inside one
 * db::Transaction and commit only when every statement has succeeded. Fresh numbers for added or
 * adopted categories come from the largest 值 in use plus one, read through LargestNumber.
 */
#include "categories.h"

#include "core/db/runner.h"
#include "core/db/transaction.h"
#include "messages.h"

#include <QSet>

namespace fm {

namespace msg = masterdata::messages;
using db::RunSql;

namespace {

// Every category query here filters on this 对象类型 value.
const QString kCategoryType = QStringLiteral("类别");

// Works depth first. For each entry whose parent text equals `parent`, it marks the entry's number
// as visited, recurses with that number as text to fill the node's children, and then appends the
// node. Sibling order follows the order of `categories`. The visited set is shared by the whole
// walk, so an entry reached a second time, through a loop or a repeated number, is skipped, and
// this is what stops the recursion. Each level scans the full list, so the cost grows with the
// square of the entry count.
void AddSubtree(const QList<CategoryEntry> &categories, const QString &parent, QSet<int> &visited,
                QList<CategoryNode> &nodes)
{
    for (const CategoryEntry &entry : categories) {
        if (entry.parent != parent || visited.contains(entry.value))
            continue;
        visited.insert(entry.value);
        CategoryNode node{entry.name, entry.value, {}};
        AddSubtree(categories, QString::number(entry.value), visited, node.children);
        nodes.append(node);
    }
}

// Flattens the tree in pre-order, putting a node before its children. For children 7 (with child
// 9) and 8, the result is 7, 9, 8.
void AddDescendants(const QList<CategoryNode> &nodes, QList<int> &values)
{
    for (const CategoryNode &node : nodes) {
        values.append(node.value);
        AddDescendants(node.children, values);
    }
}

// max() returns one row even when no category exists. Its null value then converts to 0, so
// std::nullopt comes only when no row comes back at all.
std::optional<int> LargestNumber(db::Connection &connection)
{
    db::SqlRun run = RunSql(
        connection, QStringLiteral("select max(值) as MZX from 常用对象 where 对象类型 = :t"),
        {{"t", kCategoryType}});
    if (!run.next())
        return std::nullopt;
    return run.value(QStringLiteral("MZX")).toInt();
}

// Matches by name only. If any row already has the name, nothing is written, whatever its number
// or parent. Otherwise the row is inserted with the fixed number and parent. Returns false when
// the lookup or the insert fails.
bool EnsureFixedCategory(db::Connection &connection, const QString &name, int value,
                         const QString &parent)
{
    db::SqlRun run = RunSql(
        connection, QStringLiteral("select ID from 常用对象 where 对象类型 = :t and 名称 = :n"),
        {{"t", kCategoryType}, {"n", name}});
    if (!run.ok())
        return false;
    if (run.next())
        return true;
    return Run(
        connection,
        QStringLiteral("insert into 常用对象 (对象类型, 名称, 值, 内容) values (:t, :n, :v, :p)"),
        {{"t", kCategoryType}, {"n", name}, {"v", value}, {"p", parent}});
}

// Gives every row whose 内容 is null the root as parent and a new number. The IDs are all read
// first, in ID order, and only then updated one by one.
bool AdoptOrphans(db::Connection &connection)
{
    const std::optional<int> largest = LargestNumber(connection);
    if (!largest)
        return false;
    // Starts above both the largest number and kNoCategory. If the largest number is 0 (no rows)
    // or 2, the first orphan gets 3, the next gets 4, and so on.
    int next = qMax(*largest, kNoCategory) + 1;
    QList<qint64> orphans;
    db::SqlRun run = RunSql(
        connection,
        QStringLiteral("select ID from 常用对象 where 对象类型 = :t and 内容 is null order by ID"),
        {{"t", kCategoryType}});
    while (run.next())
        orphans.append(run.value(QStringLiteral("ID")).toLongLong());
    for (qint64 id : orphans)
        if (!Run(connection,
                 QStringLiteral("update 常用对象 set 内容 = :p, 值 = :v where ID = :id"),
                 {{"p", QString::number(kRootCategory)}, {"v", next++}, {"id", id}}))
            return false;
    // Any failed update has already returned false, so this only reports whether the read of the
    // IDs ended without error.
    return run.ok();
}

// Fills 类别 for goods where it is null, using the category named by their 类型. The goods are
// collected first and updated afterwards.
bool AssignGoodsCategories(db::Connection &connection)
{
    struct Goods
    {
        qint64 id;
        QString category;
    };
    QList<Goods> goods;
    db::SqlRun run =
        RunSql(connection, QStringLiteral("select ID, 类型 from 商品基本信息 where 类别 is null"));
    while (run.next())
        goods.append({run.value(QStringLiteral("ID")).toLongLong(),
                      run.value(QStringLiteral("类型")).toString()});
    if (!run.ok())
        return false;
    for (const Goods &item : goods) {
        // When several categories share the name, order by 值 makes the lowest number win.
        db::SqlRun found = RunSql(
            connection,
            QStringLiteral("select 值 from 常用对象 where 对象类型 = :t and 名称 = :n order by 值"),
            {{"t", kCategoryType}, {"n", item.category}});
        // An empty 类型 counts as unknown, even if a category named "" exists. Short-circuiting then
        // skips found.next().
        const bool known = !item.category.isEmpty() && found.next();
        // An unknown or empty 类型 becomes kNoCategory with 类型 cleared to "", matching how "未分类"
        // goods are stored.
        const db::Params params{
            {"v", known ? found.value(QStringLiteral("值")).toInt() : kNoCategory},
            {"n", known ? item.category : QStringLiteral("")},
            {"id", item.id}};
        if (!found.ok()
            || !Run(connection,
                    QStringLiteral("update 商品基本信息 set 类别 = :v, 类型 = :n where ID = :id"),
                    params))
            return false;
    }
    return true;
}

} // namespace

// Ties in 值 are ordered by ID. A null 内容 reads as an empty string, which no number text equals, so
// such rows hang below no category until CategoryInit gives them a parent.
QList<CategoryEntry> ReadCategories(db::Connection &connection)
{
    QList<CategoryEntry> categories;
    db::SqlRun run = RunSql(
        connection, QStringLiteral("select * from 常用对象 where 对象类型 = :t order by 值, ID"),
        {{"t", kCategoryType}});
    while (run.next())
        categories.append({run.value(QStringLiteral("名称")).toString(),
                           run.value(QStringLiteral("值")).toInt(),
                           run.value(QStringLiteral("内容")).toString()});
    return categories;
}

QList<CategoryNode> LoadCategoryTree(const QList<CategoryEntry> &categories, const QString &parent)
{
    QList<CategoryNode> nodes;
    QSet<int> visited;
    AddSubtree(categories, parent, visited, nodes);
    return nodes;
}

// `value` is marked visited before the walk, so a loop back to it never lists it among its own
// descendants. It is appended last even when no entry carries it. For example, 3 with a single
// child 4 gives [4, 3], and a number with no children gives just itself.
QList<int> CategoryDescendantValues(const QList<CategoryEntry> &categories, int value)
{
    QList<int> values;
    QSet<int> visited{value};
    QList<CategoryNode> nodes;
    AddSubtree(categories, QString::number(value), visited, nodes);
    AddDescendants(nodes, values);
    values.append(value);
    return values;
}

// The parts are joined with commas and no trailing separator, so [4, 3] becomes "4,3".
QString CategoryWithDescendants(const QList<CategoryEntry> &categories, int value)
{
    QStringList texts;
    for (int descendant : CategoryDescendantValues(categories, value))
        texts.append(QString::number(descendant));
    return texts.join(u',');
}

// The number is read inside the transaction and the new value is largest + 1. An empty table reads
// as 0, so the first category would get 1. The parent is stored as the text of parentValue.
std::optional<int> AddCategory(db::Connection &connection, const QString &name, int parentValue)
{
    db::Transaction transaction(connection);
    const std::optional<int> largest = LargestNumber(connection);
    // LargestNumber has already run at this point. Its result is discarded when the transaction
    // did not start.
    if (!transaction.isActive() || !largest)
        return std::nullopt;
    const int value = *largest + 1;
    if (!Run(connection,
             QStringLiteral(
                 "insert into 常用对象 (对象类型, 名称, 值, 内容) values (:t, :n, :v, :p)"),
             {{"t", kCategoryType}, {"n", name}, {"v", value}, {"p", QString::number(parentValue)}})
        || !transaction.commit())
        return std::nullopt;
    return value;
}

// Every row carrying the number is renamed, so repeated numbers in damaged data all take the new
// name.
bool RenameCategory(db::Connection &connection, int value, const QString &name)
{
    return Run(connection,
               QStringLiteral("update 常用对象 set 名称 = :n where 对象类型 = :t and 值 = :v"),
               {{"n", name}, {"t", kCategoryType}, {"v", value}});
}

// The descendant numbers come from a fresh read inside the transaction. For each number, its
// category rows are deleted and goods carrying it move to kNoCategory with an empty 类型. Since
// `value` comes last in the list, its descendants go first. Any failed statement returns before
// the commit.
bool DeleteCategory(db::Connection &connection, int value)
{
    if (value == kRootCategory || value == kNoCategory)
        return false;
    db::Transaction transaction(connection);
    if (!transaction.isActive())
        return false;
    for (int doomed : CategoryDescendantValues(ReadCategories(connection), value)) {
        const db::Params params{{"t", kCategoryType}, {"v", doomed}};
        if (!Run(connection, QStringLiteral("delete from 常用对象 where 对象类型 = :t and 值 = :v"),
                 params)
            || !Run(
                connection,
                QStringLiteral("update 商品基本信息 set 类型 = :n, 类别 = :none where 类别 = :v"),
                {{"n", QStringLiteral("")}, {"none", kNoCategory}, {"v", doomed}}))
            return false;
    }
    // Rows still naming the category as parent (children sharing a number with another
    // category in damaged data) go too, as the tree no longer reaches them.
    return Run(connection, QStringLiteral("delete from 常用对象 where 对象类型 = :t and 内容 = :p"),
               {{"t", kCategoryType}, {"p", QString::number(value)}})
           && transaction.commit();
}

// The fixed rows are ensured first. That way they are inserted with a parent, so AdoptOrphans does
// not treat them as orphans, and LargestNumber already sees them when it picks numbers. Goods are
// assigned last, once the categories they may name are in place. The returned list is read after
// the commit, outside the transaction.
std::optional<QList<CategoryEntry>> CategoryInit(db::Connection &connection)
{
    db::Transaction transaction(connection);
    if (!transaction.isActive()
        || !EnsureFixedCategory(connection, msg::kAllCategories, kRootCategory, QStringLiteral("0"))
        || !EnsureFixedCategory(connection, msg::kUncategorised, kNoCategory,
                                QString::number(kRootCategory))
        || !AdoptOrphans(connection) || !AssignGoodsCategories(connection) || !transaction.commit())
        return std::nullopt;
    return ReadCategories(connection);
}

} // namespace fm

#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace fm {

namespace db {
class Connection;
}

// The category tree lives in 常用对象 rows of type 类别: 名称 the name, 值 the category's
// number, 内容 its parent's number as text ("0" at the top). Number 1 is the root "所有分类"
// and 2 is "未分类"; goods without a category carry 类别 2 and an empty 类型.
inline constexpr int kRootCategory = 1;
inline constexpr int kNoCategory = 2;

struct CategoryEntry
{
    QString name;
    int value = 0;
    QString parent; // the parent's number as text, "0" for a top-level category
};

struct CategoryNode
{
    QString name;
    int value = 0;
    QList<CategoryNode> children;
};

// Every category, in number order.
QList<CategoryEntry> ReadCategories(db::Connection &connection);

// The categories below `parent` ("0" for the whole tree), each with its own subtree, in
// number order. A category reached twice (a loop in damaged data) is shown once.
QList<CategoryNode> LoadCategoryTree(const QList<CategoryEntry> &categories, const QString &parent);

// The numbers of every descendant of `value` in depth-first order, then `value` itself.
QList<int> CategoryDescendantValues(const QList<CategoryEntry> &categories, int value);
// The same as text, each descendant followed by ",": "7,9,8,5" for category 5.
QString CategoryWithDescendants(const QList<CategoryEntry> &categories, int value);

// Appends a category named `name` below `parentValue` (0 for the top) with the largest
// number + 1 and returns that number; nothing on a database error. Two workstations adding
// at the same moment on the shared database can draw the same number.
std::optional<int> AddCategory(db::Connection &connection, const QString &name, int parentValue);

bool RenameCategory(db::Connection &connection, int value, const QString &name);

// Deletes a category with all its descendants in one transaction; their goods move to
// "未分类" with an empty category text. The root and "未分类" cannot be deleted (false).
bool DeleteCategory(db::Connection &connection, int value);

// Puts the tree in order before the goods window reads it: the root and "未分类" exist;
// categories without a parent go below the root and get fresh numbers from the largest
// number in use + 1 (never one another category already has); goods without a category
// number get the number of the category their 类型 names, or "未分类". Returns the whole
// list, in number order; nothing when a statement failed (then nothing was changed).
std::optional<QList<CategoryEntry>> CategoryInit(db::Connection &connection);

} // namespace fm

/*
 * Fills a QTreeWidget from the stored categories and runs the right-click commands on it. reload
 * clears the tree, rebuilds it from ReadCategories through the core builder, and reselects a
 * category number found by walking every item; each item keeps its number in Qt::UserRole.
 * menuItems decides what the current node offers, and runMenuItem refuses anything else, so rename
 * and delete run only where they were offered. Each successful change rebuilds the tree and emits
 * changed; a failed store call is reported through the prompter.
 */
#include "categorytree.h"

#include "core/common/prompter.h"
#include "core/masterdata/messages.h"
#include "core/startup/session.h"

#include <QTreeWidget>

namespace fm::ui {

namespace {

namespace msg = masterdata::messages;

const QString kAdd = QStringLiteral("增加分类");
const QString kAddChild = QStringLiteral("增加下级分类");
const QString kRename = QStringLiteral("修改分类名称");
const QString kDelete = QStringLiteral("删除分类");

// The walk is depth-first over the whole tree and returns the first item whose number matches, or
// null when none does, in which case reload selects nothing.
QTreeWidgetItem *FindValue(QTreeWidget *tree, int value)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() == value)
            return *it;
    return nullptr;
}

} // namespace

void LoadCategoryTree(const QList<CategoryNode> &nodes, QTreeWidget *tree, QTreeWidgetItem *parent)
{
    for (const CategoryNode &node : nodes) {
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, node.name);
        item->setData(0, Qt::UserRole, node.value);
        // The children are built under the new item before it is expanded, so every level ends up
        // open.
        LoadCategoryTree(node.children, tree, item);
        item->setExpanded(true);
    }
}

CategoryTreeEditor::CategoryTreeEditor(Session &session, QTreeWidget *tree, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_tree(tree)
{}

void CategoryTreeEditor::reload(int selectValue)
{
    m_tree->clear();
    // The qualified name reaches the core builder, which turns the rows into nodes starting below
    // "0", instead of recursing into this file's overload of the same name.
    LoadCategoryTree(fm::LoadCategoryTree(ReadCategories(m_session.connections.MainConnection()),
                                          QStringLiteral("0")),
                     m_tree, nullptr);
    if (QTreeWidgetItem *item = FindValue(m_tree, selectValue))
        m_tree->setCurrentItem(item);
}

int CategoryTreeEditor::currentValue() const
{
    QTreeWidgetItem *item = m_tree->currentItem();
    // -1 stands for no current item; menuItems treats any negative value as offering only a new
    // category.
    return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

QStringList CategoryTreeEditor::menuItems() const
{
    const int value = currentValue();
    // The root offers only a child, kNoCategory and an empty selection only a sibling, and every
    // other node all four commands.
    if (value == kRootCategory)
        return {kAddChild};
    if (value == kNoCategory || value < 0)
        return {kAdd};
    return {kAdd, kAddChild, kRename, kDelete};
}

void CategoryTreeEditor::runMenuItem(const QString &item)
{
    // Blocks commands not offered on the current node; for example kDelete on the root is ignored.
    if (!menuItems().contains(item))
        return;
    if (item == kAdd)
        addCategory(false);
    else if (item == kAddChild)
        addCategory(true);
    else if (item == kRename)
        renameCategory();
    else if (item == kDelete)
        deleteCategory();
}

void CategoryTreeEditor::failed()
{
    m_session.prompter->info(msg::kCategoryChangeFailed, msg::kSystemHint);
}

void CategoryTreeEditor::addCategory(bool child)
{
    const std::optional<QString> answer =
        child ? m_session.prompter->input(msg::kAddSubCategoryTitle, msg::kAddSubCategoryPrompt, {})
              : m_session.prompter->input(msg::kAddCategoryTitle, msg::kAddCategoryPrompt, {});
    // A cancelled prompt yields no value and is treated like an empty name, so nothing is added.
    const QString name = answer.value_or(QString()).trimmed();
    if (name.isEmpty())
        return;
    QTreeWidgetItem *current = m_tree->currentItem();
    // A child goes under the current node and a sibling under its parent; a top-level node or an
    // empty selection gives no parent item and parent number 0.
    QTreeWidgetItem *parentItem = child ? current : (current ? current->parent() : nullptr);
    const int parentValue = parentItem ? parentItem->data(0, Qt::UserRole).toInt() : 0;
    const std::optional<int> value =
        AddCategory(m_session.connections.MainConnection(), name, parentValue);
    if (!value)
        return failed();
    // Reselects the new category by the number AddCategory returned.
    reload(*value);
    emit changed();
}

void CategoryTreeEditor::renameCategory()
{
    const int value = currentValue();
    const QString name = m_session.prompter
                             ->input(msg::kRenameCategoryTitle, msg::kRenameCategoryPrompt,
                                     m_tree->currentItem()->text(0))
                             .value_or(QString())
                             .trimmed();
    if (name.isEmpty())
        return;
    if (!RenameCategory(m_session.connections.MainConnection(), value, name))
        return failed();
    reload(value);
    emit changed();
}

void CategoryTreeEditor::deleteCategory()
{
    const int value = currentValue();
    if (!m_session.prompter->ask(msg::kDeleteCategoryQuestion, msg::kHint))
        return;
    if (!DeleteCategory(m_session.connections.MainConnection(), value))
        return failed();
    // The deleted number can no longer be found, so the root is selected instead.
    reload(kRootCategory);
    emit changed();
}

} // namespace fm::ui

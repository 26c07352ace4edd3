#pragma once

#include "core/masterdata/categories.h"

#include <QObject>
#include <QStringList>

class QTreeWidget;
class QTreeWidgetItem;

namespace fm {
struct Session;
}

namespace fm::ui {

// Fills `tree` below `parent` (the top when null) with the category nodes, fully
// expanded; each item keeps its category number in Qt::UserRole.
void LoadCategoryTree(const QList<CategoryNode> &nodes, QTreeWidget *tree, QTreeWidgetItem *parent);

// The right-click management of a category tree, shared by the category chooser and the
// goods window: "增加分类", "增加下级分类", "修改分类名称", "删除分类" with their prompts. The
// root offers only a child, "未分类" only a sibling. A change that fails is told.
class CategoryTreeEditor : public QObject
{
    Q_OBJECT

public:
    CategoryTreeEditor(Session &session, QTreeWidget *tree, QObject *parent = nullptr);

    // The items offered on the current node.
    QStringList menuItems() const;
    void runMenuItem(const QString &item);
    // Builds the tree again from the stored categories and selects `value`.
    void reload(int selectValue);
    int currentValue() const;

signals:
    // The tree was rebuilt after a change.
    void changed();

private:
    void addCategory(bool child);
    void renameCategory();
    void deleteCategory();
    void failed();

    Session &m_session;
    QTreeWidget *m_tree;
};

} // namespace fm::ui

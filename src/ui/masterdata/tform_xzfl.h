#pragma once

#include "categorytree.h"

#include <QDialog>

class QTreeWidget;
class QTreeWidgetItem;

namespace fm {
struct Session;
}

namespace fm::ui {

// The category chooser "商品分类" with its right-click management of the tree. Accepted
// with a chosen node; the root and "未分类" mean no category (value 2, empty name).
class TForm_xzfl : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_xzfl(Session &session, QWidget *parent = nullptr);

    QString chosenName() const { return m_name; }
    int chosenValue() const { return m_value; }
    QTreeWidget *tree() const { return m_tree; }

    // The popup items offered on the current node (the root allows only a child, "未分类"
    // only a sibling).
    QStringList menuItems() const;
    void runMenuItem(const QString &item);

private:
    void choose();

    Session &m_session;
    QTreeWidget *m_tree = nullptr;
    CategoryTreeEditor *m_editor = nullptr;
    QString m_name;
    int m_value = kNoCategory;
};

} // namespace fm::ui

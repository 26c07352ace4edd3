#pragma once

#include "core/startup/session.h"

#include <QWidget>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace fm::ui {

// The role editor: the roles on the left, the permission tree of the chosen role on the
// right. Ticking a node ticks its subtree and parents show a partial state; the role is
// stored only by "保存角色权限" or by the question asked when another role is chosen with
// changed ticks. Frees itself when closed.
class TForm_QXfp : public QWidget
{
    Q_OBJECT

public:
    explicit TForm_QXfp(Session &session, QWidget *parent = nullptr);

private:
    QWidget *buildButtons();
    void buildRoleTree();
    void buildPermissionTree();
    void chooseRole(QTreeWidgetItem *current);
    void showTicks(const QList<bool> &ticks);
    QList<bool> ticks() const;
    void saveRole();
    void newRole();
    void deleteRole();

    Session &m_session;
    QString m_role; // empty while the root or nothing is chosen
    bool m_loading = false;
    QTreeWidget *m_roleTree = nullptr;
    QTreeWidget *m_permissionTree = nullptr;
    QList<QTreeWidgetItem *> m_permissionItems; // by PermissionNodes() index
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
};

} // namespace fm::ui

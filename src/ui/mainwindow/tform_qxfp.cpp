/*
 * Edits which permissions each role has. The left tree holds one root with the stored roles as its
 * children; the right tree is built once from PermissionNodes, and m_permissionItems keeps its
 * items in that node order, so a tick list and the items share one index. Choosing a role reads
 * its stored ticks onto the leaves, a change by hand enables saving, and saveRole writes ticks()
 * back. m_loading is raised while the code fills either tree, so those changes neither choose a
 * role nor enable saving.
 */
#include "tform_qxfp.h"

#include "core/access/operators.h"
#include "core/access/permissions.h"
#include "core/common/prompter.h"
#include "core/mainwindow/messages.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace fm::ui {

namespace msg = mainwindow::messages;

TForm_QXfp::TForm_QXfp(Session &session, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_session(session)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(msg::kRoleEditorCaption);
    m_roleTree = new QTreeWidget;
    m_roleTree->setObjectName("roleTree");
    m_roleTree->setHeaderHidden(true);
    m_permissionTree = new QTreeWidget;
    m_permissionTree->setObjectName("permissionTree");
    m_permissionTree->setHeaderHidden(true);
    auto *trees = new QHBoxLayout;
    trees->addWidget(m_roleTree, 1);
    trees->addWidget(m_permissionTree, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(trees);
    // The buttons are built before the trees and before any connection, because chooseRole and the
    // tick handler use m_saveButton and m_deleteButton.
    layout->addWidget(buildButtons());
    buildRoleTree();
    buildPermissionTree();
    // Connected only after both trees are filled, so building them calls no handler.
    connect(m_roleTree, &QTreeWidget::currentItemChanged, this, &TForm_QXfp::chooseRole);
    connect(m_permissionTree, &QTreeWidget::itemChanged, this, [this] {
        // The groups above a changed tick derive their state from their leaves, but the
        // tree reports only the item itself as changed: repaint, so no group shows a tick
        // it no longer has.
        m_permissionTree->viewport()->update();
        // While showTicks loads a role's stored ticks, the change does not count as one to save.
        if (!m_loading)
            m_saveButton->setEnabled(true);
    });
    resize(760, 620);
}

QWidget *TForm_QXfp::buildButtons()
{
    const struct
    {
        const QString &text;
        void (TForm_QXfp::*action)();   // null: closes the window
        QPushButton *TForm_QXfp::*kept; // where the button is kept; it starts disabled
    } commands[] = {{msg::kSaveRole, &TForm_QXfp::saveRole, &TForm_QXfp::m_saveButton},
                    {msg::kNewRole, &TForm_QXfp::newRole, nullptr},
                    {msg::kDeleteRole, &TForm_QXfp::deleteRole, &TForm_QXfp::m_deleteButton},
                    {msg::kLeaveRoleEditor, nullptr, nullptr}};
    auto *panel = new QWidget;
    auto *row = new QHBoxLayout(panel);
    row->addStretch();
    // Each row becomes one button in table order; for example the save row stores its button in
    // m_saveButton, disabled, while the new-role row keeps no pointer and starts enabled.
    for (const auto &command : commands) {
        auto *button = new QPushButton(command.text);
        if (command.action)
            connect(button, &QPushButton::clicked, this, command.action);
        else
            connect(button, &QPushButton::clicked, this, &QWidget::close);
        if (command.kept) {
            // Writes through the member pointer, so the first row sets m_saveButton and the third
            // m_deleteButton.
            this->*command.kept = button;
            button->setEnabled(false);
        }
        row->addWidget(button);
    }
    return panel;
}

void TForm_QXfp::buildRoleTree()
{
    // Clearing and refilling moves the current item, which would otherwise run chooseRole on a
    // half-built tree.
    m_loading = true;
    m_roleTree->clear();
    // Roles hang under this single root, so chooseRole tells a role from the root by whether the
    // item has a parent, and newRole adds under topLevelItem(0).
    auto *root = new QTreeWidgetItem(m_roleTree, {msg::kAllRoles});
    // A failed read (nullopt) leaves the root without children.
    for (const QString &role :
         RoleNames(m_session.connections.MainConnection()).value_or(QStringList()))
        new QTreeWidgetItem(root, {role});
    m_roleTree->expandAll();
    m_loading = false;
}

// Inner nodes are auto-tristate: Qt derives their state from the leaves and passes a tick
// on an inner node down to its subtree.
void TForm_QXfp::buildPermissionTree()
{
    for (const PermissionNode &node : PermissionNodes()) {
        auto *item = node.parent < 0 ? new QTreeWidgetItem(m_permissionTree)
                                     : new QTreeWidgetItem(m_permissionItems[node.parent]);
        item->setText(0, node.caption);
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
        if (!node.leaf)
            flags |= Qt::ItemIsAutoTristate;
        item->setFlags(flags);
        item->setCheckState(0, Qt::Unchecked);
        m_permissionItems.append(item);
    }
    m_permissionTree->expandAll();
    // Stays disabled until a role is chosen.
    m_permissionTree->setEnabled(false);
}

void TForm_QXfp::chooseRole(QTreeWidgetItem *current)
{
    if (m_loading)
        return;
    if (!m_role.isEmpty() && m_saveButton->isEnabled()
        && m_session.prompter->ask(msg::kPermissionsChanged, msg::kHint))
        saveRole();
    m_role = current && current->parent() ? current->text(0) : QString();
    const bool chosen = !m_role.isEmpty();
    // A failed read, like choosing the root, shows an empty list, which unchecks every leaf.
    const auto stored =
        chosen ? ReadRoleTicks(m_session.connections.MainConnection(), m_role) : std::nullopt;
    showTicks(stored.value_or(QList<bool>()));
    m_permissionTree->setEnabled(chosen);
    m_deleteButton->setEnabled(chosen);
    // The shown ticks are now the stored ones, so there is nothing to save.
    m_saveButton->setEnabled(false);
}

void TForm_QXfp::showTicks(const QList<bool> &ticks)
{
    m_loading = true;
    const QList<PermissionNode> &nodes = PermissionNodes();
    // Only leaves are set; inner nodes follow them. ticks.value(i) gives false past the end, so
    // showTicks({}) unchecks every leaf.
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        if (nodes[i].leaf)
            m_permissionItems[i]->setCheckState(0, ticks.value(i) ? Qt::Checked : Qt::Unchecked);
    }
    m_loading = false;
}

// One entry per node, inner nodes included; an inner node counts as true only when fully ticked,
// not when partly ticked.
QList<bool> TForm_QXfp::ticks() const
{
    QList<bool> ticks;
    for (const QTreeWidgetItem *item : m_permissionItems)
        ticks.append(item->checkState(0) == Qt::Checked);
    return ticks;
}

void TForm_QXfp::saveRole()
{
    // When the write fails the save button stays enabled, so the save can be tried again.
    if (!m_role.isEmpty() && SaveRolePermissions(m_session, m_role, ticks()))
        m_saveButton->setEnabled(false);
}

void TForm_QXfp::newRole()
{
    // The new role is only appended under the root; the current choice and the shown ticks stay as
    // they were.
    if (const auto name = CreateRole(m_session))
        new QTreeWidgetItem(m_roleTree->topLevelItem(0), {*name});
}

void TForm_QXfp::deleteRole()
{
    if (m_role.isEmpty() || !DeleteRole(m_session, m_role))
        return;
    m_role.clear();
    // Rebuilding rereads the roles without the deleted one; m_loading keeps chooseRole quiet
    // meanwhile, so the lines below clear the shown state by hand.
    buildRoleTree();
    showTicks({});
    m_permissionTree->setEnabled(false);
    m_deleteButton->setEnabled(false);
    m_saveButton->setEnabled(false);
}

} // namespace fm::ui

/*
 * Shows the category tree for picking a goods category. The tree is filled from the root and
 * edited through CategoryTreeEditor, whose menu items are offered on right-click. Double-clicking
 * an item or pressing OK both go through choose, which records the picked value and name and
 * accepts the dialog. Cancel rejects without touching them.
 */
#include "tform_xzfl.h"

#include "core/common/prompter.h"
#include "core/masterdata/messages.h"
#include "core/startup/session.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace fm::ui {

namespace msg = masterdata::messages;

TForm_xzfl::TForm_xzfl(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setWindowTitle(msg::kCategoryChooserCaption);
    setModal(true);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("categories"));
    m_tree->header()->hide();
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_editor = new CategoryTreeEditor(session, m_tree, this);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, &TForm_xzfl::choose);
    // The menu is built anew on each request from the editor's current items; each action captures
    // its item text by value and hands it back to the editor.
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(this);
        for (const QString &item : menuItems())
            menu.addAction(item, this, [this, item] { runMenuItem(item); });
        menu.exec(m_tree->viewport()->mapToGlobal(at));
    });
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(ok, &QPushButton::clicked, this, &TForm_xzfl::choose);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tree);
    layout->addWidget(new QLabel(msg::kCategoryChooserHint));
    layout->addWidget(buttons);
    resize(320, 460);
    m_editor->reload(kRootCategory);
    m_tree->setFocus();
}

QStringList TForm_xzfl::menuItems() const
{
    return m_editor->menuItems();
}

void TForm_xzfl::runMenuItem(const QString &item)
{
    m_editor->runMenuItem(item);
}

void TForm_xzfl::choose()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    // With no current item the dialog stays open.
    if (!item)
        return;
    // The category value comes from the item's user-role data, its name from the item text.
    m_value = item->data(0, Qt::UserRole).toInt();
    m_name = item->text(0);
    // Picking the root or the no-category entry gives kNoCategory with an empty name.
    if (m_value == kRootCategory || m_value == kNoCategory) {
        m_value = kNoCategory;
        m_name.clear();
    }
    accept();
}

} // namespace fm::ui

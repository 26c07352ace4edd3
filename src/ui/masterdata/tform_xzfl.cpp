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

namespace {

const QString kAdd = QStringLiteral("增加分类");
const QString kAddChild = QStringLiteral("增加下级分类");
const QString kRename = QStringLiteral("修改分类名称");
const QString kDelete = QStringLiteral("删除分类");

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
        LoadCategoryTree(node.children, tree, item);
        item->setExpanded(true);
    }
}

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
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, &TForm_xzfl::choose);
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
    reload(kRootCategory);
}

void TForm_xzfl::reload(int selectValue)
{
    m_tree->clear();
    LoadCategoryTree(fm::LoadCategoryTree(ReadCategories(m_session.connections.MainConnection()),
                                          QStringLiteral("0")),
                     m_tree, nullptr);
    if (QTreeWidgetItem *item = FindValue(m_tree, selectValue))
        m_tree->setCurrentItem(item);
}

int TForm_xzfl::currentValue() const
{
    QTreeWidgetItem *item = m_tree->currentItem();
    return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

QStringList TForm_xzfl::menuItems() const
{
    const int value = currentValue();
    if (value == kRootCategory)
        return {kAddChild};
    if (value == kNoCategory)
        return {kAdd};
    if (value < 0)
        return {kAdd};
    return {kAdd, kAddChild, kRename, kDelete};
}

void TForm_xzfl::runMenuItem(const QString &item)
{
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

void TForm_xzfl::addCategory(bool child)
{
    const std::optional<QString> answer =
        child ? m_session.prompter->input(msg::kAddSubCategoryTitle, msg::kAddSubCategoryPrompt, {})
              : m_session.prompter->input(msg::kAddCategoryTitle, msg::kAddCategoryPrompt, {});
    const QString name = answer.value_or(QString()).trimmed();
    if (name.isEmpty())
        return;
    QTreeWidgetItem *current = m_tree->currentItem();
    QTreeWidgetItem *parentItem = child ? current : (current ? current->parent() : nullptr);
    const int parentValue = parentItem ? parentItem->data(0, Qt::UserRole).toInt() : 0;
    if (const std::optional<int> value =
            AddCategory(m_session.connections.MainConnection(), name, parentValue))
        reload(*value);
}

void TForm_xzfl::renameCategory()
{
    const int value = currentValue();
    const QString name = m_session.prompter
                             ->input(msg::kRenameCategoryTitle, msg::kRenameCategoryPrompt,
                                     m_tree->currentItem()->text(0))
                             .value_or(QString())
                             .trimmed();
    if (!name.isEmpty() && RenameCategory(m_session.connections.MainConnection(), value, name))
        reload(value);
}

void TForm_xzfl::deleteCategory()
{
    const int value = currentValue();
    if (!m_session.prompter->ask(msg::kDeleteCategoryQuestion, msg::kHint))
        return;
    if (DeleteCategory(m_session.connections.MainConnection(), value))
        reload(kRootCategory);
}

void TForm_xzfl::choose()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    if (!item)
        return;
    m_value = item->data(0, Qt::UserRole).toInt();
    m_name = item->text(0);
    if (m_value == kRootCategory || m_value == kNoCategory) {
        m_value = kNoCategory;
        m_name.clear();
    }
    accept();
}

} // namespace fm::ui

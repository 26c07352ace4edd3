/*
 * Edits one named group of colours or sizes, depending on the kind passed in. The group list is
 * filled from GroupNames, or with a single 默认组 entry when that returns nothing, and it is editable
 * so that a new name can be typed. Picking a group or finishing an edit reloads the member list
 * from GroupMembers. Adding and removing members changes only the list widget; store() then writes
 * the whole list under the trimmed group name with ReplaceGroup. 保存 keeps the dialog open, while 确
 * 定 accepts only if that write succeeds, and the caller then reads groupName().
 */
#include "tform_setysz.h"

#include "core/common/prompter.h"
#include "core/masterdata/colourgroups.h"
#include "core/masterdata/messages.h"
#include "core/startup/session.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace fm::ui {

namespace msg = masterdata::messages;

TForm_setYSZ::TForm_setYSZ(Session &session, const QString &kind, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_kind(kind)
{
    setWindowTitle(kind + QStringLiteral("组设置"));
    setModal(true);
    m_group = new QComboBox(this);
    m_group->setObjectName(QStringLiteral("group"));
    m_group->setEditable(true);
    const QStringList names = GroupNames(session.connections.MainConnection(), kind);
    // With no stored groups the list still offers 默认组, so a name is selected from the start.
    m_group->addItems(names.isEmpty() ? QStringList{QStringLiteral("默认组")} : names);
    // Picking a listed entry changes the index, while a typed name that is not in the list only
    // ends an edit, so both signals reload the members.
    connect(m_group, &QComboBox::currentIndexChanged, this, &TForm_setYSZ::loadMembers);
    connect(m_group->lineEdit(), &QLineEdit::editingFinished, this, &TForm_setYSZ::loadMembers);
    m_members = new QListWidget(this);
    m_members->setObjectName(QStringLiteral("members"));

    auto *add = new QPushButton(QStringLiteral("+增加") + kind);
    auto *remove = new QPushButton(QStringLiteral("-删除") + kind);
    auto *save = new QPushButton(QStringLiteral("保存"));
    auto *ok = new QPushButton(QStringLiteral("确 定"));
    ok->setObjectName(QStringLiteral("ok"));
    // No button is auto-default, so pressing Enter while typing a group name ends the edit instead
    // of pressing one of these buttons.
    for (QPushButton *button : {add, remove, save, ok})
        button->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, &TForm_setYSZ::addMember);
    connect(remove, &QPushButton::clicked, this, &TForm_setYSZ::deleteMember);
    connect(save, &QPushButton::clicked, this, &TForm_setYSZ::store);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (store())
            accept();
    });

    auto *groupRow = new QHBoxLayout;
    groupRow->addWidget(new QLabel(kind + QStringLiteral("组:")));
    groupRow->addWidget(m_group);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {add, remove, save, ok})
        buttons->addWidget(button);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(groupRow);
    layout->addWidget(new QLabel(QStringLiteral("组内") + kind + QStringLiteral("分布")));
    layout->addWidget(m_members);
    layout->addLayout(buttons);
    resize(380, 420);
    // Shows the members of the group that is selected when the dialog opens.
    loadMembers();
}

QString TForm_setYSZ::groupName() const
{
    return m_group->currentText().trimmed();
}

void TForm_setYSZ::loadMembers()
{
    m_members->clear();
    m_members->addItems(GroupMembers(m_session.connections.MainConnection(), m_kind, groupName()));
}

void TForm_setYSZ::addMember()
{
    const std::optional<QString> answer =
        m_session.prompter->input(m_kind + QStringLiteral("名称"), msg::MemberPrompt(m_kind), {});
    // Cancelled or blank input adds nothing; the name is trimmed, and a name already in the list
    // is not refused.
    if (answer && !answer->trimmed().isEmpty())
        m_members->addItem(answer->trimmed());
}

void TForm_setYSZ::deleteMember()
{
    const int row = m_members->currentRow();
    if (row < 0) {
        m_session.prompter->info(msg::ChooseMemberToDelete(m_kind), msg::kSystemHint);
        return;
    }
    // takeItem only detaches the item from the list, so it is deleted here.
    delete m_members->takeItem(row);
}

bool TForm_setYSZ::store()
{
    QStringList members;
    for (int row = 0; row < m_members->count(); ++row)
        members.append(m_members->item(row)->text());
    // An empty trimmed name fails without writing anything; otherwise the result of ReplaceGroup
    // decides whether 确 定 closes the dialog.
    return !groupName().isEmpty()
           && ReplaceGroup(m_session.connections.MainConnection(), m_kind, groupName(), members);
}

} // namespace fm::ui

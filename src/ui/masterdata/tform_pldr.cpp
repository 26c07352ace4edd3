/*
 * Lists the customers of one member type in a grid, for a caller that reads them after the dialog
 * is confirmed. The type box and 查询 fill the grid through CustomersOfType. 确定 and 取消 only accept
 * or reject the dialog, and rows() hands back whatever the grid holds at that moment.
 */
#include "tform_pldr.h"

#include "core/masterdata/counterparties.h"
#include "core/masterdata/messages.h"
#include "core/startup/session.h"
#include "ui/common/datagrid.h"
#include "ui/documents/dialogbutton.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

namespace fm::ui {

namespace msg = masterdata::messages;

namespace {

QList<GridColumn> BatchDesign()
{
    return {
        {QStringLiteral("名称"), QStringLiteral("名称"), true, 150},
        {QStringLiteral("电话"), QStringLiteral("电话"), true, 120},
        {QStringLiteral("会员类型"), QStringLiteral("会员类型"), true, 90},
        {QStringLiteral("会员号"), QStringLiteral("会员号"), true, 100},
        {QStringLiteral("地址"), QStringLiteral("地址"), true, 200},
    };
}

} // namespace

TForm_pldr::TForm_pldr(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setWindowTitle(msg::kBatchImportCaption);
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("memberType"));
    // The empty entry is added first, so it is selected on opening. Pressing 查询 without choosing a
    // type passes an empty type name.
    m_type->addItem(QString());
    m_type->addItems(masterdata::MemberTypeNames(session));
    m_type->setMinimumWidth(150);

    auto *filter = new QHBoxLayout;
    filter->addWidget(new QLabel(msg::kMemberTypeLabel, this));
    filter->addWidget(m_type);
    connect(AddDialogButton(filter, this, msg::kSearchCommand, "search"), &QPushButton::clicked,
            this, &TForm_pldr::search);
    filter->addStretch();

    // The grid takes its environment and prompter from the session. Its numbers follow the
    // quantity format setting.
    m_grid = new DataGrid(SessionGridEnvironment(session), *session.prompter, this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setColumns(BatchDesign());
    m_grid->setNumberPattern(session.settings.quantityFormat);

    auto *bar = new QHBoxLayout;
    bar->addStretch();
    connect(AddDialogButton(bar, this, msg::kOk, "ok"), &QPushButton::clicked, this,
            &TForm_pldr::accept);
    connect(AddDialogButton(bar, this, msg::kCancel, "cancel"), &QPushButton::clicked, this,
            &TForm_pldr::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filter);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bar);
    resize(720, 480);
    m_type->setFocus();
}

// A failed read is told by the core and leaves the list empty.
void TForm_pldr::search()
{
    // Each search replaces the whole listing, so rows from an earlier type never remain beside the
    // new ones.
    m_grid->setRowSet(
        masterdata::CustomersOfType(m_session, m_type->currentText()).value_or(db::RowSet{}));
}

// This is a reference into the grid's own row set. It changes with the next search and is valid
// only while the dialog exists.
const db::RowSet &TForm_pldr::rows() const
{
    return m_grid->rowSet();
}

} // namespace fm::ui

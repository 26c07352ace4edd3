/*
 * Shows one counterparty's ledger rows in a grid under a header with its balance, and lets the
 * user book a repayment, export the rows or delete a ledger row. The constructor builds the
 * header, grid and button bar, then calls reload, which fills the grid from finance::LedgerRows
 * and the header from finance::CounterpartBalance. repay hands an AccountEntryRequest to
 * OpenAccountEntry and, when a balance comes back, shows it and rereads the rows.
 * OpenAccountLedger picks a counterparty through TForm_find and opens a non-modal window after
 * deleting the other non-modal ones, while ShowAccountLedger runs one modally.
 */
#include "tform_huankuan.h"

#include "core/access/permissions.h"
#include "core/common/numberformat.h"
#include "core/documents/chooser.h"
#include "core/finance/accounts.h"
#include "core/finance/keys.h"
#include "core/finance/messages.h"
#include "core/startup/session.h"
#include "tform_crzhang.h"
#include "ui/common/datagrid.h"
#include "ui/common/formwidgets.h"
#include "ui/common/gridexport.h"
#include "ui/documents/dialogbutton.h"
#include "ui/documents/tform_find.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

namespace fm::ui {

namespace {

namespace msg = finance::messages;
namespace keys = finance::keys;

// Default columns handed to loadLayout under keys::kLedgerGrid; the ID and 摘要 fields named here
// are the ones deleteCurrent reads back from the current row.
QList<GridColumn> LedgerDesign()
{
    return {
        {QStringLiteral("ID"), QStringLiteral("流水号"), true, 60},
        {QStringLiteral("时间"), QStringLiteral("时间"), true, 140},
        {QStringLiteral("类型"), QStringLiteral("类型"), true, 130},
        {QStringLiteral("摘要"), QStringLiteral("摘要"), true, 300},
        {QStringLiteral("金额"), QStringLiteral("发生金额"), true, 60},
        {QStringLiteral("结余"), QStringLiteral("帐户结余"), true, 60},
        {QStringLiteral("备注"), QStringLiteral("备注"), true, 150},
        {QStringLiteral("操作者"), QStringLiteral("操作员"), true, 50},
    };
}

} // namespace

TForm_huankuan::TForm_huankuan(Session &session, const QString &counterpartKind,
                               const QString &counterpart, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_kind(counterpartKind)
    , m_name(counterpart)
{
    setWindowTitle(msg::kLedgerCaption);
    // QDialog has no maximise or minimise buttons by default; these flags add them so the ledger
    // can be shown maximised.
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint);

    auto *header = new QHBoxLayout;
    header->addWidget(NamedLabel(counterpartKind, QStringLiteral("kind"), this));
    auto *name = NamedLabel(counterpart, QStringLiteral("name"), this);
    // The name's font, bold and 4 points larger, is reused for the balance label below so both
    // stand out alike.
    QFont bold = name->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 4);
    name->setFont(bold);
    header->addWidget(name);
    header->addSpacing(40);
    // Starts empty and is filled only by showBalance; when CounterpartBalance yields nothing, it
    // stays empty.
    m_balance = NamedLabel(QString(), QStringLiteral("balance"), this);
    m_balance->setFont(bold);
    header->addWidget(m_balance);
    header->addSpacing(20);
    header->addWidget(NamedLabel(msg::kBalanceNote, QStringLiteral("note"), this));
    header->addStretch();

    m_grid = new DataGrid(SessionGridEnvironment(session), *session.prompter, this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->loadLayout(keys::kLedgerGrid, LedgerDesign());
    m_grid->setNumberPattern(session.settings.quantityFormat);
    // Deleting works on the grid's current record, reached through the grid's own context menu
    // rather than a button.
    QAction *deleteAction = m_grid->contextMenu()->addAction(msg::kDeleteRecord);
    connect(deleteAction, &QAction::triggered, this, &TForm_huankuan::deleteCurrent);

    auto *bar = new QHBoxLayout;
    bar->addStretch();
    connect(AddDialogButton(bar, this, msg::kRepay, "repay"), &QPushButton::clicked, this,
            &TForm_huankuan::repay);
    connect(AddDialogButton(bar, this, msg::kExportExcel, "export"), &QPushButton::clicked, this,
            &TForm_huankuan::exportRows);
    connect(AddDialogButton(bar, this, msg::kClose, "close"), &QPushButton::clicked, this,
            &TForm_huankuan::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bar);
    resize(1200, 640);
    // The rows and balance are read before focus is set, so the grid has its rows when it takes
    // focus.
    reload();
    m_grid->setFocus();
}

void TForm_huankuan::reload()
{
    showRows(m_grid->currentRecord());
    if (const std::optional<double> balance =
            finance::CounterpartBalance(m_session, m_kind, m_name))
        showBalance(*balance);
}

// A failed read is told by the core and leaves the grid empty rather than stale.
void TForm_huankuan::showRows(int row)
{
    // A failed read becomes an empty row set, so the old rows are never left standing.
    m_grid->setRowSet(finance::LedgerRows(m_session, m_kind, m_name).value_or(db::RowSet{}));
    const int count = m_grid->recordCount();
    // Only a row above 0 is restored, and it is clamped to the new count: row 7 with 5 rows left
    // selects row 4; row 0 or no current record leaves the grid as setRowSet put it.
    if (count > 0 && row > 0)
        m_grid->setCurrentRecord(std::min(row, count - 1));
}

void TForm_huankuan::showBalance(double balance)
{
    // Zero counts as receivable; the balance itself is passed to QuantityText unchanged, sign
    // included.
    m_balance->setText((balance >= 0 ? msg::kReceivableTotal : msg::kPayableTotal)
                       + QuantityText(balance, m_session.settings.quantityFormat));
}

void TForm_huankuan::repay()
{
    // The permission is checked before the entry dialog is built, so a refused user never sees it.
    if (!RequirePermission(m_session, keys::kAddLedgerEntry))
        return;
    AccountEntryRequest request;
    request.counterpartKind = m_kind;
    request.counterpart = m_name;
    // With preselectedKind, documentNumber and kindLocked left at their defaults, the entry is for
    // the account as a whole with a free choice among the window's kinds.
    request.kinds = finance::LedgerWindowKinds(m_kind);
    request.title = msg::kAddLedgerEntryTitle;
    request.caption = msg::kAddLedgerEntryTitle;
    // The header takes the balance the dialog returns instead of reading it again; a cancelled
    // dialog changes nothing here.
    if (const std::optional<double> balance = OpenAccountEntry(m_session, this, request)) {
        showBalance(*balance);
        showRows(m_grid->currentRecord());
    }
}

void TForm_huankuan::exportRows()
{
    ExportGrid(m_session, *m_grid, this);
}

// The balance stays as it is: a ledger row only records a change made already.
void TForm_huankuan::deleteCurrent()
{
    const int row = m_grid->currentRecord();
    // A negative row means the grid has no current record, so there is nothing to delete.
    if (row < 0)
        return;
    // The row's ID is sent as a 64-bit integer and its 摘要 text goes with it; the rows are reread
    // only when the delete succeeds, keeping the same row position.
    if (finance::DeleteLedgerRow(m_session, m_kind,
                                 m_grid->value(row, QStringLiteral("ID")).toLongLong(),
                                 m_grid->value(row, QStringLiteral("摘要")).toString()))
        showRows(row);
}

void OpenAccountLedger(Session &session, QWidget *parent, const QString &counterpartKind)
{
    TForm_find chooser(session, parent);
    chooser.setWindowTitle(fm::messages::kChooseCaption + counterpartKind);
    chooser.setColumns({{QStringLiteral("名称"), QStringLiteral("名称"), true, 140},
                        {QStringLiteral("联系人"), QStringLiteral("联系人"), true, 80},
                        {QStringLiteral("电话"), QStringLiteral("电话"), true, 110},
                        {QStringLiteral("地址"), QStringLiteral("地址"), true, 200}});
    chooser.setSource(CounterpartChooserSource(session, counterpartKind));
    // A chosen record without a name, or with an empty one, counts as no choice.
    if (chooser.exec() != QDialog::Accepted || chooser.result().name.value_or(QString()).isEmpty())
        return;

    // One ledger window at a time; a modal one (opened from the summary) is left to its
    // opener, which is waiting for it.
    QList<QPointer<TForm_huankuan>> open;
    // Windows are collected as QPointers first: deleting one may delete another with it, and the
    // guarded pointer then reads null, where delete does nothing.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *window = qobject_cast<TForm_huankuan *>(widget);
        if (window && !window->isModal())
            open.append(window);
    }
    for (const QPointer<TForm_huankuan> &window : std::as_const(open))
        delete window.data();

    auto *window = new TForm_huankuan(session, counterpartKind, *chooser.result().name, parent);
    // The window is parented but not modal; WA_DeleteOnClose frees it when the user closes it.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->showMaximized();
    window->raise();
    window->activateWindow();
}

void ShowAccountLedger(Session &session, QWidget *parent, const QString &counterpartKind,
                       const QString &counterpart)
{
    TForm_huankuan window(session, counterpartKind, counterpart, parent);
    // The state is set before exec so the modal window opens maximised; exec blocks until it
    // closes.
    window.setWindowState(Qt::WindowMaximized);
    window.exec();
}

} // namespace fm::ui

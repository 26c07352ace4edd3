/*
 * Shows the open-balance summary of counterparties. search() feeds the name box text to
 * finance::LoadOpenItems, puts the rows into the DataGrid and the two totals into the labels, and
 * the grid colours each row by the sign of its balance. viewDetails and repay read the kind and
 * name of the current row and pass them to the ledger or the entry dialog, then run search() again
 * so rows and totals are reloaded. OpenOpenItems deletes any summary already open among the
 * top-level widgets, builds a new one, searches once and shows it maximised, and the window
 * deletes itself when closed.
 */
#include "tform_ysyfhz.h"

#include "core/access/permissions.h"
#include "core/common/numberformat.h"
#include "core/common/prompter.h"
#include "core/finance/accounts.h"
#include "core/finance/keys.h"
#include "core/finance/messages.h"
#include "core/startup/session.h"
#include "tform_crzhang.h"
#include "tform_huankuan.h"
#include "ui/common/datagrid.h"
#include "ui/common/formwidgets.h"
#include "ui/common/gridexport.h"
#include "ui/documents/dialogbutton.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace fm::ui {

namespace {

namespace msg = finance::messages;
namespace keys = finance::keys;

// Field names looked up in the row set by the colouring lambda, viewDetails and repay; they must
// match the fields given in SummaryDesign.
const QString kKindField = QStringLiteral("对象类型");
const QString kNameField = QStringLiteral("名称");
const QString kBalanceField = QStringLiteral("结余");

// The platform's clGreen and clMaroon: what the counterparty owes us, and what we owe.
const QColor kReceivableColour(0, 128, 0);
const QColor kPayableColour(128, 0, 0);

// Default design handed to loadLayout together with the grid's layout key: each entry pairs a
// field with its title and gives a flag and a column width.
QList<GridColumn> SummaryDesign()
{
    return {
        {kKindField, QStringLiteral("类型"), true, 75},
        {kNameField, QStringLiteral("名称"), true, 250},
        {kBalanceField, QStringLiteral("结余"), true, 75},
        {QStringLiteral("电话"), QStringLiteral("电话"), true, 150},
        {QStringLiteral("地址"), QStringLiteral("地址"), true, 250},
    };
}

} // namespace

TForm_ysyfhz::TForm_ysyfhz(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    // A QDialog shows no maximise or minimise button unless these flags are set.
    setWindowTitle(msg::kOpenItemsCaption);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint);

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("nameText"));
    auto *filter = new QHBoxLayout;
    filter->addWidget(new QLabel(msg::kNameLabel, this));
    filter->addWidget(m_name);
    // The Find button and Enter in the name box (connected below) both run search().
    connect(AddDialogButton(filter, this, msg::kFind, "find"), &QPushButton::clicked, this,
            &TForm_ysyfhz::search);
    filter->addSpacing(40);
    // Both labels start empty and are given their text by each search().
    m_receivable = NamedLabel(QString(), QStringLiteral("receivable"), this);
    m_payable = NamedLabel(QString(), QStringLiteral("payable"), this);
    filter->addWidget(m_receivable);
    filter->addSpacing(20);
    filter->addWidget(m_payable);
    filter->addStretch();
    connect(m_name, &QLineEdit::returnPressed, this, &TForm_ysyfhz::search);

    m_grid = new DataGrid(SessionGridEnvironment(session), *session.prompter, this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->loadLayout(keys::kOpenItemsGrid, SummaryDesign());
    m_grid->setNumberPattern(session.settings.quantityFormat);
    m_grid->setColumnAlignment(QStringLiteral("电话"), Qt::AlignRight);
    m_grid->setColumnAlignment(QStringLiteral("地址"), Qt::AlignRight);
    // The balance is compared with zero, so 120.5 is drawn green while -30 and also 0 are drawn
    // maroon.
    m_grid->setRowForeground([](const db::RowSet &rows, int row) {
        return rows.value(row, kBalanceField).toDouble() > 0 ? kReceivableColour : kPayableColour;
    });
    // The selected row is drawn white on black, so it is marked the same way whatever its own
    // foreground colour.
    QPalette selection = m_grid->palette();
    selection.setColor(QPalette::Highlight, Qt::black);
    selection.setColor(QPalette::HighlightedText, Qt::white);
    m_grid->setPalette(selection);
    // The grid's activation of a row opens the same ledger as the details button.
    connect(m_grid, &DataGrid::rowActivated, this, &TForm_ysyfhz::viewDetails);

    auto *bar = new QHBoxLayout;
    bar->addStretch();
    connect(AddDialogButton(bar, this, msg::kViewDetails, "details"), &QPushButton::clicked, this,
            &TForm_ysyfhz::viewDetails);
    connect(AddDialogButton(bar, this, msg::kRepay, "repay"), &QPushButton::clicked, this,
            &TForm_ysyfhz::repay);
    connect(AddDialogButton(bar, this, msg::kExportExcel, "export"), &QPushButton::clicked, this,
            &TForm_ysyfhz::exportRows);
    connect(AddDialogButton(bar, this, msg::kClose, "close"), &QPushButton::clicked, this,
            &TForm_ysyfhz::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filter);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bar);
    // This size holds only until OpenOpenItems calls showMaximized.
    resize(1200, 640);
    m_name->setFocus();
}

// A failed read is told by the core and shows no rows.
void TForm_ysyfhz::search()
{
    // The current record is taken before the rows are replaced so the position can be restored
    // after the reload.
    const int row = m_grid->currentRecord();
    // On failure value_or gives a default OpenItems, so the totals below also come from that
    // default value.
    const finance::OpenItems items =
        finance::LoadOpenItems(m_session, m_name->text().trimmed()).value_or(finance::OpenItems{});
    m_grid->setRowSet(items.rows);
    // Only a position past the first record is restored, clamped to the new last record: row 7
    // with 5 records left selects record 4, while row 0 or -1 leaves the grid's own choice.
    if (row > 0)
        m_grid->setCurrentRecord(std::min(row, m_grid->recordCount() - 1));
    // The totals use the same quantity pattern that the grid was given for its numbers.
    const QString &pattern = m_session.settings.quantityFormat;
    m_receivable->setText(msg::kReceivableTotal
                          + msg::Yuan(QuantityText(items.receivable, pattern)));
    m_payable->setText(msg::kPayableTotal + msg::Yuan(QuantityText(items.payable, pattern)));
}

void TForm_ysyfhz::viewDetails()
{
    const int row = m_grid->currentRecord();
    // With no current record the hint is shown and nothing opens.
    if (row < 0) {
        m_session.prompter->info(msg::kChooseObjectToView, msg::kHint);
        return;
    }
    // After the ledger call returns, search() reloads the rows and totals and keeps the row
    // position where it can.
    ShowAccountLedger(m_session, this, m_grid->value(row, kKindField).toString(),
                      m_grid->value(row, kNameField).toString());
    search();
}

void TForm_ysyfhz::repay()
{
    const int row = m_grid->currentRecord();
    if (row < 0) {
        m_session.prompter->info(msg::kChooseObjectToBook, msg::kHint);
        return;
    }
    // The right is checked only after a row is chosen, so a missing selection is reported first.
    if (!RequirePermission(m_session, keys::kAddLedgerEntry))
        return;
    AccountEntryRequest request;
    request.counterpartKind = m_grid->value(row, kKindField).toString();
    request.counterpart = m_grid->value(row, kNameField).toString();
    // The entry kinds offered depend on the counterparty kind read from the row.
    request.kinds = finance::SummaryKinds(request.counterpartKind);
    request.title = msg::kAddLedgerEntryTitle;
    // The list is reloaded only when OpenAccountEntry returns true.
    if (OpenAccountEntry(m_session, this, request))
        search();
}

void TForm_ysyfhz::exportRows()
{
    ExportGrid(m_session, *m_grid, this);
}

void OpenOpenItems(Session &session, QWidget *parent)
{
    // Windows are collected first and deleted afterwards; QPointer turns to null for a window
    // already destroyed during the loop, and deleting null does nothing.
    QList<QPointer<TForm_ysyfhz>> open;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<TForm_ysyfhz *>(widget))
            open.append(window);
    for (const QPointer<TForm_ysyfhz> &window : std::as_const(open))
        delete window.data();

    auto *window = new TForm_ysyfhz(session, parent);
    // Closing the window frees it, so each call to OpenOpenItems leaves at most the new summary
    // alive.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The first search runs with the empty name box before the window is shown.
    window->search();
    window->showMaximized();
    window->raise();
    window->activateWindow();
}

} // namespace fm::ui

/*
 * Runs the fund query: date range and filter inputs, a grid of cash-book rows and labels with the
 * period and the income, expense and balance sums of the result. buildFilters creates the inputs
 * that query reads; query passes them as a finance::CashQuery to QueryCashBook, puts report.rows
 * into the grid and rewrites the four labels. A saved daily entry, a deleted row and Enter in a
 * filter all end in query, so the grid and sums are always read again after a change.
 * OpenCashSummary deletes every open window of this class, then opens a new one that has already
 * been queried.
 */
#include "tform_shouzhigm.h"

#include "core/access/operators.h"
#include "core/common/numberformat.h"
#include "core/finance/cashbook.h"
#include "core/finance/keys.h"
#include "core/finance/messages.h"
#include "core/startup/session.h"
#include "tform_in_sz.h"
#include "ui/common/datagrid.h"
#include "ui/common/formwidgets.h"
#include "ui/common/gridexport.h"
#include "ui/documents/dialogbutton.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace fm::ui {

namespace {

namespace msg = finance::messages;
namespace keys = finance::keys;

// One name serves the column design, the money number pattern and the row colouring, so all three
// find the same column.
const QString kAmountField = QStringLiteral("金额");
// Used for the date inputs and for the period label, so both show dates alike.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
// Money going out, as the platform's clMaroon.
const QColor kExpenseColour(128, 0, 0);

// Default columns handed to loadLayout under keys::kCashGrid.
QList<GridColumn> CashDesign()
{
    return {
        {QStringLiteral("序号"), QStringLiteral("序号"), true, 30, true},
        {QStringLiteral("时间"), QStringLiteral("时间"), true, 150},
        {QStringLiteral("类型"), QStringLiteral("类型"), true, 75},
        {QStringLiteral("摘要"), QStringLiteral("摘要"), true, 180},
        {kAmountField, QStringLiteral("金额"), true, 60},
        {QStringLiteral("支付方式"), QStringLiteral("支付方式"), true, 75},
        {QStringLiteral("关联单号"), QStringLiteral("关联单号"), true, 100},
        {QStringLiteral("备注"), QStringLiteral("备注"), true, 200},
        {QStringLiteral("操作员"), QStringLiteral("操作员"), true, 60},
        {QStringLiteral("终端号"), QStringLiteral("设备号"), true, 80},
    };
}

} // namespace

TForm_shouzhiGM::TForm_shouzhiGM(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setWindowTitle(msg::kCashCaption);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint);
    // The filters are built first because the constructor ends by focusing m_from, which
    // buildFilters creates.
    QLayout *filters = buildFilters();

    m_grid = new DataGrid(SessionGridEnvironment(session), *session.prompter, this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->loadLayout(keys::kCashGrid, CashDesign());
    m_grid->setNumberPattern(session.settings.quantityFormat);
    // Only the amount column uses the money format; every other number in the grid keeps the
    // quantity format.
    m_grid->setColumnNumberPattern(kAmountField, session.settings.moneyFormat);
    // The colour is chosen per row from its amount: -35 is drawn in maroon, while 0 and any
    // positive amount stay black.
    m_grid->setRowForeground([](const db::RowSet &rows, int row) {
        return rows.value(row, kAmountField).toDouble() < 0 ? kExpenseColour : QColor(Qt::black);
    });
    QAction *deleteAction = m_grid->contextMenu()->addAction(msg::kDeleteRecord);
    connect(deleteAction, &QAction::triggered, this, &TForm_shouzhiGM::deleteCurrent);

    auto *totals = new QHBoxLayout;
    m_period = NamedLabel(QString(), QStringLiteral("period"), this);
    m_income = NamedLabel(QString(), QStringLiteral("income"), this);
    m_expense = NamedLabel(QString(), QStringLiteral("expense"), this);
    m_balance = NamedLabel(QString(), QStringLiteral("balance"), this);
    for (QLabel *label : {m_period, m_income, m_expense, m_balance}) {
        totals->addWidget(label);
        totals->addSpacing(20);
    }
    totals->addStretch();

    auto *bar = new QHBoxLayout;
    bar->addStretch();
    // Both entry buttons share enterDaily and differ only in the kind they pass.
    connect(AddDialogButton(bar, this, msg::kIncomeCaption, "income"), &QPushButton::clicked, this,
            [this] { enterDaily(keys::kDailyIncome); });
    connect(AddDialogButton(bar, this, msg::kExpenseCaption, "expense"), &QPushButton::clicked,
            this, [this] { enterDaily(keys::kDailyExpense); });
    connect(AddDialogButton(bar, this, msg::kExportExcel, "export"), &QPushButton::clicked, this,
            &TForm_shouzhiGM::exportRows);
    connect(AddDialogButton(bar, this, msg::kClose, "close"), &QPushButton::clicked, this,
            &TForm_shouzhiGM::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addLayout(totals);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bar);
    resize(1200, 640);
    // The constructor runs no query; OpenCashSummary calls query before showing the window.
    m_from->setFocus();
}

QLayout *TForm_shouzhiGM::buildFilters()
{
    // Both dates start at the server's current date, not the local clock's.
    const QDate today = m_session.ServerNow().date();
    auto dateEdit = [this, today](const QString &name) {
        auto *edit = new QDateEdit(today, this);
        edit->setObjectName(name);
        edit->setDisplayFormat(kDateFormat);
        edit->setCalendarPopup(true);
        return edit;
    };
    m_from = dateEdit(QStringLiteral("from"));
    m_to = dateEdit(QStringLiteral("to"));
    m_type = ChoiceBox(QStringLiteral("type"), finance::CashBookTypes(m_session), this);
    m_method = ChoiceBox(QStringLiteral("method"), finance::PaymentMethods(m_session), this);
    m_operator = ChoiceBox(QStringLiteral("operator"), OperatorNames(m_session), this);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("nameText"));
    m_remark = new QLineEdit(this);
    m_remark->setObjectName(QStringLiteral("remarkText"));

    auto *grid = new QGridLayout;
    const struct
    {
        const QString &label;
        QWidget *field;
    } cells[] = {
        {msg::kFromLabel, m_from},         {msg::kToLabel, m_to},
        {msg::kTypeLabel, m_type},         {msg::kPaidWithLabel, m_method},
        {msg::kOperatorLabel, m_operator}, {msg::kNameLabel, m_name},
        {msg::kRemarkLabel, m_remark},
    };
    // Cells fill five to a line, each as a label column and a field column. With seven cells,
    // cells 0 to 4 take row 0, columns 0 to 9; 名称 and 备注 take row 1, columns 0 to 3; the query
    // button, as i = 7, lands in row 1, column 5, leaving column 4 empty.
    constexpr int kPerLine = 5;
    int i = 0;
    for (const auto &cell : cells) {
        grid->addWidget(new QLabel(cell.label, this), i / kPerLine, 2 * (i % kPerLine),
                        Qt::AlignRight);
        grid->addWidget(cell.field, i / kPerLine, 2 * (i % kPerLine) + 1);
        ++i;
    }
    auto *run = new QPushButton(msg::kQuery, this);
    run->setObjectName(QStringLiteral("query"));
    // Without autoDefault the button does not become the dialog's default when focused, so Enter
    // stays with keyPressEvent.
    run->setAutoDefault(false);
    grid->addWidget(run, i / kPerLine, 2 * (i % kPerLine) + 1);
    // Column 10 lies just right of the last field column and takes up any extra width.
    grid->setColumnStretch(2 * kPerLine, 1);
    connect(run, &QPushButton::clicked, this, &TForm_shouzhiGM::query);
    return grid;
}

QString TForm_shouzhiGM::money(double amount) const
{
    return QuantityText(amount, m_session.settings.moneyFormat);
}

// A failed read is told by the core and shows no rows and zero sums.
void TForm_shouzhiGM::query()
{
    finance::CashQuery filter;
    filter.from = m_from->date();
    filter.to = m_to->date();
    filter.type = m_type->currentText();
    filter.method = m_method->currentText();
    filter.nameText = m_name->text().trimmed();
    filter.remarkText = m_remark->text().trimmed();
    filter.operatorName = m_operator->currentText();
    // The current row is taken before setRowSet replaces the rows. For example, row 12 with 8 rows
    // returned becomes row 7.
    const int row = m_grid->currentRecord();
    const finance::CashReport report =
        finance::QueryCashBook(m_session, filter).value_or(finance::CashReport{});
    m_grid->setRowSet(report.rows);
    if (row > 0)
        m_grid->setCurrentRecord(std::min(row, m_grid->recordCount() - 1));
    m_period->setText(
        msg::CashPeriod(filter.from.toString(kDateFormat), filter.to.toString(kDateFormat)));
    m_income->setText(msg::IncomeTotal(money(report.income)));
    // The expense sum is negative; it is shown as the amount paid out.
    m_expense->setText(msg::ExpenseTotal(money(-report.expense)));
    m_balance->setText(msg::CashBalance(money(report.balance)));
}

void TForm_shouzhiGM::enterDaily(const QString &kind)
{
    // Only a saved entry reruns the query; a cancelled one leaves the grid and sums as they were.
    if (EnterDailyEntry(m_session, this, kind))
        query();
}

void TForm_shouzhiGM::exportRows()
{
    ExportGrid(m_session, *m_grid, this);
}

void TForm_shouzhiGM::deleteCurrent()
{
    const int row = m_grid->currentRecord();
    // A negative row means no current record, so nothing is deleted.
    if (row < 0)
        return;
    // A successful delete reruns the whole query, so the sums follow the removed row as well.
    if (finance::DeleteCashBookRow(m_session, m_grid->value(row, QStringLiteral("ID")).toLongLong(),
                                   m_grid->value(row, QStringLiteral("摘要")).toString()))
        query();
}

void TForm_shouzhiGM::keyPressEvent(QKeyEvent *event)
{
    // The grid goes to EnterRunsQuery in its own list; QDialog sees only the keys that
    // EnterRunsQuery does not handle.
    if (!EnterRunsQuery(this, event, {m_grid}, [this] { query(); }))
        QDialog::keyPressEvent(event);
}

void OpenCashSummary(Session &session, QWidget *parent)
{
    // Every window of this class counts here, modal or not; they are collected as QPointers so a
    // window already deleted along with another is skipped.
    QList<QPointer<TForm_shouzhiGM>> open;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<TForm_shouzhiGM *>(widget))
            open.append(window);
    for (const QPointer<TForm_shouzhiGM> &window : std::as_const(open))
        delete window.data();

    auto *window = new TForm_shouzhiGM(session, parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The query runs before the window is shown, so it opens with today's rows and sums.
    window->query();
    window->showMaximized();
    window->raise();
    window->activateWindow();
}

} // namespace fm::ui

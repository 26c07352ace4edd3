/*
 * Lists the posted disassembly records between two dates and opens any one of them in a read-only
 * disassembly window. Both date boxes start at the server's today. query reads AssemblyRecords for
 * the range and fills the grid under four named keys, and the grid's row-number column comes from
 * RecordColumns. Activating a grid row calls openRecord, which finds the document number under the
 * same key. Key presses are offered to EnterRunsQuery before the dialog sees them.
 */
#include "tform_czjl.h"

#include "assemblymessages.h"
#include "core/startup/session.h"
#include "core/warehouse/assembly.h"
#include "tform_sp_cz.h"
#include "ui/common/datagrid.h"
#include "ui/common/formwidgets.h"
#include "ui/documents/dialogbutton.h"
#include "ui/statistics/statswidgets.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace fm::ui {

namespace {

namespace text = assemblytext;

// These keys name the RowSet columns. query, RecordColumns and openRecord must all use the same
// keys, or value(row, kNumber) finds nothing and openRecord returns null.
const QString kNumber = QStringLiteral("单据号");
const QString kDate = QStringLiteral("单据日期");
const QString kGoods = QStringLiteral("商品");
const QString kOperator = QStringLiteral("操作员");

QList<GridColumn> RecordColumns()
{
    // Only the row-number column has its last value set true. The widths add up to 675 pixels,
    // inside the 760-pixel window.
    return {{text::kRowNumber, text::kRowNumber, true, 35, true},
            {kNumber, text::kRecordNumber, true, 140},
            {kDate, text::kRecordDate, true, 90},
            {kGoods, text::kRecordGoods, true, 320},
            {kOperator, text::kRecordOperator, true, 90}};
}

} // namespace

TForm_czjl::TForm_czjl(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setWindowTitle(text::kRecordsCaption);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint);

    // The date comes from the session's server time, not the local clock.
    const QDate today = session.ServerNow().date();
    m_from = PeriodBox(QStringLiteral("from"), today, this);
    m_to = PeriodBox(QStringLiteral("to"), today, this);
    auto *filters = new QHBoxLayout;
    filters->addWidget(new QLabel(text::kFromLabel, this));
    filters->addWidget(m_from);
    filters->addWidget(new QLabel(text::kUntilLabel, this));
    filters->addWidget(m_to);
    connect(AddDialogButton(filters, this, text::kRecordsQuery, "query"), &QPushButton::clicked,
            this, &TForm_czjl::query);
    filters->addStretch();

    m_grid = new DataGrid(SessionGridEnvironment(session), *session.prompter, this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setColumns(RecordColumns());
    connect(m_grid, &DataGrid::rowActivated, this, &TForm_czjl::openRecord);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_grid, 1);
    resize(760, 520);
    m_from->setFocus();
}

// A failed read lists nothing.
void TForm_czjl::query()
{
    // The column keys are listed in the same order as the values appended below.
    db::RowSet rows{{kNumber, kDate, kGoods, kOperator}, {}};
    const auto records = warehouse::AssemblyRecords(m_session, m_from->date(), m_to->date());
    for (const warehouse::AssemblyRecord &record :
         records.value_or(QList<warehouse::AssemblyRecord>{}))
        rows.rows.append({record.number, record.date, record.goods, record.operatorName});
    m_grid->setRowSet(rows);
}

TForm_sp_CZ *TForm_czjl::openRecord(int row)
{
    const QString number = m_grid->value(row, kNumber).toString();
    // An empty number opens no window and returns null.
    if (number.isEmpty())
        return nullptr;
    // Each activation makes a new view, parented to this dialog and deleted when it is closed.
    auto *view = new TForm_sp_CZ(m_session, TForm_sp_CZ::Mode::View, this);
    view->setAttribute(Qt::WA_DeleteOnClose);
    // loadDocument takes no number, so the box is filled before it is called.
    view->numberBox()->setText(number);
    view->loadDocument();
    view->show();
    view->raise();
    view->activateWindow();
    return view;
}

void TForm_czjl::keyPressEvent(QKeyEvent *event)
{
    // The grid is passed along to EnterRunsQuery. Any key the helper does not take goes to
    // QDialog.
    if (!EnterRunsQuery(this, event, {m_grid}, [this] { query(); }))
        QDialog::keyPressEvent(event);
}

void OpenAssemblyRecords(Session &session, QWidget *parent)
{
    // Passes false where the low-stock and expired-goods windows pass true.
    ShowAlone(new TForm_czjl(session, parent), false);
}

} // namespace fm::ui

/*
 * The sales ranking window shows a period picker, a grid of ranked goods and the sales charts side
 * by side. A query runs RankSales under a progress panel. Only a completed table replaces the
 * grid, records the period actually read, and refreshes the charts with that period's daily sales
 * and the first ten goods of the table. Export and chart printing work from what was last read,
 * and OpenSalesRanking shows the window as the only maximised instance.
 */
#include "tform_xsphb.h"

#include "core/startup/session.h"
#include "core/statistics/messages.h"
#include "core/statistics/modes.h"
#include "core/statistics/summaries.h"
#include "runprogress.h"
#include "saleschartview.h"
#include "statswidgets.h"
#include "ui/common/datagrid.h"
#include "ui/common/formwidgets.h"
#include "ui/common/gridexport.h"
#include "ui/documents/dialogbutton.h"

#include <QApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace fm::ui {

namespace {

namespace msg = statistics::messages;

// The default period: the last week up to today.
constexpr int kDefaultDays = 7;
// Goods in the bar chart.
constexpr int kChartGoods = 10;

} // namespace

TForm_XSPHB::TForm_XSPHB(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setWindowTitle(msg::kRankingCaption);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint);

    auto *row = new QHBoxLayout;
    // The default period is taken from the session's server time, not the workstation clock.
    const QDate today = session.ServerNow().date();
    m_from = PeriodBox(QStringLiteral("from"), today.addDays(-kDefaultDays), this);
    m_to = PeriodBox(QStringLiteral("to"), today, this);
    auto *dateLabel = new QLabel(msg::kDateLabel, this);
    dateLabel->setBuddy(m_from);
    row->addWidget(dateLabel);
    row->addWidget(m_from);
    row->addWidget(new QLabel(msg::kDateTo, this));
    row->addWidget(m_to);
    m_query = AddDialogButton(row, this, msg::kQuery, "query");
    connect(m_query, &QPushButton::clicked, this, &TForm_XSPHB::query);
    connect(AddDialogButton(row, this, msg::kExportExcel, "export"), &QPushButton::clicked, this,
            &TForm_XSPHB::exportRows);
    connect(AddDialogButton(row, this, msg::kPrintChart, "printCharts"), &QPushButton::clicked,
            this, &TForm_XSPHB::previewCharts);
    row->addStretch();
    connect(AddDialogButton(row, this, msg::kClose, "close"), &QPushButton::clicked, this,
            &TForm_XSPHB::reject);

    m_grid = new DataGrid(SessionGridEnvironment(session), *session.prompter, this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->loadLayout(msg::kRankingCaption, statistics::RankingColumns());
    m_grid->setNumberPattern(session.settings.quantityFormat);
    m_charts = new SalesChartView(this);
    m_charts->setObjectName(QStringLiteral("charts"));
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(m_grid);
    split->addWidget(m_charts);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(split, 1);
    resize(1200, 640);
    m_from->setFocus();
}

// A failed run was told by the core and a cancelled one was asked for: both keep the rows
// shown before.
void TForm_XSPHB::query()
{
    // The button is disabled during the run so it cannot start a second run.
    m_query->setEnabled(false);
    statistics::StatsTable table;
    {
        // The inner scope destroys the RunProgress, and so closes its panel, before the table is
        // examined.
        RunProgress progress(this);
        table = statistics::RankSales(m_session, m_from->date(), m_to->date(), progress.callback());
    }
    m_query->setEnabled(true);
    // On failure or cancel, the grid, the charts and the recorded period all keep their earlier
    // state.
    if (!table.done())
        return;
    // The period is recorded only after success, so previewCharts prints the period of the rows
    // shown even if the pickers have changed since.
    m_readFrom = m_from->date();
    m_readTo = m_to->date();
    m_grid->setRowSet(table.rows);
    statistics::StatsFilter period;
    period.from = m_readFrom;
    period.to = m_readTo;
    const auto days = statistics::DailySales(m_session, period, statistics::ChartScope::Ranking);
    // If the daily query fails, an empty line is drawn, but the top goods still appear.
    m_charts->setSeries(days.value_or(QList<statistics::DailyAmount>()),
                        statistics::TopGoodsOf(table.rows, kChartGoods));
}

void TForm_XSPHB::exportRows()
{
    ExportGrid(m_session, *m_grid, this, {}, msg::kRankingExportName);
}

void TForm_XSPHB::previewCharts()
{
    // Before any successful query the recorded dates are invalid, so the pickers' dates are used
    // instead.
    PreviewCharts(m_session, this, msg::kRankingCaption,
                  m_readFrom.isValid() ? m_readFrom : m_from->date(),
                  m_readTo.isValid() ? m_readTo : m_to->date(), *m_charts);
}

void TForm_XSPHB::keyPressEvent(QKeyEvent *event)
{
    // When EnterRunsQuery does not take the key, the dialog's default key handling runs.
    if (!EnterRunsQuery(this, event, {m_grid}, [this] { query(); }))
        QDialog::keyPressEvent(event);
}

void OpenSalesRanking(Session &session, QWidget *parent)
{
    // Any other open ranking window is deleted first, and this one is shown maximised.
    ShowAlone(new TForm_XSPHB(session, parent), true);
}

} // namespace fm::ui

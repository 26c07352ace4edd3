/*
 * Shows one sales or purchase statistic, the mode's info choosing which filters, buttons, menu
 * action and charts are built. The constructor must run buildFilters before it focuses the
 * counterpart box, because that is where the box is made. query reads the rows through the core
 * into m_rows and remembers the period read. Detail modes then pass m_rows through m_filter in
 * showRows, so narrowing never reads again. Summary modes show the rows directly and, for sales,
 * fill the charts. Double-clicks on the labels reach eventFilter, which stores the layout or
 * toggles the delete action.
 */
#include "tform_xxtj.h"

#include "core/common/prompter.h"
#include "core/documents/chooser.h"
#include "core/layout/columnsettings.h"
#include "core/layout/gridlayout.h"
#include "core/startup/session.h"
#include "core/statistics/choices.h"
#include "core/statistics/keys.h"
#include "core/statistics/messages.h"
#include "core/statistics/summaries.h"
#include "runprogress.h"
#include "saleschartview.h"
#include "statswidgets.h"
#include "ui/common/datagrid.h"
#include "ui/common/formwidgets.h"
#include "ui/common/gridexport.h"
#include "ui/documents/dialogbutton.h"
#include "ui/documents/tform_find.h"
#include "ui/documents/tform_spinfo.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace fm::ui {

namespace {

namespace msg = statistics::messages;
namespace keys = statistics::keys;
using statistics::DetailRowFilter;
using statistics::StatsMode;

// Serves as both the key and the title of the choosers' name column, and as the column read back
// from the chosen goods row.
const QString kName = QStringLiteral("名称");
// The default period: the last week up to today.
constexpr int kDefaultDays = 7;
// Goods in the bar chart.
constexpr int kChartGoods = 10;

// The detail lists show days, not times, in their date columns.
void DatesAsDays(db::RowSet &rows)
{
    // A list without one of these columns skips it, and only QDateTime values are cut to their
    // date, so values of any other type stay as read.
    for (const char *name : {"单据日期", "生产日期", "有效日期"}) {
        const int column = rows.columnIndex(QString::fromUtf8(name));
        if (column < 0)
            continue;
        for (QVariantList &row : rows.rows) {
            if (row[column].typeId() == QMetaType::QDateTime)
                row[column] = row[column].toDateTime().date();
        }
    }
}

// An empty totals row gives no row at all rather than a blank one; both the export and
// writeSpreadsheet append what this returns.
QList<QVariantList> TotalsRow(const QStringList &titles, const QList<QVariantList> &rows)
{
    const QVariantList totals = statistics::ExportTotalsRow(titles, rows);
    return totals.isEmpty() ? QList<QVariantList>() : QList<QVariantList>{totals};
}

} // namespace

TForm_XXtj::TForm_XXtj(Session &session, StatsMode mode, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_info(statistics::ModeInfo(mode))
{
    setWindowTitle(m_info.caption);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint);

    QLabel *title = StatsTitle(m_info.title, 6, this);

    QLayout *filters = buildFilters();
    QLayout *period = buildPeriod();
    QWidget *advanced = buildAdvancedFilter();

    m_tableLabel = NamedLabel(m_info.tableLabel, QStringLiteral("tableLabel"), this);
    // Lets eventFilter see double-clicks on the table label, which store the layout and close the
    // window.
    m_tableLabel->installEventFilter(this);
    m_grid = new DataGrid(SessionGridEnvironment(session), *session.prompter, this);
    m_grid->setObjectName(QStringLiteral("grid"));
    // Loads the layout stored under the caption, the same key storeLayoutAndClose writes to.
    m_grid->loadLayout(m_info.caption, statistics::StatsColumns(mode));
    m_grid->setNumberPattern(session.settings.quantityFormat);
    // Only the detail modes get the action; elsewhere m_deleteInvalid stays null, which
    // eventFilter checks before toggling it.
    if (m_info.isDetail()) {
        m_deleteInvalid = m_grid->contextMenu()->addAction(msg::kDeleteInvalid);
        m_deleteInvalid->setObjectName(QStringLiteral("deleteInvalid"));
        m_deleteInvalid->setVisible(false);
        connect(m_deleteInvalid, &QAction::triggered, this, &TForm_XXtj::deleteInvalidDocuments);
    }
    m_footer = NamedLabel(QString(), QStringLiteral("footer"), this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(filters);
    layout->addLayout(period);
    if (advanced)
        layout->addWidget(advanced);
    layout->addWidget(m_tableLabel);
    // Stretch factors of 3 and 2 split any extra height between grid and charts in a 3:2 ratio,
    // for example 300 spare pixels as 180 and 120.
    if (mode == StatsMode::SalesSummary) {
        m_charts = new SalesChartView(this);
        m_charts->setObjectName(QStringLiteral("charts"));
        auto *split = new QSplitter(Qt::Vertical, this);
        split->addWidget(m_grid);
        split->addWidget(m_charts);
        split->setStretchFactor(0, 3);
        split->setStretchFactor(1, 2);
        layout->addWidget(split, 1);
    } else {
        layout->addWidget(m_grid, 1);
    }
    layout->addWidget(m_footer);
    resize(1200, 640);
    m_counterpart->setFocus();
}

// The filters in the order the Tab key visits them; a mode builds only its own.
QLayout *TForm_XXtj::buildFilters()
{
    auto *row = new QHBoxLayout;
    // The buddy lets the label's shortcut focus the field. The label is returned so the salesman
    // label can get the event filter.
    const auto labelled = [&](const QString &text, QWidget *field) {
        auto *label = new QLabel(text, this);
        label->setBuddy(field);
        row->addWidget(label);
        row->addWidget(field);
        return label;
    };
    m_counterpart = TextBox(QStringLiteral("counterpart"), this);
    labelled(msg::CounterpartLabel(m_info.counterpartLabel), m_counterpart);
    connect(chooserButton(row, "chooseCounterpart"), &QPushButton::clicked, this,
            &TForm_XXtj::chooseCounterpart);
    m_goods = TextBox(QStringLiteral("goods"), this);
    labelled(msg::kGoodsLabel, m_goods);
    connect(chooserButton(row, "chooseGoods"), &QPushButton::clicked, this,
            &TForm_XXtj::chooseGoods);
    if (m_info.isDetail()) {
        m_type = ChoiceBox(QStringLiteral("documentType"), {}, this);
        // Drops whatever ChoiceBox put in, so the list holds exactly the mode's document types.
        m_type->clear();
        m_type->addItems(m_info.documentTypes);
        labelled(msg::kDocumentTypeLabel, m_type);
        // Connected after the items are added, so filling the list does not narrow. Any later
        // change replaces m_filter, which drops a remark or operator narrowing.
        connect(m_type, &QComboBox::currentTextChanged, this,
                [this](const QString &type) { narrow(DetailRowFilter::Kind::DocumentType, type); });
    }
    if (m_info.mode == StatsMode::SalesDetail) {
        m_salesman = TextBox(QStringLiteral("salesman"), this);
        m_salesman->setText(keys::kAllSalesmen);
        m_salesmanLabel = labelled(msg::kSalesmanLabel, m_salesman);
        m_salesmanLabel->installEventFilter(this);
        connect(chooserButton(row, "chooseSalesman"), &QPushButton::clicked, this,
                &TForm_XXtj::chooseSalesman);
        auto *advanced = new QPushButton(msg::kAdvancedFilter, this);
        advanced->setObjectName(QStringLiteral("advancedFilter"));
        advanced->setAutoDefault(false);
        advanced->setFlat(true);
        connect(advanced, &QPushButton::clicked, this,
                [this] { m_advanced->setVisible(!m_advanced->isVisible()); });
        row->addWidget(advanced);
    }
    row->addStretch();
    return row;
}

QLayout *TForm_XXtj::buildPeriod()
{
    auto *row = new QHBoxLayout;
    // Taken from the server's clock. Today the 10th gives a default period from the 3rd to the
    // 10th.
    const QDate today = m_session.ServerNow().date();
    m_dateLabel = NamedLabel(msg::kDateLabel, QStringLiteral("dateLabel"), this);
    m_dateLabel->installEventFilter(this);
    m_from = PeriodBox(QStringLiteral("from"), today.addDays(-kDefaultDays), this);
    m_to = PeriodBox(QStringLiteral("to"), today, this);
    m_dateLabel->setBuddy(m_from);
    row->addWidget(m_dateLabel);
    row->addWidget(m_from);
    row->addWidget(new QLabel(msg::kDateTo, this));
    row->addWidget(m_to);
    m_query = AddDialogButton(row, this, msg::kQuery, "query");
    connect(m_query, &QPushButton::clicked, this, &TForm_XXtj::query);
    connect(AddDialogButton(row, this, msg::kExportExcel, "export"), &QPushButton::clicked, this,
            &TForm_XXtj::exportRows);
    if (m_info.mode == StatsMode::SalesSummary)
        connect(AddDialogButton(row, this, msg::kPrintChart, "printCharts"), &QPushButton::clicked,
                this, &TForm_XXtj::previewCharts);
    row->addStretch();
    connect(AddDialogButton(row, this, msg::kClose, "close"), &QPushButton::clicked, this,
            &TForm_XXtj::reject);
    return row;
}

// The sales detail's "高级过滤": narrows by remark or operator, hidden until its link opens it.
QWidget *TForm_XXtj::buildAdvancedFilter()
{
    // Other modes have no panel; the constructor skips a null result.
    if (m_info.mode != StatsMode::SalesDetail)
        return nullptr;
    m_advanced = new QWidget(this);
    m_advanced->setObjectName(QStringLiteral("advancedPanel"));
    auto *row = new QHBoxLayout(m_advanced);
    row->setContentsMargins(0, 0, 0, 0);
    // Each call adds a label, a box and its confirm button. The button narrows by the box's
    // trimmed text, and the box is captured by pointer so the text is read at click time.
    const auto field = [&](const QString &label, const char *name, DetailRowFilter::Kind kind) {
        auto *edit = TextBox(QString::fromLatin1(name), m_advanced);
        row->addWidget(new QLabel(label, m_advanced));
        row->addWidget(edit);
        auto *apply = new QPushButton(msg::kConfirm, m_advanced);
        apply->setObjectName(QString::fromLatin1(name) + QStringLiteral("Apply"));
        apply->setAutoDefault(false);
        connect(apply, &QPushButton::clicked, this,
                [this, edit, kind] { narrow(kind, edit->text().trimmed()); });
        row->addWidget(apply);
        return edit;
    };
    m_remark = field(msg::kRemarkContains, "remark", DetailRowFilter::Kind::Remark);
    m_operator = field(msg::kOperatorContains, "operator", DetailRowFilter::Kind::Operator);
    row->addStretch();
    m_advanced->hide();
    return m_advanced;
}

QPushButton *TForm_XXtj::chooserButton(QHBoxLayout *row, const char *name)
{
    auto *button = new QPushButton(msg::kChooserButton, this);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    // Fits the button to its caption plus 16 pixels of padding.
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(msg::kChooserButton) + 16);
    row->addWidget(button);
    return button;
}

QString TForm_XXtj::footer() const
{
    return m_footer->text();
}

statistics::StatsFilter TForm_XXtj::filter() const
{
    statistics::StatsFilter filter;
    filter.from = m_from->date();
    filter.to = m_to->date();
    filter.counterpart = m_counterpart->text().trimmed();
    filter.goods = m_goods->text().trimmed();
    // Only the sales detail has a salesman box, so the other modes leave this filter at its
    // default.
    if (m_salesman)
        filter.salesman = m_salesman->text().trimmed();
    return filter;
}

void TForm_XXtj::chooseCounterpart()
{
    TForm_find chooser(m_session, this);
    chooser.setWindowTitle(msg::ChooseCounterpart(m_info.counterpartLabel));
    chooser.setColumns({{kName, kName, true, 140},
                        {QStringLiteral("联系人"), QStringLiteral("联系人"), true, 80},
                        {QStringLiteral("电话"), QStringLiteral("电话"), true, 110},
                        {QStringLiteral("地址"), QStringLiteral("地址"), true, 200}});
    chooser.setSource(CounterpartChooserSource(m_session, m_info.counterpartLabel));
    // A cancel, or a result with no name, keeps the box's text; focus returns to the box either
    // way.
    if (chooser.exec() == QDialog::Accepted && chooser.result().name)
        m_counterpart->setText(*chooser.result().name);
    m_counterpart->setFocus();
}

void TForm_XXtj::chooseGoods()
{
    Session &session = m_session;
    // The chooser starts with the goods matching the current text and calls back for new choices
    // as the text changes. The callback holds session by reference, which lives longer than this
    // local chooser.
    TForm_SPinfo chooser(
        session, statistics::GoodsChoices(session, m_goods->text().trimmed()),
        [&session](const QString &text) { return statistics::GoodsChoices(session, text); }, this);
    // A negative chosen row means nothing was picked, and the box is left as it was.
    if (chooser.exec() == QDialog::Accepted && chooser.chosenRow() >= 0)
        m_goods->setText(chooser.rows().value(chooser.chosenRow(), kName).toString());
    m_goods->setFocus();
}

void TForm_XXtj::chooseSalesman()
{
    TForm_find chooser(m_session, this);
    chooser.setWindowTitle(msg::kChooseSalesman);
    chooser.setColumns({{kName, kName, true, 140},
                        {QStringLiteral("电话"), QStringLiteral("电话"), true, 110},
                        {QStringLiteral("地址"), QStringLiteral("地址"), true, 200}});
    chooser.setSource(TypedListSource(m_session, ListTable::Objects, statistics::kSalesmanKind));
    if (chooser.exec() == QDialog::Accepted && chooser.result().name)
        m_salesman->setText(*chooser.result().name);
    m_salesman->setFocus();
}

// A failed run was told by the core and a cancelled one was asked for: both keep the rows
// shown before.
void TForm_XXtj::query()
{
    // Disabled while the run lasts so the query cannot start again until it ends.
    m_query->setEnabled(false);
    const statistics::StatsFilter given = filter();
    statistics::StatsTable table;
    {
        // The inner block ends the progress display before the result is handled.
        RunProgress progress(this);
        table = m_info.isDetail()
                    ? statistics::QueryDetails(m_session, m_info.mode, given, progress.callback())
                    : statistics::Summarise(m_session, m_info.mode, given, progress.callback());
    }
    m_query->setEnabled(true);
    // A run that failed or was cancelled returns here, so m_rows, the grid and the remembered
    // period all stay as they were.
    if (!table.done())
        return;
    m_rows = std::move(table.rows);
    // Remembered only on success, for previewCharts.
    m_readFrom = given.from;
    m_readTo = given.to;
    if (m_info.isDetail()) {
        // The current m_filter is kept across queries, so the new rows come out already narrowed.
        DatesAsDays(m_rows);
        showRows();
        return;
    }
    m_grid->setRowSet(m_rows);
    m_footer->setText(table.footer);
    if (m_charts) {
        // When the daily read gives no value, the daily chart gets an empty series while the top
        // ten goods still come from the new rows.
        const auto days = statistics::DailySales(m_session, given, statistics::ChartScope::Summary);
        m_charts->setSeries(days.value_or(QList<statistics::DailyAmount>()),
                            statistics::TopGoodsOf(m_rows, kChartGoods));
    }
}

void TForm_XXtj::narrow(DetailRowFilter::Kind kind, const QString &text)
{
    // Only one narrowing holds at a time: document type, remark or operator.
    m_filter = {kind, text};
    showRows();
}

void TForm_XXtj::showRows()
{
    // Always narrows from the unchanged m_rows, so widening a filter brings rows back. The footer
    // counts only the rows shown.
    const db::RowSet shown = statistics::FilterDetailRows(m_rows, m_filter);
    m_footer->setText(
        statistics::DetailFooter(m_info.mode, shown, m_filter, m_session.settings.quantityFormat));
    m_grid->setRowSet(shown);
}

void TForm_XXtj::exportRows()
{
    ExportGrid(m_session, *m_grid, this, TotalsRow);
}

bool TForm_XXtj::writeSpreadsheet(const QString &path) const
{
    return WriteGridSpreadsheet(*m_grid, path, TotalsRow);
}

void TForm_XXtj::deleteInvalidDocuments()
{
    // Collects the document numbers of the rows in the grid, that is, only those left by the
    // narrowing. A successful delete reads again.
    QStringList numbers;
    for (int row = 0; row < m_grid->recordCount(); ++row)
        numbers.append(m_grid->value(row, QStringLiteral("单据编号")).toString());
    if (statistics::DeleteOrphanLines(m_session, numbers))
        query();
}

void TForm_XXtj::previewCharts()
{
    // Uses the period of the last successful read. Before any read those dates are invalid, so the
    // editors' dates are used instead.
    if (m_charts)
        PreviewCharts(m_session, this, m_info.caption,
                      m_readFrom.isValid() ? m_readFrom : m_from->date(),
                      m_readTo.isValid() ? m_readTo : m_to->date(), *m_charts);
}

// The layout as shown (order, visibility, widths) becomes the caption's stored layout.
void TForm_XXtj::storeLayoutAndClose()
{
    const GridEnvironment environment = SessionGridEnvironment(m_session);
    QList<GridColumn> columns = m_grid->columns();
    // Model columns beyond the stored layout come first in the header. With 12 model columns and
    // 10 layout columns the offset is 2, so layout column i is header section i + 2.
    const int offset = m_grid->model()->columnCount() - int(columns.size());
    for (int i = 0; i < columns.size(); ++i) {
        // Hidden columns keep their stored width, since their section size says nothing.
        if (columns[i].visible)
            columns[i].width = m_grid->horizontalHeader()->sectionSize(offset + i);
    }
    // Missing settings, or a failed clear or save, shows a hint and leaves the window open; only a
    // full store closes it.
    if (!environment.settings || !ClearGridSettings(*environment.settings, m_info.caption)
        || !SaveGridSettings(*environment.settings, m_info.caption, columns)) {
        m_session.prompter->info(msg::kLayoutNotStored, msg::kHint);
        return;
    }
    close();
}

// Enter in the counterpart or goods box opens its chooser, in a filter of the advanced
// panel it narrows, elsewhere it runs the query (on a button it presses the button).
void TForm_XXtj::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QWidget *focus = focusWidget();
    if (enter && focus == m_counterpart) {
        chooseCounterpart();
        return;
    }
    if (enter && focus == m_goods) {
        chooseGoods();
        return;
    }
    // Focus here is one of the two advanced line edits, which is what the cast relies on. The
    // filter kind follows whichever box has focus.
    if (enter && m_advanced && (focus == m_remark || focus == m_operator)) {
        narrow(focus == m_remark ? DetailRowFilter::Kind::Remark : DetailRowFilter::Kind::Operator,
               static_cast<QLineEdit *>(focus)->text().trimmed());
        return;
    }
    // Keys that do not run the query go to QDialog, which handles Escape by rejecting.
    if (!EnterRunsQuery(this, event, {m_grid}, [this] { query(); }))
        QDialog::keyPressEvent(event);
}

bool TForm_XXtj::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_tableLabel) {
            storeLayoutAndClose();
            return true;
        }
        // The labels are watched only in detail modes, and the action exists only there. A null
        // m_salesmanLabel matches no watched object.
        if (m_deleteInvalid && (watched == m_dateLabel || watched == m_salesmanLabel)) {
            m_deleteInvalid->setVisible(!m_deleteInvalid->isVisible());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void OpenStatistics(Session &session, QWidget *parent, const QString &mode)
{
    const statistics::StatsModeInfo *info = statistics::FindStatsMode(mode);
    // An unknown mode name opens nothing.
    if (!info)
        return;
    ShowAlone(new TForm_XXtj(session, info->mode, parent), true);
}

} // namespace fm::ui

/*
 * Shows a RowSet through a GridTableModel under a column layout, which either the caller gives or
 * is loaded from the settings database by key. loadLayout, loadDefinitionLayout, setColumns,
 * setExtraColumns and setRowNumbers all end in applyColumns. It stores the layout, adds the
 * row-number and extra columns, clears the sort and sets the hidden flags and widths of the view.
 * Title clicks alternate a descending and ascending row sort kept in m_sortColumn and m_sortOrder.
 * After the field settings window saves, reloadLayout reapplies the stored settings and emits
 * layoutReloaded.
 */
#include "datagrid.h"

#include "core/access/keys.h"
#include "core/access/permissions.h"
#include "core/common/messages.h"
#include "core/common/prompter.h"
#include "core/layout/columnsettings.h"
#include "core/startup/session.h"
#include "gridtablemodel.h"
#include "tform_ziduan.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>

#include <algorithm>

namespace fm::ui {

// settings may be null; grids built from such an environment neither load stored layouts nor offer
// the field settings item.
GridEnvironment SessionGridEnvironment(Session &session)
{
    GridEnvironment environment;
    environment.settings = session.connections.settings.get();
    environment.userName = session.user.userName;
    environment.context.hiddenFields = HiddenFieldList(session.connections.MainConnection());
    environment.context.canSeeCost = HasPermission(session.user, kShowCostPermission);
    return environment;
}

namespace {

// Pixel width of the row-number column that applyColumns prepends itself.
const int kRowNumberWidth = 35;

bool HasRowNumberColumn(const QList<GridColumn> &columns)
{
    return std::any_of(columns.begin(), columns.end(), IsRowNumberColumn);
}

} // namespace

DataGrid::DataGrid(const GridEnvironment &environment, Prompter &prompter, QWidget *parent)
    : QTableView(parent)
    , m_environment(environment)
    , m_prompter(prompter)
    , m_model(new GridTableModel(this))
    , m_menu(new QMenu(this))
{
    setModel(m_model);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setEditTriggers(NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    verticalHeader()->hide();
    // Row height follows the font: its line height plus 8 pixels of padding.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DataGrid::titleClicked);
    // Only the row number is forwarded, so listeners deal with record numbers rather than model
    // indexes.
    connect(this, &QAbstractItemView::activated, this,
            [this](const QModelIndex &index) { emit rowActivated(index.row()); });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { emit currentRecordChanged(current.row()); });

    m_fieldSettingsAction = m_menu->addAction(messages::kFieldSettingsCaption);
    // Stays hidden until applyColumns sees both a key and a settings database; while every action
    // is hidden, contextMenuEvent shows no menu.
    m_fieldSettingsAction->setVisible(false);
    connect(m_fieldSettingsAction, &QAction::triggered, this, &DataGrid::openFieldSettings);
}

DataGrid::~DataGrid() = default;

bool DataGrid::loadLayout(const QString &key, const QList<GridColumn> &design)
{
    m_key = key;
    m_definitionLayout = false;
    // LoadGridSettings edits a copy, leaving the caller's design untouched; without a settings
    // database the design is shown as given and the result is false.
    QList<GridColumn> columns = design;
    bool hadOperator = false;
    if (m_environment.settings)
        hadOperator =
            LoadGridSettings(*m_environment.settings, key, columns, m_environment.context);
    applyColumns(columns);
    return hadOperator;
}

void DataGrid::loadDefinitionLayout(const QString &key, const QList<GridColumnDef> &definitions)
{
    m_key = key;
    m_definitionLayout = true;
    // Kept so that reloadLayout can reload the definitions after a field-settings save.
    m_definitions = definitions;
    if (m_environment.settings)
        LoadGridSettings(*m_environment.settings, key, m_definitions, m_environment.context);
    applyColumns(ColumnsFromDefs(m_definitions));
}

void DataGrid::setColumns(const QList<GridColumn> &columns)
{
    // An empty key hides the field settings item in applyColumns and makes openFieldSettings
    // return at once.
    m_key.clear();
    m_definitionLayout = false;
    applyColumns(columns);
}

void DataGrid::setExtraColumns(const QList<GridColumn> &columns)
{
    m_extraColumns = columns;
    // Reapplies the current layout so only the extras change; this also clears any sort.
    applyColumns(m_columns);
}

void DataGrid::setRowNumbers(bool on)
{
    m_rowNumbers = on;
    applyColumns(m_columns);
}

void DataGrid::setRowSet(db::RowSet rows)
{
    // The old sort column and bold title belong to the previous rows. Selecting row 0 afterwards
    // means a non-empty set starts with a current record, while an empty set leaves it at -1.
    clearSortState();
    m_model->setRowSet(std::move(rows));
    if (m_model->rowCount() > 0)
        setCurrentRecord(0);
}

const db::RowSet &DataGrid::rowSet() const
{
    return m_model->rowSet();
}

int DataGrid::recordCount() const
{
    return m_model->rowCount();
}

void DataGrid::setNumberPattern(const QString &pattern)
{
    m_model->setNumberPattern(pattern);
}

void DataGrid::setColumnNumberPattern(const QString &field, const QString &pattern)
{
    m_model->setColumnNumberPattern(field, pattern);
}

void DataGrid::setColumnAlignment(const QString &field, Qt::Alignment alignment)
{
    m_model->setColumnAlignment(field, alignment);
}

void DataGrid::setRowForeground(RowForeground foreground)
{
    m_model->setRowForeground(std::move(foreground));
}

void DataGrid::setCellBackground(CellBackground background)
{
    m_model->setCellBackground(std::move(background));
}

void DataGrid::setUnsortableColumns(const QStringList &fields)
{
    m_unsortable = QSet<QString>(fields.begin(), fields.end());
}

int DataGrid::currentRecord() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

void DataGrid::setCurrentRecord(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    // Keeps the current column when moving between rows; otherwise it starts at 0 and steps right
    // past hidden columns, stopping at the last column even if that is hidden. Example: with
    // columns 0 and 1 hidden out of four, the cursor lands in column 2.
    int column = currentIndex().isValid() ? currentIndex().column() : 0;
    while (column < m_model->columnCount() - 1 && isColumnHidden(column))
        ++column;
    setCurrentIndex(m_model->index(row, column));
}

QVariant DataGrid::value(int row, const QString &field) const
{
    return m_model->value(row, field);
}

QVariant DataGrid::currentValue(const QString &field) const
{
    // With no current row this passes -1 to the model.
    return m_model->value(currentRecord(), field);
}

void DataGrid::openFieldSettings()
{
    if (m_key.isEmpty() || !m_environment.settings)
        return;
    // exec blocks until the window closes; only a Saved outcome reloads, so cancelling leaves the
    // grid as it was.
    TForm_ziduan window(m_environment, m_key, m_prompter, this);
    window.exec();
    if (window.outcome() == TForm_ziduan::Outcome::Saved)
        reloadLayout();
}

void DataGrid::contextMenuEvent(QContextMenuEvent *event)
{
    const QList<QAction *> actions = m_menu->actions();
    // The menu is skipped entirely when callers added nothing visible and the field settings item
    // is hidden.
    const bool anyItem = std::any_of(actions.begin(), actions.end(),
                                     [](const QAction *action) { return action->isVisible(); });
    if (!anyItem)
        return;
    // The menu key opens the menu at the current row rather than in the middle of the grid.
    QPoint position = event->globalPos();
    if (event->reason() == QContextMenuEvent::Keyboard && currentIndex().isValid())
        position = viewport()->mapToGlobal(visualRect(currentIndex()).center());
    m_menu->exec(position);
}

void DataGrid::titleClicked(int column)
{
    const QList<GridColumn> &shown = m_model->columns();
    if (column < 0 || column >= shown.size())
        return;
    if (!canSort(shown[column])) {
        m_prompter.info(messages::kColumnNotSortable, messages::kSystemPromptCaption);
        return;
    }
    // Example: the first click on column 3 sorts descending, the second ascending, the third
    // descending again; clicking another column always starts descending.
    const bool descendingNow = column == m_sortColumn && m_sortOrder == Qt::DescendingOrder;
    m_sortColumn = column;
    m_sortOrder = descendingNow ? Qt::AscendingOrder : Qt::DescendingOrder;
    m_model->sortRows(column, m_sortOrder);
    m_model->setBoldColumn(column);
    // Sorting moves the current row, so the view scrolls to keep it visible.
    if (currentIndex().isValid())
        scrollTo(currentIndex());
}

// The model shows the layout behind an added row-number column when the layout has none;
// hidden columns stay in the model so their values remain readable.
void DataGrid::applyColumns(const QList<GridColumn> &columns)
{
    m_columns = columns;
    QList<GridColumn> shown = columns;
    // m_columns keeps the layout without the added column, so while row numbers are on, view
    // column i corresponds to m_columns[i - 1]. Example: a five-column layout with row numbers
    // gives six model columns plus the extras.
    if (m_rowNumbers && !HasRowNumberColumn(columns))
        shown.prepend({QString(), messages::kRowNumberTitle, true, kRowNumberWidth, true});
    shown += m_extraColumns;
    clearSortState();
    m_model->setColumns(shown);
    for (int i = 0; i < shown.size(); ++i) {
        setColumnHidden(i, !shown[i].visible);
        // A width of 0 or less leaves the header's current section size in place.
        if (shown[i].width > 0)
            horizontalHeader()->resizeSection(i, shown[i].width);
    }
    // The item shows only when the layout has a key and a settings database exists, matching the
    // early return in openFieldSettings.
    m_fieldSettingsAction->setVisible(!m_key.isEmpty() && m_environment.settings);
}

// Reloads from the columns now shown, as the layout rules expect: a column the window
// left out (such as the added "操作员") is then stored at the end of the layout.
void DataGrid::reloadLayout()
{
    // Reloads from the layout now shown (m_columns or m_definitions) rather than the caller's
    // first design.
    if (m_definitionLayout) {
        loadDefinitionLayout(m_key, m_definitions);
    } else {
        loadLayout(m_key, m_columns);
    }
    emit layoutReloaded();
}

bool DataGrid::canSort(const GridColumn &column) const
{
    // A column can be sorted only when it is not the row-number column, is not listed as
    // unsortable, and its field exists in the row set; any other title click gets the not-sortable
    // prompt.
    return !IsRowNumberColumn(column) && !m_unsortable.contains(column.field)
           && m_model->rowSet().columnIndex(column.field) >= 0;
}

void DataGrid::clearSortState()
{
    m_sortColumn = -1;
    m_sortOrder = Qt::AscendingOrder;
    // -1 removes the bold from whichever title had it.
    m_model->setBoldColumn(-1);
}

} // namespace fm::ui

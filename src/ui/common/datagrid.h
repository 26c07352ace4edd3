#pragma once

#include "core/db/rowset.h"
#include "core/layout/gridlayout.h"
#include "gridtablemodel.h"

#include <QSet>
#include <QTableView>

class QAction;
class QMenu;

namespace fm {
class Prompter;
struct Session;
} // namespace fm

namespace fm::ui {

// What the grids of a run read their layouts with: the settings database, the operator,
// the hidden-field list and whether costs may be shown.
GridEnvironment SessionGridEnvironment(Session &session);

// The shared list grid: rows of a RowSet under a column layout (stored per grid key in the
// settings database), a first "序号" column of row numbers, sorting by a click on a column
// title (descending first, then ascending; the clicked title bold), and the context item
// "字段设置" that edits the stored layout and shows it at once. Rows are selected whole
// and read-only; Enter or a double-click reports the row through rowActivated.
class DataGrid : public QTableView
{
    Q_OBJECT

public:
    DataGrid(const GridEnvironment &environment, Prompter &prompter, QWidget *parent = nullptr);
    ~DataGrid() override;

    // Shows the stored layout of `key` over the design (LoadGridSettings); the result is
    // LoadGridSettings' report of the "操作员" column of "销售明细查询".
    bool loadLayout(const QString &key, const QList<GridColumn> &design);
    // The same for a layout of string-grid column definitions.
    void loadDefinitionLayout(const QString &key, const QList<GridColumnDef> &definitions);
    // A fixed layout without stored settings and without "字段设置".
    void setColumns(const QList<GridColumn> &columns);
    // The layout shown, without the row-number column the grid adds itself.
    QList<GridColumn> columns() const { return m_columns; }
    QString gridKey() const { return m_key; }

    // Columns shown after the layout without belonging to it: never stored, kept when the
    // layout is reloaded, absent from columns(). For columns that depend on the rows shown,
    // such as the sizes of a garment document.
    void setExtraColumns(const QList<GridColumn> &columns);

    // Whether the grid adds a "序号" column when the layout has none (the default).
    void setRowNumbers(bool on);

    void setRowSet(db::RowSet rows);
    const db::RowSet &rowSet() const;
    int recordCount() const;

    // Floating-point values are shown with this pattern (FormatNumber, then TrimZeros);
    // a column may have its own, e.g. amounts of money.
    void setNumberPattern(const QString &pattern);
    void setColumnNumberPattern(const QString &field, const QString &pattern);
    // A column's cells aligned as given instead of by their values' type.
    void setColumnAlignment(const QString &field, Qt::Alignment alignment);
    // Colours each row's text, e.g. by the sign of a balance; a selected row keeps the
    // palette's highlighted text.
    void setRowForeground(RowForeground foreground);
    // Colours single cells, e.g. a unit without a known ratio.
    void setCellBackground(CellBackground background);

    // Columns whose title click gives "本列不支持排序！" instead of sorting.
    void setUnsortableColumns(const QStringList &fields);

    // Rows in the order shown; -1 when there is no current row.
    int currentRecord() const;
    void setCurrentRecord(int row);
    QVariant value(int row, const QString &field) const;
    QVariant currentValue(const QString &field) const;

    // The menu of a right click (or the menu key); callers may add their own items.
    QMenu *contextMenu() const { return m_menu; }
    QAction *fieldSettingsAction() const { return m_fieldSettingsAction; }

public slots:
    // Opens the column settings window for the grid key and reloads the layout after a
    // save. Does nothing for a grid without a key or without a settings database.
    void openFieldSettings();

signals:
    void rowActivated(int row);
    void currentRecordChanged(int row);
    void layoutReloaded();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void titleClicked(int column);
    void applyColumns(const QList<GridColumn> &columns);
    void reloadLayout();
    bool canSort(const GridColumn &column) const;
    void clearSortState();

    GridEnvironment m_environment;
    Prompter &m_prompter;
    GridTableModel *m_model = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_fieldSettingsAction = nullptr;
    QString m_key;
    QList<GridColumn> m_columns;
    QList<GridColumn> m_extraColumns;
    QList<GridColumnDef> m_definitions;
    bool m_definitionLayout = false;
    bool m_rowNumbers = true;
    QSet<QString> m_unsortable;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

} // namespace fm::ui

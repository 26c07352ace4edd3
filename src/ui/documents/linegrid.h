#pragma once

#include <QList>
#include <QString>
#include <QTableView>

namespace fm {
class DocumentSession;
}

class QAction;

namespace fm::ui {

class LineTableModel;

// A column of the line grid: a column name of DocumentSession::LineColumns() and its width
// in pixels; hidden columns stay addressable but are not shown.
struct LineGridColumn
{
    QString name;
    int width = 60;
    bool shown = true;
    QString title = {}; // empty: the column's own caption
};

// The line grid of the entry windows over the lines of a DocumentSession. Cells are edited
// in place; the session decides which columns are read-only and which offer a drop-down
// (units, warehouses, stock attributes), and refuses a text it cannot take, which then
// reappears unchanged.
class LineGrid : public QTableView
{
    Q_OBJECT

public:
    LineGrid(DocumentSession &session, QWidget *parent = nullptr);

    void setLineColumns(const QList<LineGridColumn> &columns);
    // Shows the layout stored under `key` (column order, titles, widths, hidden columns)
    // over `design`, storing the design when nothing is stored yet, and offers "字段设置"
    // in the grid's context menu to change it.
    void loadLayout(const QString &key, const QList<LineGridColumn> &design);
    // The column settings window of the layout; the grid follows a save at once.
    void openFieldSettings();
    // Every line column at a width that suits its content.
    static QList<LineGridColumn> AllColumns();

    // Looks a name typed into line `row` up like the goods field: one match fills the line,
    // several are offered in the goods chooser, none keeps the typed name.
    void lookUpGoods(int row, const QString &text);

    // The line of the current cell; -1 when there is none.
    int currentLine() const;
    bool isEditing() const { return state() == EditingState; }
    // The view's column showing `name`; -1 when it has none.
    int columnOf(const QString &name) const;

private:
    void reload();

    DocumentSession &m_session;
    LineTableModel *m_model = nullptr;
    QString m_layoutKey;
    QList<LineGridColumn> m_design;
};

} // namespace fm::ui

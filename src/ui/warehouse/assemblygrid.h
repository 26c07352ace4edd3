#pragma once

#include <QTableView>

#include <functional>

namespace fm {
struct Session;
}

namespace fm::ui {

class AssemblyLinesModel;

// An editable grid of the disassembly window, outgoing or incoming, under its stored layout
// ("拆装出库单" or "拆装入库单", "字段设置" in its context menu). A cell with choices drops
// down what the row's goods has: its stock rows' attributes, its units, or the warehouses;
// a number cell takes digits and the point only. Every edit of a name cell's text is
// reported (nameTyped), so the window can look the goods up once typing pauses. Enter in a
// quantity cell moves on to the name of the next row. Tab leaves the grid.
class AssemblyGrid : public QTableView
{
    Q_OBJECT

public:
    enum class Side { Outgoing, Incoming };

    AssemblyGrid(Session &session, Side side, QWidget *parent = nullptr);

    Side side() const { return m_side; }
    AssemblyLinesModel *lines() const { return m_lines; }
    // The view's column of a field; -1 when the layout lacks it.
    int columnOf(const QString &field) const;
    QString layoutKey() const;

    void loadLayout();
    void openFieldSettings();
    void setReadOnly(bool on);

    // The row of the cursor; the last (empty) row when there is no current cell.
    int currentLine() const;
    // Puts the cursor on `field` of `row` (on the name when the layout lacks the field) and
    // gives the grid the focus.
    void focusCell(int row, const QString &field);
    // The name cell of `row` in the grid's own coordinates.
    QRect nameCellRect(int row) const;

    // Sees a key pressed in a name cell's editor first; true when it took the key. Enter is
    // not shown to it: the typed name is written and nameEntered follows.
    void setNameKeyHandler(std::function<bool(int key)> handler);
    bool handleNameKey(int key) const;

    // The drop-down values of `field` for `row`, as values to store (texts or date-times).
    QVariantList choices(int row, const QString &field) const;

signals:
    void nameTyped(const QString &text);
    // A name cell's editor closed: its typing is over, however it ended.
    void nameLeft();
    void nameEntered();
    void entered();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    Session &m_session;
    Side m_side;
    AssemblyLinesModel *m_lines = nullptr;
    std::function<bool(int key)> m_nameKeys;
};

} // namespace fm::ui

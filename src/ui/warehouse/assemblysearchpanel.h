#pragma once

#include "core/db/rowset.h"

#include <QFrame>

class QLineEdit;

namespace fm {
struct Session;
}

namespace fm::ui {

class DataGrid;

// The goods search list of the disassembly window, shown under the name cell being typed
// in: the goods found with their stock rows, its own search box ("商品智能搜索", "查询") and
// "录入". "录入", Enter or a double-click in the list reports the current row (chosen); Esc
// hides the panel (dismissed).
class AssemblySearchPanel : public QFrame
{
    Q_OBJECT

public:
    AssemblySearchPanel(Session &session, QWidget *parent);

    DataGrid *list() const { return m_list; }
    QLineEdit *searchBox() const { return m_box; }

    // Shows `rows` (a flag as 是 or 否), the first one current.
    void showRows(const db::RowSet &rows);
    // The rows in the order shown.
    const db::RowSet &rows() const;

    // Wide enough for every column of the list.
    QSize sizeHint() const override;

signals:
    void searchWanted(const QString &text);
    void chosen(int row);
    void dismissed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void choose();

    DataGrid *m_list = nullptr;
    QLineEdit *m_box = nullptr;
};

} // namespace fm::ui

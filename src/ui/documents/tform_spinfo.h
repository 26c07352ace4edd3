#pragma once

#include "core/db/rowset.h"

#include <QDialog>

#include <functional>

class QTableWidget;

namespace fm {
struct Session;
}

namespace fm::ui {

// The goods chooser "选择商品" of the sales entry window: the goods found by a search,
// those without stock drawn in red. "选择 Enter" or a double click chooses a row, "返回 ESC"
// closes without a choice, "查询 F3" asks for another text and searches again.
class TForm_SPinfo : public QDialog
{
    Q_OBJECT

public:
    using Search = std::function<db::RowSet(const QString &text)>;

    TForm_SPinfo(Session &session, db::RowSet rows, Search search, QWidget *parent = nullptr);

    // The rows shown (a new search replaces them) and the chosen one; -1 without a choice.
    const db::RowSet &rows() const { return m_rows; }
    int chosenRow() const { return m_chosen; }
    QTableWidget *table() const { return m_table; }

public slots:
    void choose();
    void query();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showRows();

    Session &m_session;
    db::RowSet m_rows;
    Search m_search;
    QTableWidget *m_table = nullptr;
    int m_chosen = -1;
};

} // namespace fm::ui

#pragma once

#include "core/layout/gridlayout.h"

#include <QDialog>

class QTableWidget;

namespace fm {
struct Session;
}

namespace fm::ui {

// "淘宝销售单采集": an online-shop order list read into an editable grid, each row with the
// number of orders the stock confirms (a shortfall negative and red). Nothing is written to
// the database.
class TForm_inTaobao : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_inTaobao(Session &session, QWidget *parent = nullptr);

    QTableWidget *grid() const { return m_grid; }
    // The visible columns of the stored layout, the row numbers first.
    QList<GridColumn> columns() const { return m_columns; }

public slots:
    // Asks for the order file and imports it.
    void chooseFile();
    // Reads the file into the grid; an unreadable file is told and keeps the rows shown.
    void importFile(const QString &path);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Session &m_session;
    QList<GridColumn> m_columns;
    QTableWidget *m_grid = nullptr;
};

// The main window's 淘宝订单导入, modal.
void OpenOrderImport(Session &session, QWidget *parent);

} // namespace fm::ui

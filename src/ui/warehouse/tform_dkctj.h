#pragma once

#include "core/printing/reportdata.h"

#include <QDialog>

namespace fm {
struct Session;
}

namespace fm::ui {

class DataGrid;

// "低库存统计": every goods whose stock is below its lower limit, with the quantity still to
// buy to reach it; computed when the window is made.
class TForm_dkctj : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_dkctj(Session &session, QWidget *parent = nullptr);

    DataGrid *grid() const { return m_grid; }
    // What "打印商品采购表" prints: the rows as shown, with the company and the operator.
    printing::ReportData purchaseListData() const;

public slots:
    // Reads the low-stock goods again; a failed read leaves the grid empty.
    void compute();
    void exportRows();
    // "打印商品采购表": previews the purchase list; without rows it is refused.
    void printPurchaseList();

private:
    Session &m_session;
    DataGrid *m_grid = nullptr;
};

// Opens the statistics maximised and not modal; an open one is closed first.
void OpenLowStock(Session &session, QWidget *parent);

} // namespace fm::ui

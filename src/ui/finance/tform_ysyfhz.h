#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

namespace fm {
struct Session;
}

namespace fm::ui {

class DataGrid;

// "应收款、应付款 汇总表": every counterparty with an open balance whose name contains the
// text searched, the sums of the receivables and payables, the ledger of a row
// ("查看明细", Enter or a double-click) and the booking of a repayment ("还款").
class TForm_ysyfhz : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_ysyfhz(Session &session, QWidget *parent = nullptr);

    DataGrid *grid() const { return m_grid; }

public slots:
    void search();
    void viewDetails();
    void repay();
    void exportRows();

private:
    Session &m_session;
    QLineEdit *m_name = nullptr;
    DataGrid *m_grid = nullptr;
    QLabel *m_receivable = nullptr;
    QLabel *m_payable = nullptr;
};

// The main window's 未结款汇总: maximised and non-modal, searched once; an open summary is
// closed first.
void OpenOpenItems(Session &session, QWidget *parent);

} // namespace fm::ui

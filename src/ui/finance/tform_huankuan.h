#pragma once

#include <QDialog>

class QLabel;

namespace fm {
struct Session;
}

namespace fm::ui {

class DataGrid;

// "财务记录": the ledger of one counterparty with its balance, the booking of a repayment
// ("还款"), the export of the rows and the deletion of a ledger row from the grid's menu.
class TForm_huankuan : public QDialog
{
    Q_OBJECT

public:
    TForm_huankuan(Session &session, const QString &counterpartKind, const QString &counterpart,
                   QWidget *parent = nullptr);

    DataGrid *grid() const { return m_grid; }

public slots:
    // Reads the rows and the balance again; the current row stays where it was.
    void reload();
    void repay();
    void exportRows();
    void deleteCurrent();

private:
    void showRows(int row);
    void showBalance(double balance);

    Session &m_session;
    QString m_kind;
    QString m_name;
    DataGrid *m_grid = nullptr;
    QLabel *m_balance = nullptr;
};

// The main window's 应收款查询 and 应付款查询: a chooser of the counterparties of the kind
// (顾客 or 供应商), then the ledger of the one chosen, maximised and non-modal. An open
// ledger window is closed first; without a choice nothing opens.
void OpenAccountLedger(Session &session, QWidget *parent, const QString &counterpartKind);

// The ledger of one counterparty, maximised and modal over `parent`.
void ShowAccountLedger(Session &session, QWidget *parent, const QString &counterpartKind,
                       const QString &counterpart);

} // namespace fm::ui

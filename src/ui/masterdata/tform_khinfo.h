#pragma once

#include "core/masterdata/counterparties.h"

#include <QDialog>

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace fm {
struct Session;
}

namespace fm::ui {

class DataGrid;

// "客户管理": the customers of the operator's areas, narrowed by a search text or an area
// node, with the editor, deletion, the spreadsheet export and import, and the booking of a
// ledger entry. Every list change (save, delete, import) reads the list and the area tree
// again.
class TForm_KHinfo : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_KHinfo(Session &session, QWidget *parent = nullptr);

    DataGrid *grid() const { return m_grid; }
    QTreeWidget *areaTree() const { return m_areas; }

public slots:
    void search();
    void readMemberCard();
    void createCustomer();
    void changeCustomer();
    void deleteCustomer();
    void exportRows();
    void addLedgerEntry();
    void importCustomers();
    void setMemberPassword();
    void clearMemberPassword();
    void exchangePoints();
    void showExchangeRecords();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildContextMenu();
    void areaChosen(QTreeWidgetItem *item);
    // Runs the query and shows its rows; `row` is the row to make current afterwards.
    void showQuery(const masterdata::CustomerQuery &query, int row = 0);
    void rebuildAreaTree();

    Session &m_session;
    QLineEdit *m_search = nullptr;
    QTreeWidget *m_areas = nullptr;
    DataGrid *m_grid = nullptr;
    masterdata::CustomerQuery m_query; // what the list shows, read again after a change
};

// The main window's 顾客信息: maximised and non-modal; an open customer window is closed
// first. It starts with the first 50 customers.
void OpenCustomerWindow(Session &session, QWidget *parent);

} // namespace fm::ui

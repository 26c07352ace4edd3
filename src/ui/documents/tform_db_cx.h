#pragma once

#include "core/documents/recordquery.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace fm {
struct Session;
}

namespace fm::ui {

class DataGrid;

// The record query of one document type ("销售记录查询", "物品入库记录查询", ...): the posted
// headers the filters select, the lines of the header chosen, and what can be done to a
// posted document from here: reprinting, voiding, reopening for a change, its free
// attributes, a repayment of its unpaid rest, and deleting the type's old documents. A
// number typed into 单号 searches every period, so the other filters step aside then.
class TForm_DB_CX : public QDialog
{
    Q_OBJECT

public:
    TForm_DB_CX(Session &session, const RecordQueryKind &kind, QWidget *parent = nullptr);

    const RecordQueryKind &kind() const { return m_kind; }
    DataGrid *headerGrid() const { return m_headers; }
    DataGrid *lineGrid() const { return m_lines; }

public slots:
    // Runs the query and puts the cursor on the last row.
    void query();
    void printPreview();
    void printDesign();
    void voidDocument();
    void reopenDocument();
    void deleteHistory();
    void viewAttributes();
    void repay();
    void exportRows();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLayout *buildFilters();
    QLayout *buildButtons();
    QPushButton *chooserButton(const char *name);
    void chooseCounterpart();
    void chooseSalesman();
    void numberChanged(const QString &text);
    // Runs the query again with the cursor as near to `row` as the new rows allow.
    void requery(int row);
    void showRows(const db::RowSet &rows, int row);
    void showLines(int row);
    void clearLines();
    // The number of the header under the cursor; empty when none.
    QString currentNumber() const;

    Session &m_session;
    RecordQueryKind m_kind;
    QLineEdit *m_number = nullptr;
    QLineEdit *m_counterpart = nullptr;
    QLineEdit *m_salesman = nullptr;
    QComboBox *m_operator = nullptr;
    QComboBox *m_method = nullptr;
    QComboBox *m_warehouse = nullptr;
    QCheckBox *m_unpaid = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QPushButton *m_query = nullptr;
    // What steps aside while a number is typed.
    QList<QWidget *> m_otherFilters;
    QList<QWidget *> m_period;

    DataGrid *m_headers = nullptr;
    DataGrid *m_lines = nullptr;
    QLabel *m_sumLine = nullptr;
    QLabel *m_customerLine = nullptr;
    QLabel *m_lineCaption = nullptr;
    // Set while the header rows are replaced, when the cursor passes rows on its way.
    bool m_filling = false;
};

// Opens the record query of `recordType` (the goods query's own one with `goodsWindow`),
// maximised and non-modal; an open record query is closed first. A type without a record
// query opens nothing.
void OpenRecordQuery(Session &session, QWidget *parent, const QString &recordType,
                     bool goodsWindow = false);

} // namespace fm::ui

#pragma once

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace fm {
struct Session;
}

namespace fm::ui {

class DataGrid;

// "资金收支查询": the cash-book rows of a period under the chosen filters with the sums of
// income, expense and balance, the daily entry windows, the export and the deletion of a
// row from the grid's menu. Enter in a filter runs the query.
class TForm_shouzhiGM : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_shouzhiGM(Session &session, QWidget *parent = nullptr);

    DataGrid *grid() const { return m_grid; }

public slots:
    void query();
    void enterDaily(const QString &kind);
    void exportRows();
    void deleteCurrent();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLayout *buildFilters();
    QString money(double amount) const;

    Session &m_session;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QComboBox *m_type = nullptr;
    QComboBox *m_method = nullptr;
    QComboBox *m_operator = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_remark = nullptr;
    DataGrid *m_grid = nullptr;
    QLabel *m_period = nullptr;
    QLabel *m_income = nullptr;
    QLabel *m_expense = nullptr;
    QLabel *m_balance = nullptr;
};

// The main window's 资金收支汇总: maximised and non-modal, queried once for today; an open
// fund query is closed first.
void OpenCashSummary(Session &session, QWidget *parent);

} // namespace fm::ui

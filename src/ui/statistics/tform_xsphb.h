#pragma once

#include <QDate>
#include <QDialog>

class QDateEdit;
class QPushButton;

namespace fm {
struct Session;
}

namespace fm::ui {

class DataGrid;
class SalesChartView;

// "商品销售排行榜": the goods ranked by net quantity sold in the period, with the charts of
// the daily sales and the best sellers beside the table, an export to a spreadsheet and the
// charts' report.
class TForm_XSPHB : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_XSPHB(Session &session, QWidget *parent = nullptr);

    DataGrid *grid() const { return m_grid; }
    SalesChartView *charts() const { return m_charts; }

public slots:
    void query();
    void exportRows();
    void previewCharts();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Session &m_session;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QPushButton *m_query = nullptr;
    DataGrid *m_grid = nullptr;
    SalesChartView *m_charts = nullptr;
    QDate m_readFrom;
    QDate m_readTo;
};

// Opens the ranking maximised and not modal; an open one is closed first.
void OpenSalesRanking(Session &session, QWidget *parent);

} // namespace fm::ui

#pragma once

#include "core/statistics/details.h"
#include "core/statistics/modes.h"

#include <QDate>
#include <QDialog>

class QAction;
class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace fm {
struct Session;
}

namespace fm::ui {

class DataGrid;
class SalesChartView;

// The sales and purchase statistics in one of four modes: the summaries per counterparty
// and goods ("销售统计", "采购统计") and the line lists ("销售明细查询", "采购明细查询").
// "查询" runs the mode's statistic for the filters; the detail lists can then be narrowed
// by document type or, for sales, by "高级过滤" without reading again, the footer following
// the rows shown. The sales summary shows its charts beside the table. Double-clicking the
// table label stores the grid's layout and closes the window; double-clicking "日期：" (or
// "业务员：") shows or hides the grid's "删除无效单据" in the detail lists.
class TForm_XXtj : public QDialog
{
    Q_OBJECT

public:
    TForm_XXtj(Session &session, statistics::StatsMode mode, QWidget *parent = nullptr);

    statistics::StatsMode mode() const { return m_info.mode; }
    DataGrid *grid() const { return m_grid; }
    // Null except in the sales summary.
    SalesChartView *charts() const { return m_charts; }
    QString footer() const;
    QAction *deleteInvalidAction() const { return m_deleteInvalid; }
    // What "导出Excel" writes to the file it asks for: the grid, then its totals row.
    bool writeSpreadsheet(const QString &path) const;

public slots:
    void query();
    void exportRows();
    void deleteInvalidDocuments();
    void previewCharts();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLayout *buildFilters();
    QLayout *buildPeriod();
    QWidget *buildAdvancedFilter();
    QPushButton *chooserButton(QHBoxLayout *row, const char *name);
    void chooseCounterpart();
    void chooseGoods();
    void chooseSalesman();
    // Replaces the filter narrowing the rows read and shows them.
    void narrow(statistics::DetailRowFilter::Kind kind, const QString &text);
    void showRows();
    void storeLayoutAndClose();
    statistics::StatsFilter filter() const;

    Session &m_session;
    const statistics::StatsModeInfo &m_info;
    QLineEdit *m_counterpart = nullptr;
    QLineEdit *m_goods = nullptr;
    QComboBox *m_type = nullptr;
    QLineEdit *m_salesman = nullptr;
    QLabel *m_salesmanLabel = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QLabel *m_dateLabel = nullptr;
    QPushButton *m_query = nullptr;
    QWidget *m_advanced = nullptr;
    QLineEdit *m_remark = nullptr;
    QLineEdit *m_operator = nullptr;
    QLabel *m_tableLabel = nullptr;
    DataGrid *m_grid = nullptr;
    SalesChartView *m_charts = nullptr;
    QLabel *m_footer = nullptr;
    QAction *m_deleteInvalid = nullptr;

    db::RowSet m_rows; // as read, before narrowing
    statistics::DetailRowFilter m_filter;
    QDate m_readFrom; // the period of the rows read
    QDate m_readTo;
};

// Opens the statistics window in the mode named by its caption or main-window item,
// maximised and not modal; an open one is closed first. Any other name opens nothing.
void OpenStatistics(Session &session, QWidget *parent, const QString &mode);

} // namespace fm::ui

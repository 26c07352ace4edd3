#pragma once

#include "core/printing/reportdata.h"
#include "core/statistics/summaries.h"

#include <QImage>
#include <QWidget>

class QChartView;

namespace fm {
struct Session;
}

namespace fm::ui {

// The charts beside the sales summary and the ranking: the net sales amount of every day of
// the period as a line, and the best-selling goods by net quantity as bars. They only
// illustrate the table beside them, which stays the exact figure.
class SalesChartView : public QWidget
{
    Q_OBJECT

public:
    explicit SalesChartView(QWidget *parent = nullptr);

    void setSeries(const QList<statistics::DailyAmount> &days,
                   const QList<statistics::TopGoods> &top);
    void clear();

    const QList<statistics::DailyAmount> &days() const { return m_days; }
    const QList<statistics::TopGoods> &topGoods() const { return m_top; }
    // Points of the daily line and bars of the goods chart as drawn.
    int drawnDays() const;
    int drawnGoods() const;

    // Both charts side by side at a printable size, drawn afresh from the series.
    QImage picture() const;

private:
    QChartView *m_daily = nullptr;
    QChartView *m_goods = nullptr;
    QList<statistics::DailyAmount> m_days;
    QList<statistics::TopGoods> m_top;
};

// What the report template "统计图表" prints: the title, period and operator, the charts'
// picture ("图表") and the goods of the bar chart as rows (项目, 数量, 金额).
printing::ReportData ChartReportData(Session &session, const QString &title, const QDate &from,
                                     const QDate &to, const SalesChartView &charts);

// Shows the charts' report in the print preview, from which it is printed.
void PreviewCharts(Session &session, QWidget *parent, const QString &title, const QDate &from,
                   const QDate &to, const SalesChartView &charts);

} // namespace fm::ui

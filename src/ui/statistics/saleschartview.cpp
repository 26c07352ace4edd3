/*
 * Draws the daily sales line and the top-goods bars with Qt Charts and turns them into a printable
 * report. Free functions build each chart from plain series. SalesChartView keeps the last series
 * it was given and swaps fresh charts into its two views on every setSeries. picture() builds
 * another pair, so the image does not depend on the on-screen sizes. ChartReportData packs that
 * picture as PNG, together with the title, period, operator and goods rows, and PreviewCharts
 * passes the result to the print preview.
 */
#include "saleschartview.h"

#include "core/common/numberformat.h"
#include "core/startup/session.h"
#include "core/statistics/messages.h"
#include "ui/printing/reportoutput.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QHorizontalBarSeries>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>

#include <algorithm>

namespace fm::ui {

namespace {

namespace msg = statistics::messages;

// Pixels of each chart in the printed picture; A4 width at about 180 dots per inch.
constexpr QSize kPictureChart(700, 560);
// Ticks on the date axis: enough to read a month, few enough not to overlap.
constexpr int kMaxDateTicks = 8;

QChart *NewChart(const QString &title)
{
    auto *chart = new QChart;
    chart->setTitle(title);
    chart->legend()->hide();
    // With no animation, a chart rendered once off-screen already shows its final state.
    chart->setAnimationOptions(QChart::NoAnimation);
    return chart;
}

QChart *DailyChart(const QList<statistics::DailyAmount> &days)
{
    QChart *chart = NewChart(msg::kDailySalesChart);
    auto *line = new QLineSeries(chart);
    // Both bounds start at zero, so the value axis always includes zero. For example, amounts 50
    // and 120 give 0 to 120, and a negative day stretches the axis below zero.
    double low = 0;
    double high = 0;
    for (const statistics::DailyAmount &day : days) {
        // The x value is the day's midnight in milliseconds since the epoch, the unit that
        // QDateTimeAxis maps.
        line->append(double(QDateTime(day.day, QTime(0, 0)).toMSecsSinceEpoch()), day.amount);
        low = std::min(low, day.amount);
        high = std::max(high, day.amount);
    }
    chart->addSeries(line);
    auto *dates = new QDateTimeAxis(chart);
    dates->setFormat(QStringLiteral("MM-dd"));
    // Example: 3 days give 3 ticks and 30 days give 8; an empty period still gets 2 ticks.
    dates->setTickCount(std::clamp(int(days.size()), 2, kMaxDateTicks));
    if (!days.isEmpty()) {
        // A period of one day still needs an axis of some length.
        const QDate last = std::max(days.last().day, days.first().day.addDays(1));
        // With a single day, first and last are the same date, so the range is widened to run to
        // the next day.
        dates->setRange(QDateTime(days.first().day, QTime(0, 0)), QDateTime(last, QTime(0, 0)));
    }
    chart->addAxis(dates, Qt::AlignBottom);
    line->attachAxis(dates);
    auto *amounts = new QValueAxis(chart);
    amounts->setTitleText(msg::kAmountAxis);
    // A flat range, such as all days at zero, becomes 0 to 1 so the axis has some length;
    // applyNiceNumbers then rounds the ends to readable values.
    amounts->setRange(low, high > low ? high : low + 1);
    amounts->applyNiceNumbers();
    chart->addAxis(amounts, Qt::AlignLeft);
    line->attachAxis(amounts);
    return chart;
}

// Horizontal bars draw their first category at the bottom, so the best seller goes last.
QChart *GoodsChart(const QList<statistics::TopGoods> &top)
{
    QChart *chart = NewChart(msg::kTopGoodsChart);
    auto *set = new QBarSet(msg::kQuantityAxis);
    QStringList names;
    double high = 0;
    // Iterating in reverse puts the first entry of `top` in the last category, which is drawn at
    // the top.
    for (auto goods = top.crbegin(); goods != top.crend(); ++goods) {
        set->append(goods->quantity);
        names.append(goods->name);
        high = std::max(high, goods->quantity);
    }
    auto *bars = new QHorizontalBarSeries(chart);
    bars->append(set);
    bars->setLabelsVisible(true);
    chart->addSeries(bars);
    auto *categories = new QBarCategoryAxis(chart);
    categories->append(names);
    chart->addAxis(categories, Qt::AlignLeft);
    bars->attachAxis(categories);
    auto *quantities = new QValueAxis(chart);
    quantities->setTitleText(msg::kQuantityAxis);
    // An empty or all-zero list gets a range of 0 to 1.
    quantities->setRange(0, high > 0 ? high : 1);
    quantities->applyNiceNumbers();
    chart->addAxis(quantities, Qt::AlignBottom);
    bars->attachAxis(quantities);
    return chart;
}

// Replaces a view's chart; the view owns and frees the old one.
void Show(QChartView *view, QChart *chart)
{
    QChart *old = view->chart();
    view->setChart(chart);
    // The old chart is deleted only after setChart, so the view never holds a freed chart.
    delete old;
}

// Paints a chart, built for the purpose, into `area` of `painter`.
void PaintChart(QPainter &painter, QChart *chart, const QRectF &area)
{
    QGraphicsScene scene;
    scene.addItem(chart); // the scene frees the chart
    chart->resize(area.size());
    // The source rectangle starts at the scene origin and has the chart's own size, so the whole
    // chart fills `area` without scaling.
    scene.render(&painter, area, QRectF(QPointF(0, 0), area.size()));
}

} // namespace

SalesChartView::SalesChartView(QWidget *parent)
    : QWidget(parent)
    , m_daily(new QChartView(this))
    , m_goods(new QChartView(this))
{
    for (QChartView *view : {m_daily, m_goods}) {
        view->setRenderHint(QPainter::Antialiasing);
        view->setMinimumSize(240, 160);
    }
    m_daily->setObjectName(QStringLiteral("dailyChart"));
    m_goods->setObjectName(QStringLiteral("goodsChart"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_daily, 3);
    layout->addWidget(m_goods, 2);
    // clear installs empty charts, so both views hold a chart from the start and drawnDays and
    // drawnGoods can always read chart().
    clear();
}

void SalesChartView::setSeries(const QList<statistics::DailyAmount> &days,
                               const QList<statistics::TopGoods> &top)
{
    // These copies are kept because picture() and the report rows are rebuilt from them.
    m_days = days;
    m_top = top;
    Show(m_daily, DailyChart(days));
    Show(m_goods, GoodsChart(top));
}

void SalesChartView::clear()
{
    setSeries({}, {});
}

int SalesChartView::drawnDays() const
{
    const QList<QAbstractSeries *> series = m_daily->chart()->series();
    // The cast holds because DailyChart adds exactly one series, a line.
    return series.isEmpty() ? 0 : int(static_cast<QLineSeries *>(series.first())->count());
}

int SalesChartView::drawnGoods() const
{
    const QList<QAbstractSeries *> series = m_goods->chart()->series();
    if (series.isEmpty())
        return 0;
    const QList<QBarSet *> sets = static_cast<QHorizontalBarSeries *>(series.first())->barSets();
    // The single bar set holds one value for each goods, so its count is the number of bars.
    return sets.isEmpty() ? 0 : int(sets.first()->count());
}

QImage SalesChartView::picture() const
{
    // The image is twice the chart width: the daily chart fills the left half and the goods chart
    // the right, 1400 by 560 pixels in all.
    QImage image(kPictureChart.width() * 2, kPictureChart.height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // New charts are built rather than the shown ones, which stay in their views; the scene in
    // PaintChart frees each new chart.
    PaintChart(painter, DailyChart(m_days), QRectF(QPointF(0, 0), kPictureChart));
    PaintChart(painter, GoodsChart(m_top),
               QRectF(QPointF(kPictureChart.width(), 0), kPictureChart));
    return image;
}

printing::ReportData ChartReportData(Session &session, const QString &title, const QDate &from,
                                     const QDate &to, const SalesChartView &charts)
{
    const QString dateText = QStringLiteral("yyyy-MM-dd");
    printing::ReportData data;
    data.variables.insert(QStringLiteral("标题"), title);
    data.variables.insert(QStringLiteral("统计时段"),
                          msg::ChartPeriod(from.toString(dateText), to.toString(dateText)));
    data.variables.insert(QStringLiteral("操作员"), session.user.userName);
    QByteArray png;
    QBuffer buffer(&png);
    // The PNG bytes go into `png` through an in-memory buffer; no file is written.
    buffer.open(QIODevice::WriteOnly);
    charts.picture().save(&buffer, "PNG");
    data.pictures.insert(QStringLiteral("图表"), png);
    data.d1.columns = {QStringLiteral("项目"), QStringLiteral("数量"), QStringLiteral("金额")};
    const QString &format = session.settings.quantityFormat;
    // The rows follow the stored ranking order, not the reversed order of the bar chart. Quantity
    // and amount are both formatted with the quantity format.
    for (const statistics::TopGoods &goods : charts.topGoods())
        data.d1.rows.append(
            {goods.name, QuantityText(goods.quantity, format), QuantityText(goods.amount, format)});
    return data;
}

void PreviewCharts(Session &session, QWidget *parent, const QString &title, const QDate &from,
                   const QDate &to, const SalesChartView &charts)
{
    PreviewReport(session, parent, msg::kChartTemplate,
                  ChartReportData(session, title, from, to, charts));
}

} // namespace fm::ui

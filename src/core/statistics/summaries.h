#pragma once

#include "modes.h"
#include "statsrun.h"

#include <QList>

namespace fm {
struct Session;
}

namespace fm::statistics {

// "销售统计" and "采购统计": one row per goods and counterparty of the period (columns 名称,
// 单位 of the goods, 对象, 数量, 金额), by name and counterparty, with the footer of the totals.
// 数量 is in base units (数量 / 比率); lines of a unit with 比率 0 or less are left out of the
// quantities and kept in the amounts; returns are taken off once, so a sale of 10 and a
// return of 3 give 7 (a purchase of 10 and a return of 3 give 7 as well). A goods whose
// returns cancel its sales is listed with 0. The sales summary shows only the customers the
// operator's areas allow. The detail modes are not summaries: they give a failed table.
StatsTable Summarise(Session &session, StatsMode mode, const StatsFilter &filter,
                     const Progress &progress = {});

// "商品销售排行榜": per goods (名称, 单位, 数量, 金额) the net quantity and amount sold in the
// period over the lines with 比率 above 0, sales less returns, the goods whose net quantity
// is 0 left out, the most sold first (ties by name). No area condition; no footer.
StatsTable RankSales(Session &session, const QDate &from, const QDate &to,
                     const Progress &progress = {});

// What the charts show.
enum class ChartScope {
    Summary, // the sales summary's lines: its counterpart, goods and area conditions
    Ranking, // the ranking's lines: every sales line of the period with 比率 above 0
};

struct DailyAmount
{
    QDate day;
    double amount = 0; // sales less returns, 数量 × 销售价
};

// The net sales amount of every day of the period in order, 0 on days without sales.
// Nullopt on a failed read (told).
std::optional<QList<DailyAmount>> DailySales(Session &session, const StatsFilter &filter,
                                             ChartScope scope);

struct TopGoods
{
    QString name;
    double quantity = 0;
    double amount = 0;
};

// The `count` goods of a summary or ranking table with the largest net quantity above 0
// (rows of one goods added up), largest first; ties keep the table's order.
QList<TopGoods> TopGoodsOf(const db::RowSet &rows, int count);

} // namespace fm::statistics

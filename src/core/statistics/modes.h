#pragma once

#include "core/layout/gridlayout.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace fm::statistics {

// The four modes of the statistics window: summaries per counterparty and goods, and the
// line-level detail lists.
enum class StatsMode { SalesSummary, PurchaseSummary, SalesDetail, PurchaseDetail };

struct StatsModeInfo
{
    StatsMode mode;
    QString caption;           // the window's caption, also the key of its stored column layout
    QString command;           // the main window's item that opens the mode
    QString permission;        // the right the opener tests
    QString title;             // the heading above the filters
    QString tableLabel;        // the label above the grid
    QString counterpartLabel;  // "顾客" (customer area filter applies) or "供应商"
    QStringList documentTypes; // the detail modes' type box; empty for the summaries

    bool isDetail() const;
    bool isSales() const;
};

const StatsModeInfo &ModeInfo(StatsMode mode);
// The mode whose caption or main-window item is `name`; null for any other text.
const StatsModeInfo *FindStatsMode(const QString &name);

// The grid designs; stored layouts of the mode's caption go over them (the cost-column
// rule hides 采购价 from operators without "显示成本价").
QList<GridColumn> StatsColumns(StatsMode mode);
QList<GridColumn> RankingColumns();

} // namespace fm::statistics

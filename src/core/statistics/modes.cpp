/*
 * Holds the static table of the four statistics modes and the grid column design of each mode and
 * of the ranking. ModeInfo indexes the table by the enum's value, so the entries must stay in
 * StatsMode order; FindStatsMode searches the same table by caption or command. The Column helpers
 * build GridColumn values from a title, a field name and a width, and RowNumber supplies the
 * leading 序号 column that every design starts with.
 */
#include "modes.h"

#include "keys.h"
#include "messages.h"

namespace fm::statistics {

namespace {

namespace msg = messages;

// Takes the title before the field, but GridColumn takes the field first, so the two are swapped
// here. The third member is true for every column built this way.
GridColumn Column(const char *title, const char *field, int width)
{
    return {QString::fromUtf8(field), QString::fromUtf8(title), true, width};
}
// The one-name form uses the title as the field too, so Column("单位", 35) gives field and title 单位.
GridColumn Column(const char *title, int width)
{
    return Column(title, title, width);
}
// Also sets a fifth member that Column leaves at its default, with a fixed width of 35.
GridColumn RowNumber()
{
    return {QStringLiteral("序号"), QStringLiteral("序号"), true, 35, true};
}

const QList<StatsModeInfo> &Modes()
{
    // The function-local static is built once, on first use. Its order must match StatsMode
    // because ModeInfo uses int(mode) as the index. command and permission hold the same right,
    // and only the detail modes list document types.
    static const QList<StatsModeInfo> modes{
        {StatsMode::SalesSummary,
         msg::kSalesSummaryCaption,
         keys::kSalesSummaryRight,
         keys::kSalesSummaryRight,
         msg::kSalesSummaryTitle,
         msg::kSalesSummaryTable,
         msg::kCustomerLabel,
         {}},
        {StatsMode::PurchaseSummary,
         msg::kPurchaseSummaryCaption,
         keys::kPurchaseSummaryRight,
         keys::kPurchaseSummaryRight,
         msg::kPurchaseSummaryTitle,
         msg::kPurchaseSummaryTable,
         msg::kSupplierLabel,
         {}},
        {StatsMode::SalesDetail,
         msg::kSalesDetailCaption,
         keys::kSalesDetailRight,
         keys::kSalesDetailRight,
         msg::kSalesDetailTitle,
         msg::kSalesDetailTable,
         msg::kCustomerLabel,
         {keys::kAllDocuments, keys::kSale, keys::kSaleReturn}},
        {StatsMode::PurchaseDetail,
         msg::kPurchaseDetailCaption,
         keys::kPurchaseDetailRight,
         keys::kPurchaseDetailRight,
         msg::kPurchaseDetailTitle,
         msg::kPurchaseDetailTable,
         msg::kSupplierLabel,
         {keys::kAllDocuments, keys::kPurchase, keys::kPurchaseReturn}},
    };
    return modes;
}

} // namespace

bool StatsModeInfo::isDetail() const
{
    return mode == StatsMode::SalesDetail || mode == StatsMode::PurchaseDetail;
}

bool StatsModeInfo::isSales() const
{
    return mode == StatsMode::SalesSummary || mode == StatsMode::SalesDetail;
}

const StatsModeInfo &ModeInfo(StatsMode mode)
{
    // int(mode) gives SalesSummary 0 through PurchaseDetail 3, the positions in Modes().
    return Modes()[int(mode)];
}

const StatsModeInfo *FindStatsMode(const QString &name)
{
    for (const StatsModeInfo &info : Modes()) {
        // The first match wins. The pointer refers into the static list, so it stays valid while
        // the program runs.
        if (info.caption == name || info.command == name)
            return &info;
    }
    return nullptr;
}

// The detail designs' fields are names from kLineColumns plus the 金额 that QueryDetails adds.
QList<GridColumn> StatsColumns(StatsMode mode)
{
    switch (mode) {
    case StatsMode::SalesSummary:
        return {RowNumber(),
                Column("顾客名称", "对象", 200),
                Column("商品名称", "名称", 200),
                Column("购买总数", "数量", 75),
                Column("单位", 35),
                Column("购买总额", "金额", 75)};
    case StatsMode::PurchaseSummary:
        return {RowNumber(),
                Column("供应商名称", "对象", 200),
                Column("商品名称", "名称", 200),
                Column("采购总数", "数量", 75),
                Column("单位", 35),
                Column("采购总额", "金额", 75)};
    // The purchase design places 金额 before 单价, while the sales design places it after. The
    // purchase design also has no 业务员 or 操作员 columns.
    case StatsMode::PurchaseDetail:
        return {RowNumber(),
                Column("单据编号", 75),
                Column("单据类型", 75),
                Column("采购日期", "单据日期", 80),
                Column("供应商名称", "对象", 150),
                Column("商品名称", "名称", 150),
                Column("数量", 50),
                Column("单位", 35),
                Column("金额", 50),
                Column("单价", "采购价", 50),
                Column("折扣", "折扣率", 35),
                Column("原价", 35),
                Column("规格", 75),
                Column("批号", 75),
                Column("尺码", 75),
                Column("颜色", 75),
                Column("生产日期", 80),
                Column("有效日期", 80),
                Column("备注", 75)};
    case StatsMode::SalesDetail:
        return {RowNumber(),
                Column("单据编号", 75),
                Column("单据类型", 75),
                Column("销售日期", "单据日期", 80),
                Column("顾客名称", "对象", 150),
                Column("商品名称", "名称", 150),
                Column("数量", 50),
                Column("单位", 35),
                Column("单价", "销售价", 50),
                Column("金额", 50),
                Column("原价", 50),
                Column("规格", 75),
                Column("折扣", "折扣率", 35),
                Column("批号", 75),
                Column("尺码", 75),
                Column("颜色", 75),
                Column("生产日期", 80),
                Column("有效日期", 80),
                Column("业务员", 75),
                Column("备注", 75),
                Column("操作员", 75)};
    }
    // Reached only for a value outside the four enumerators; the grid then gets no columns.
    return {};
}

QList<GridColumn> RankingColumns()
{
    // The ranking lists goods only, without a counterpart column.
    return {RowNumber(), Column("商品名称", "名称", 200), Column("销售总量", "数量", 75),
            Column("单位", 35), Column("销售总额", "金额", 75)};
}

} // namespace fm::statistics

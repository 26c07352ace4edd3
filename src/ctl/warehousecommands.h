#pragma once

#include "commandcontext.h"

// foodctl's stock command: logs in with --user/--password and prints one JSON line per row.
namespace fm::ctl {

// stock [TEXT] [--warehouse W]: the stock detail (goods whose name, barcode, initials or
// code contain TEXT). stock --low: goods below their lower limit (right 低库存统计).
// stock --expired | --expiring DAYS [TEXT]: expired stock rows, or those expiring within
// DAYS days (right 过期商品统计); --warehouse narrows the rows.
int StockCommand(const CommandContext &context);

// stocktake FILE|-: the batch stocktake (right 盘点商品库存) of the JSON
// {"lines": [{"名称", "仓库", "批号", "生产日期": "yyyy-MM-dd" or "", "实际数量"}]}. Every line
// must name an open batch; then each is posted as the stocktake window posts it.
int StocktakeCommand(const CommandContext &context);

// stock-row FILE|-: one change of a stock row as the stock-row dialog makes it, from
// {"mode": "盘点"|"增加"|"初始"|"调拨", "名称", "仓库", "目标仓库" (a move), "单位", "规格",
// "批号", "尺码", "颜色", "生产日期", "有效日期", "数量"}; the rights are the dialog's
// (盘点商品库存, 直接增加商品库存, 仓库调拨). A count and a move start from the row's stock.
int StockRowCommand(const CommandContext &context);

// assembly FILE|-: posts a disassembly/assembly document (right 商品拆装) from
// {"单据日期": "yyyy-MM-dd" (today when absent), "出": [lines], "入": [lines]}, each line
// {"名称", "数量", "单位", "单价", "仓库", "规格", "批号", "尺码", "颜色", "生产日期",
// "有效日期", "备注"}; answers the number.
int AssemblyCommand(const CommandContext &context);

} // namespace fm::ctl

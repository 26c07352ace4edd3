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

} // namespace fm::ctl

#pragma once

#include "commandcontext.h"

// foodctl's stock command: logs in with --user/--password and prints one JSON line per row.
namespace fm::ctl {

// stock [TEXT] [--warehouse W]: the stock detail (goods whose name, barcode, initials or
// code contain TEXT). stock --low: goods below their lower limit (right 低库存统计).
// stock --expired | --expiring DAYS [TEXT]: expired stock rows, or those expiring within
// DAYS days (right 过期商品统计); --warehouse narrows the rows.
int StockCommand(const CommandContext &context);

} // namespace fm::ctl

#pragma once

#include "commandcontext.h"

namespace fm::ctl {

// stats sales|purchases|ranking|business [--from yyyy-MM-dd] [--to yyyy-MM-dd]
// [--counterpart C] [--goods G]: logs in with --user/--password, passes the right of the
// window the statistic belongs to and prints, on one line, {"ok":..., "messages":[...]}
// with "rows" (one object per row, as the window lists them), the totals "quantity" and
// "amount" and, for the summaries, "footer"; or "figures" (each figure of the business
// sheet by its caption without the blanks; the cash book's as 现金收入, 现金支出, 现金结余 and
// the same with 非现金) for business. The period defaults to the window's: the last week
// up to today, for business today alone. Exits non-zero when not ok.
int StatsCommand(const CommandContext &context);

} // namespace fm::ctl

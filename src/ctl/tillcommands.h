#pragma once

#include "commandcontext.h"

#include <QJsonObject>

// foodctl's till commands: each logs in with --user/--password, needs the right
// 超市前台销售, works on this program folder's sale in progress as the till window does, and
// prints {"ok":bool,"messages":[...]} with what it found or the sale afterwards (number,
// customer, lines, list total and amount due), exiting non-zero when not ok.
namespace fm::ctl {

// till-lookup TEXT [--warehouse W]: the rows the till's look-up finds, with the quantity
// each would enter with.
int TillLookupCommand(const CommandContext &context);

// till-scan ENTRY... [--warehouse W] [--customer C] [--member-password P]: the customer
// first (with the consumption password when the customer has one), then each entry as a
// scan: an entry that finds nothing or several rows stops the command, the lines scanned
// before it stay in the sale.
int TillScanCommand(const CommandContext &context);

// till-sale FILE|-: a whole till sale from JSON ({"customer", "member-password",
// "warehouse", "salesman", "lines": [{"entry": code or barcode as scanned, "数量"}],
// "method", "paid", "remark"}) scanned into this folder's till and settled there; refused
// while the folder has a sale in progress. Prints the number, amount due, change and the
// receipt.
int TillSaleCommand(const CommandContext &context);

// post FILE|- of a 前台销售单: settled as at the till (see PostCounterSaleFromJson).
int PostCounterSaleCommand(const CommandContext &context, const QJsonObject &json);

// exchange MEMBER FILE|-: a points exchange of gift lines ({"lines": [{"名称", "数量",
// "仓库", "批号", "规格", "尺码", "颜色"}]}); points per unit and unit from the gift
// catalogue. Prints the record's number and the points left.
int ExchangeCommand(const CommandContext &context);

// till-hold: holds the sale in progress. till-recall NUMBER: makes a held sale current.
int TillHoldCommand(const CommandContext &context);
int TillRecallCommand(const CommandContext &context);

} // namespace fm::ctl

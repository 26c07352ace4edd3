#pragma once

#include "commandcontext.h"

namespace fm::ctl {

// counterparty-save FILE|-: creates or changes one customer from JSON with the editor's
// fields ("名称", "联系人", "电话", "地址", "所属区域", "会员类型", "会员号", "积分", "生日";
// "原名称" names the customer to change, absent for a new one), after the right "顾客信息",
// through the editor's save. Prints {"ok":bool,"messages":[...]}.
int CounterpartySaveCommand(const CommandContext &context);

// goods-export FILE.xlsx: every goods with its stock rows in the layout of the goods window's
// "导出Excel", after the rights "库存查询" and "导出商品基本信息". Adds "rows" (spreadsheet rows
// written) to the answer.
int GoodsExportCommand(const CommandContext &context);

// goods-import FILE [--kind 商品信息|基本信息]: the goods window's "导入商品信息" (goods and
// their stock, the export's layout; the default) or "导入商品基本信息" (goods only), after the
// right "库存查询". Adds "count" (as the import tells it) to the answer; ok is false when a
// row could not be stored.
int GoodsImportCommand(const CommandContext &context);

} // namespace fm::ctl

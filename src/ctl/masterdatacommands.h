#pragma once

#include "commandcontext.h"

namespace fm::ctl {

// counterparty-save FILE|-: creates or changes one customer from JSON with the editor's
// fields ("名称", "联系人", "电话", "地址", "所属区域", "会员类型", "会员号", "积分", "生日";
// "原名称" names the customer to change, absent for a new one), after the right "顾客信息",
// through the editor's save. Prints {"ok":bool,"messages":[...]}.
int CounterpartySaveCommand(const CommandContext &context);

} // namespace fm::ctl

#pragma once

#include "commandcontext.h"

// foodctl's finance commands; each logs in with --user/--password, passes the rights and
// checks the windows pass, and prints {"ok":bool,"messages":[...]} (pay adds "balance"),
// exiting non-zero when not ok.
namespace fm::ctl {

// pay KIND NAME AMOUNT METHOD [--number N] [--remark R] [--counterpart-kind 顾客|供应商]:
// one booking of the account entry dialog. The counterparty kind follows from the payment
// kind; 调整账户结余 needs --counterpart-kind.
int PayCommand(const CommandContext &context);

// daily 日常收入|日常支出 SUMMARY AMOUNT METHOD [--remark R]: one daily income or expense.
int DailyCommand(const CommandContext &context);

} // namespace fm::ctl

#pragma once

#include "core/db/rowset.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace fm {
struct Session;
}

// The daily cash book 日常收支 (main database): one row per movement of money, positive in,
// negative out, with its payment method; and the shifts of each terminal.
namespace fm::finance {

// Names of the payment methods (常用对象 of type 付款方式) in name order.
QStringList PaymentMethods(Session &session);

// One entry of the daily income or expense window. The amount is the text typed.
struct DailyEntry
{
    QString kind; // "日常收入" or "日常支出"
    QString summary;
    QString amountText;
    QString method;
    QString remark;
};

enum class DailyField { None, Summary, Amount, Method };

struct DailyResult
{
    bool ok = false;
    DailyField field = DailyField::None; // on a refusal of one input
};

// Checks and writes one daily entry (an expense as a negative amount) and stores its
// summary as an item of the kind when new, in one transaction. A failed write is told
// ("记帐失败，操作取消！") and leaves nothing.
DailyResult SaveDailyEntry(Session &session, const DailyEntry &entry);

// The summaries used before for a kind, for the window's completion.
QStringList DailyItems(Session &session, const QString &kind);

// The fund query's filters. Empty texts filter nothing; the days count in full.
struct CashQuery
{
    QDate from;
    QDate to;
    QString type;
    QString method;
    QString nameText;   // 名称 contains
    QString remarkText; // 备注 contains
    QString operatorName;
};

struct CashReport
{
    // ID, 时间, 类型, 摘要, 金额 (3 decimals), 支付方式, 关联单号, 备注, 操作员, 终端号, by time.
    db::RowSet rows;
    double income = 0;  // sum of the amounts above 0
    double expense = 0; // sum of the amounts below 0 (negative)
    double balance = 0;
};

// Runs the query; with the setting 过滤采购单 on, the purchase payments and purchase-return
// receipts of postings are left out of the rows and the totals. Nullopt on a failed read.
std::optional<CashReport> QueryCashBook(Session &session, const CashQuery &query);

// The choices of the fund query's type box (its operator box: OperatorNames).
QStringList CashBookTypes(Session &session);

// Deletes one cash-book row after the right "删除财务记录" and the operator's confirmation
// of `summary`; no balance changes. False when refused, not confirmed or failed.
bool DeleteCashBookRow(Session &session, qint64 id, const QString &summary);

// Opens a shift for this terminal and operator unless one is open (下班操作员 ''). True when
// a shift was opened; a failed write is logged and gives false.
bool OpenShift(Session &session);

} // namespace fm::finance

#pragma once

#include "core/db/connection.h"

#include <QDate>
#include <QStringList>

#include <optional>

namespace fm {

// The home page's figures of one day. Totals are 应结金额 − 优惠金额 of the documents;
// income is positive and expense negative, as 日常收支 stores them.
struct TodayFigures
{
    int salesCount = 0;
    int salesReturnCount = 0;
    int purchaseCount = 0;
    int purchaseReturnCount = 0;
    double salesTotal = 0;
    double salesReturnTotal = 0;
    double purchaseTotal = 0;
    double purchaseReturnTotal = 0;
    double cashIncome = 0;
    double nonCashIncome = 0;
    double cashExpense = 0;
    double nonCashExpense = 0;

    double balance() const { return cashIncome + nonCashIncome + cashExpense + nonCashExpense; }
};

// Figures of [day, day + 1). Single-user: one count or sum statement per figure on the
// documents' 操作时间 and the cash book's 时间, sales being 销售单 only. Network: the server
// function gethuizong, whose sales include the till's 前台销售单. Every figure that cannot
// be read (failed statement, null sum) is 0.
TodayFigures ReadTodayFigures(db::Connection &main, const QDate &day, bool network);

// The texts of the figures panel in its order: sales count, sales return count, sales
// total, sales return total, purchase count, purchase return count, purchase total,
// purchase return total, cash income, non-cash income, cash expense, non-cash expense (both
// shown positive), balance. Amounts use the decimal pattern `format` without trailing
// zeros.
QStringList FigureTexts(const TodayFigures &figures, const QString &format);

// Sales drafts waiting in 临时开单集 for allocation, and the ones allocated.
struct AllocationCounts
{
    int unallocated = 0;
    int allocated = 0;
};

// Empty when either count cannot be read; the caller then keeps what it showed.
std::optional<AllocationCounts> CountAllocations(db::Connection &main);

// Decides when the new-order notice blinks: only when the unallocated count rises above
// the one seen last, never when it falls. The first count only sets the reference.
class AllocationWatch
{
public:
    // True when `unallocated` is larger than the count seen last; remembers it either way.
    bool observe(int unallocated);

private:
    std::optional<int> m_last;
};

} // namespace fm

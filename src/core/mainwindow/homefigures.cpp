/*
 * Gathers a day's document counts and totals and cash-book sums for the home page, either from the
 * server function gethuizong in network mode or from separate queries over 出入库集 and 日常收支 for the
 * day. FigureTexts turns the figures into labelled texts in a fixed order. CountAllocations counts
 * sales entries in 临时开单集 by allocation state. AllocationWatch compares successive unallocated
 * counts to spot a rise.
 */
#include "homefigures.h"

#include "core/common/numberformat.h"
#include "core/db/runner.h"
#include "messages.h"

namespace fm {

namespace {

namespace msg = mainwindow::messages;

// A single value of a one-row select; 0 when the statement fails or the value is null.
double ScalarOrZero(db::Connection &main, const QString &sql, const db::Params &params)
{
    db::SqlRun run = db::RunSql(main, sql, params);
    return run.next() ? run.query()->value(0).toDouble() : 0;
}

void ReadDocuments(db::Connection &main, const db::Params &day, TodayFigures &f)
{
    // A half-open range: from the day's midnight up to, but not including, the next midnight.
    const QString range = QStringLiteral(" and (操作时间>=:dayStart) and (操作时间<:dayEnd)");
    const QString count =
        QStringLiteral("select count(单据类型) from 出入库集 where (单据类型=:type)") + range;
    const QString total =
        QStringLiteral("select sum(应结金额-优惠金额) from 出入库集 where (单据类型=:type)")
        + range;
    // Each entry binds references into f, so one loop fills the four count and total pairs.
    const struct
    {
        const char *type;
        int &count;
        double &total;
    } rows[] = {{"销售单", f.salesCount, f.salesTotal},
                {"销售退货单", f.salesReturnCount, f.salesReturnTotal},
                {"采购单", f.purchaseCount, f.purchaseTotal},
                {"采购退货单", f.purchaseReturnCount, f.purchaseReturnTotal}};
    for (const auto &row : rows) {
        // The day parameters are copied for every type, so each query gets its own :type.
        db::Params params = day;
        params.insert(QStringLiteral("type"), QString::fromUtf8(row.type));
        row.count = int(ScalarOrZero(main, count, params));
        row.total = ScalarOrZero(main, total, params);
    }
}

void ReadCashBook(db::Connection &main, const db::Params &day, TodayFigures &f)
{
    // One query per pair of payment kind and sign: positive amounts count as income, negative ones
    // as expenses, and expense sums stay negative.
    const QString base = QStringLiteral("select sum(金额) from 日常收支 where (时间>=:dayStart) "
                                        "and (时间<:dayEnd) and ");
    const QString cash = QStringLiteral("(支付方式=:cash)");
    const QString nonCash = QStringLiteral("(支付方式<>:cash)");
    const QString income = QStringLiteral(" and (金额>0)");
    const QString expense = QStringLiteral(" and (金额<0)");
    db::Params params = day;
    params.insert(QStringLiteral("cash"), QStringLiteral("现金"));
    f.cashIncome = ScalarOrZero(main, base + cash + income, params);
    f.nonCashIncome = ScalarOrZero(main, base + nonCash + income, params);
    f.cashExpense = ScalarOrZero(main, base + cash + expense, params);
    f.nonCashExpense = ScalarOrZero(main, base + nonCash + expense, params);
}

// Each output is read on its own, so one unreadable column leaves the others.
TodayFigures ReadServerSummary(db::Connection &main, const QDate &day)
{
    TodayFigures f;
    // The server function gets the day at midnight; only its first row is read.
    db::SqlRun run = db::RunSql(main, QStringLiteral("select * from gethuizong(:day)"),
                                {{QStringLiteral("day"), QDateTime(day, QTime(0, 0))}});
    // With no row the default-constructed figures are returned.
    if (!run.next())
        return f;
    auto number = [&run](const char *column) {
        return run.value(QString::fromUtf8(column)).toDouble();
    };
    f.salesCount = int(number("销售单数"));
    f.salesReturnCount = int(number("销售退货单数"));
    f.purchaseCount = int(number("采购单数"));
    f.purchaseReturnCount = int(number("采购退货单数"));
    f.salesTotal = number("销售总金额");
    f.salesReturnTotal = number("销售退货总金额");
    f.purchaseTotal = number("采购总金额");
    f.purchaseReturnTotal = number("采购退货总金额");
    f.cashIncome = number("现金收入");
    f.cashExpense = number("现金支出");
    f.nonCashIncome = number("非现金收入");
    f.nonCashExpense = number("非现金支出");
    return f;
}

// Counts sales-document rows in 临时开单集 with the given state. On failure it returns 0 and sets *ok
// false. It never sets *ok true, so the caller starts it true and several calls can share it.
int CountRows(db::Connection &main, const QString &state, bool *ok)
{
    db::SqlRun run = db::RunSql(
        main,
        QStringLiteral("select count(*) from 临时开单集 where "
                       "(单据状态=:state) and (表类=:kind)"),
        {{QStringLiteral("state"), state}, {QStringLiteral("kind"), QStringLiteral("销售单")}});
    if (!run.next()) {
        *ok = false;
        return 0;
    }
    return run.query()->value(0).toInt();
}

} // namespace

TodayFigures ReadTodayFigures(db::Connection &main, const QDate &day, bool network)
{
    if (network)
        return ReadServerSummary(main, day);
    // A day D gives the range from D at 00:00 to D+1 at 00:00.
    const db::Params range{{QStringLiteral("dayStart"), QDateTime(day, QTime(0, 0))},
                           {QStringLiteral("dayEnd"), QDateTime(day.addDays(1), QTime(0, 0))}};
    TodayFigures figures;
    ReadDocuments(main, range, figures);
    ReadCashBook(main, range, figures);
    return figures;
}

QStringList FigureTexts(const TodayFigures &f, const QString &format)
{
    auto count = [](const QString &label, int n) {
        return label + QString::number(n) + msg::kCountUnit;
    };
    auto amount = [&format](const QString &label, double value) {
        // Amounts use the caller's number format, then TrimZeros drops trailing zeros.
        return label + TrimZeros(FormatNumber(value, format)) + msg::kAmountUnit;
    };
    // Expense sums are negated so they read as positive: a cash expense sum of -120 is shown as
    // 120.
    return {count(msg::kSalesCountLabel, f.salesCount),
            count(msg::kReturnCountLabel, f.salesReturnCount),
            amount(msg::kSalesTotalLabel, f.salesTotal),
            amount(msg::kReturnTotalLabel, f.salesReturnTotal),
            count(msg::kPurchaseCountLabel, f.purchaseCount),
            count(msg::kReturnCountLabel, f.purchaseReturnCount),
            amount(msg::kPurchaseTotalLabel, f.purchaseTotal),
            amount(msg::kReturnTotalLabel, f.purchaseReturnTotal),
            amount(msg::kCashIncomeLabel, f.cashIncome),
            amount(msg::kNonCashIncomeLabel, f.nonCashIncome),
            amount(msg::kCashExpenseLabel, -f.cashExpense),
            amount(msg::kNonCashExpenseLabel, -f.nonCashExpense),
            amount(msg::kBalancePrefix, f.balance())};
}

std::optional<AllocationCounts> CountAllocations(db::Connection &main)
{
    bool ok = true;
    AllocationCounts counts;
    counts.unallocated = CountRows(main, QStringLiteral("未配货"), &ok);
    // Both counts are read even when the first fails; failure of either yields nullopt.
    counts.allocated = CountRows(main, QStringLiteral("已配货"), &ok);
    if (!ok)
        return std::nullopt;
    return counts;
}

bool AllocationWatch::observe(int unallocated)
{
    // The first observation never reports a rise; for 3, 5, 5, 4 the results are false, true,
    // false, false.
    const bool rose = m_last && unallocated > *m_last;
    // Every value becomes the new baseline, so after a drop a later rise is measured from the
    // lower count.
    m_last = unallocated;
    return rose;
}

} // namespace fm

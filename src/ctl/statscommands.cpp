/*
 * Answers the stats command with one of four statistics, each behind its own right: sales and
 * purchase summaries, a sales ranking and the business figures. StatsCommand picks the kind from
 * kKinds and checks the --from and --to texts before logging in. Inside RunAsOperator it fills the
 * period from the server's date, echoes it as from and to, and hands over to Table or Business.
 * Both add their results as members of the printed JSON answer; table rows use column names as
 * keys, with dates as yyyy-MM-dd and date-times as ISO text.
 */
#include "statscommands.h"

#include "core/access/permissions.h"
#include "core/startup/session.h"
#include "core/statistics/businessfigures.h"
#include "core/statistics/keys.h"
#include "core/statistics/messages.h"
#include "core/statistics/summaries.h"
#include "operatorsession.h"

#include <QJsonArray>
#include <QJsonObject>

namespace fm::ctl {

namespace {

namespace keys = statistics::keys;
namespace msg = statistics::messages;

// One date format is used both for parsing --from and --to and for printing dates back.
const QString kDateText = QStringLiteral("yyyy-MM-dd");
// The summaries' default period, as their window opens: the week up to today.
constexpr int kDefaultDays = 7;

// Pairs a command word with the right it requires; right refers to the statistics key object
// itself, not a copy.
struct Kind
{
    const char *name;
    const QString &right;
};

const Kind kKinds[] = {{"sales", keys::kSalesSummaryRight},
                       {"purchases", keys::kPurchaseSummaryRight},
                       {"ranking", keys::kRankingRight},
                       {"business", keys::kBusinessRight}};

// Dates and date-times are turned into text here so their JSON form is fixed: a date as
// yyyy-MM-dd, a date-time in ISO form.
QJsonValue JsonOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(Qt::ISODate);
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(kDateText);
    return QJsonValue::fromVariant(value);
}

QJsonArray RowsJson(const db::RowSet &rows)
{
    QJsonArray array;
    for (const QVariantList &row : rows.rows) {
        QJsonObject object;
        for (qsizetype column = 0; column < row.size(); ++column)
            object.insert(rows.columns[column], JsonOf(row[column]));
        array.append(object);
    }
    return array;
}

// Adds up the column over all rows as doubles; with no rows the sum is 0.
double ColumnSum(const db::RowSet &rows, const QString &column)
{
    double sum = 0;
    for (int row = 0; row < rows.rows.size(); ++row)
        sum += rows.value(row, column).toDouble();
    return sum;
}

bool Business(Session &session, const statistics::StatsFilter &filter, QJsonObject *extra)
{
    const std::optional<statistics::BusinessFigures> f =
        statistics::ReadBusinessFigures(session, filter.from, filter.to);
    // Unreadable figures fail the command without adding a figures member.
    if (!f)
        return false;
    // The net, profit and balance entries are computed by BusinessFigures from the stored amounts,
    // not read directly.
    extra->insert(QStringLiteral("figures"),
                  QJsonObject{{QStringLiteral("采购入库"), f->purchases},
                              {QStringLiteral("采购退货"), f->purchaseReturns},
                              {QStringLiteral("销售出库"), f->sales},
                              {QStringLiteral("销售退货"), f->salesReturns},
                              {msg::kNetSales, f->netSales()},
                              {msg::kNetCost, f->netCost()},
                              {msg::kProfit, f->profit()},
                              {QStringLiteral("现金收入"), f->cashIncome},
                              {QStringLiteral("现金支出"), f->cashExpense},
                              {QStringLiteral("现金结余"), f->cashBalance()},
                              {QStringLiteral("非现金收入"), f->nonCashIncome},
                              {QStringLiteral("非现金支出"), f->nonCashExpense},
                              {QStringLiteral("非现金结余"), f->nonCashBalance()}});
    return true;
}

bool Table(Session &session, const QString &kind, const statistics::StatsFilter &filter,
           QJsonObject *extra)
{
    using statistics::StatsMode;
    // Only "ranking" selects RankSales, which takes the period alone, so --counterpart and --goods
    // do not narrow it; "sales" gives the sales summary, and any other word reaching here gives
    // the purchase summary.
    const statistics::StatsTable table =
        kind == QLatin1String("ranking")
            ? statistics::RankSales(session, filter.from, filter.to)
            : statistics::Summarise(session,
                                    kind == QLatin1String("sales") ? StatsMode::SalesSummary
                                                                   : StatsMode::PurchaseSummary,
                                    filter);
    if (!table.done())
        return false;
    extra->insert(QStringLiteral("rows"), RowsJson(table.rows));
    // quantity and amount are the sums of the 数量 and 金额 columns over the returned rows.
    extra->insert(QStringLiteral("quantity"), ColumnSum(table.rows, QStringLiteral("数量")));
    extra->insert(QStringLiteral("amount"), ColumnSum(table.rows, QStringLiteral("金额")));
    // The footer member appears only when the table supplies one.
    if (!table.footer.isEmpty())
        extra->insert(QStringLiteral("footer"), table.footer);
    return true;
}

} // namespace

int StatsCommand(const CommandContext &context)
{
    const QString kind = context.arguments.value(0);
    const Kind *found = nullptr;
    // If nothing matches, found stays null and the word is rejected before any login.
    for (const Kind &candidate : kKinds)
        if (kind == QLatin1String(candidate.name))
            found = &candidate;
    if (!found)
        return ReportJson(false,
                          {QStringLiteral("stats 需要 sales、purchases、ranking 或 business")});
    const QString fromText = context.options.value(QStringLiteral("from"));
    const QString toText = context.options.value(QStringLiteral("to"));
    const QDate from = QDate::fromString(fromText, kDateText);
    const QDate to = QDate::fromString(toText, kDateText);
    // An empty option is allowed and means the default; text in any other format is refused here
    // instead of silently falling back to the default.
    if ((!fromText.isEmpty() && !from.isValid()) || (!toText.isEmpty() && !to.isValid()))
        return ReportJson(false, {QStringLiteral("--from 与 --to 的格式为 yyyy-MM-dd")});

    return RunAsOperator(context, [&](Session &session, QJsonObject *extra) {
        if (!RequirePermission(session, found->right))
            return false;
        const bool business = kind == QLatin1String("business");
        // The defaults follow the server's date, not the local clock.
        const QDate today = session.ServerNow().date();
        statistics::StatsFilter filter;
        filter.to = to.isValid() ? to : today;
        // With server date D and no options, business covers D alone and the other kinds run from
        // D minus 7 days through D; an explicit --from or --to overrides only its own end.
        filter.from = from.isValid() ? from : business ? today : today.addDays(-kDefaultDays);
        filter.counterpart = context.options.value(QStringLiteral("counterpart"));
        filter.goods = context.options.value(QStringLiteral("goods"));
        // The period actually used is echoed, so a script sees which defaults were applied.
        extra->insert(QStringLiteral("from"), filter.from.toString(kDateText));
        extra->insert(QStringLiteral("to"), filter.to.toString(kDateText));
        return business ? Business(session, filter, extra) : Table(session, kind, filter, extra);
    });
}

} // namespace fm::ctl

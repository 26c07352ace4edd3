/*
 * Carries out foodctl's pay and daily commands. Both check their four arguments before logging in,
 * then inside RunAsOperator require the right of the matching window before booking, so a refused
 * right leaves no entry. Pay fills an account entry from the arguments and options, deriving the
 * counterparty kind from the payment kind unless --counterpart-kind is given, and adds the
 * resulting balance to the answer.
 */
#include "financecommands.h"

#include "core/access/permissions.h"
#include "core/documents/keys.h"
#include "core/finance/accounts.h"
#include "core/finance/cashbook.h"
#include "core/finance/keys.h"
#include "operatorsession.h"

#include <QJsonObject>

namespace fm::ctl {

namespace {

// The counterparty kind a payment kind is offered for; empty for the adjustment, which
// serves both.
QString CounterpartKindOf(const QString &kind)
{
    // Customers are tried before suppliers, and the first whose summary kinds contain the kind
    // wins; a member top-up in neither list belongs to customers.
    for (const QString &counterpartKind :
         {documents::keys::kCustomerKind, documents::keys::kSupplierKind}) {
        if (finance::SummaryKinds(counterpartKind).contains(kind))
            return counterpartKind;
    }
    return kind == finance::keys::kMemberTopUp ? documents::keys::kCustomerKind : QString();
}

} // namespace

int PayCommand(const CommandContext &context)
{
    const QStringList &arguments = context.arguments;
    // Exactly four arguments, in the order KIND NAME AMOUNT METHOD.
    if (arguments.size() != 4)
        return ReportJson(false, {QStringLiteral("pay 需要 KIND NAME AMOUNT METHOD")});
    finance::AccountEntry entry;
    entry.kind = arguments[0];
    entry.counterpart = arguments[1];
    entry.amountText = arguments[2];
    entry.method = arguments[3];
    entry.documentNumber = context.options.value(QStringLiteral("number"));
    entry.remark = context.options.value(QStringLiteral("remark"));
    // A given --counterpart-kind overrides the derived one; the adjustment derives an empty kind,
    // so without the option it is refused here, before login.
    entry.counterpartKind =
        context.options.value(QStringLiteral("counterpart-kind"), CounterpartKindOf(entry.kind));
    if (entry.counterpartKind.isEmpty())
        return ReportJson(false,
                          {QStringLiteral("调整账户结余 需要 --counterpart-kind 顾客|供应商")});

    return RunAsOperator(context, [&](Session &session, QJsonObject *extra) {
        if (!RequirePermission(session, finance::keys::kAddLedgerEntry))
            return false;
        const finance::BookingResult booked = finance::BookAccountEntry(session, entry);
        // The balance is added only when the booking succeeded.
        if (booked.ok)
            extra->insert(QStringLiteral("balance"), booked.balance);
        return booked.ok;
    });
}

int DailyCommand(const CommandContext &context)
{
    const QStringList &arguments = context.arguments;
    if (arguments.size() != 4)
        return ReportJson(false,
                          {QStringLiteral("daily 需要 日常收入|日常支出 SUMMARY AMOUNT METHOD")});
    const finance::DailyEntry entry{arguments[0], arguments[1], arguments[2], arguments[3],
                                    context.options.value(QStringLiteral("remark"))};
    // The right of the window the kind opens; an unknown kind is refused by the entry itself.
    const QString right = entry.kind == finance::keys::kDailyExpense
                              ? finance::keys::kDailyExpenseEntry
                              : finance::keys::kDailyIncomeEntry;
    return RunAsOperator(context, [&](Session &session, QJsonObject *) {
        // && skips saving when the right is refused; otherwise the saved entry's ok decides the
        // exit code.
        return RequirePermission(session, right) && finance::SaveDailyEntry(session, entry).ok;
    });
}

} // namespace fm::ctl

/*
 * Reads and writes the cash book and shifts on the main connection. PaymentMethods and DailyItems
 * read names from 常用对象. SaveDailyEntry checks an entry against the current method list, then
 * writes the 日常收支 row and adds the summary as an item, both in one transaction. QueryCashBook
 * builds its SQL condition from the filters that are set and totals the rows it gets back.
 * OpenShift inserts a 交接班集 row only when the terminal has no open shift. Refusals and read
 * failures are told through session.prompter, except in OpenShift, which returns false or only
 * logs.
 */
#include "cashbook.h"

#include "core/access/permissions.h"
#include "core/common/checksums.h"
#include "core/common/numberformat.h"
#include "core/common/prompter.h"
#include "core/db/dblog.h"
#include "core/db/messages.h"
#include "core/db/runner.h"
#include "core/db/transaction.h"
#include "core/documents/messages.h"
#include "core/documents/posting.h"
#include "core/documents/validation.h"
#include "core/startup/session.h"
#include "keys.h"
#include "messages.h"

#include <cmath>

namespace fm::finance {

namespace {

namespace msg = finance::messages;

// Tells the refusal under the system-prompt caption and returns a not-ok result naming the field,
// so the window can put the focus there.
DailyResult RefuseDaily(Session &session, const QString &text, DailyField field)
{
    session.prompter->info(text, msg::kSystemPrompt);
    return {false, field};
}

} // namespace

// Payment methods are the 常用对象 rows of 对象类型 keys::kPaymentMethodType; SaveDailyEntry checks the
// typed method against this list.
QStringList PaymentMethods(Session &session)
{
    return db::FirstColumnTexts(
        session.connections.MainConnection(),
        QStringLiteral("select 名称 from 常用对象 where 对象类型 = :k order by 名称"),
        {{"k", keys::kPaymentMethodType}});
}

// The same query as PaymentMethods, with the caller's kind as 对象类型; SaveDailyEntry adds each new
// summary under its kind, so this list grows with use.
QStringList DailyItems(Session &session, const QString &kind)
{
    return db::FirstColumnTexts(
        session.connections.MainConnection(),
        QStringLiteral("select 名称 from 常用对象 where 对象类型 = :k order by 名称"),
        {{"k", kind}});
}

DailyResult SaveDailyEntry(Session &session, const DailyEntry &entry)
{
    // The checks run in the order kind, summary, amount, method; only the first failing one is
    // told, and nothing is written before all of them pass.
    if (entry.kind != keys::kDailyIncome && entry.kind != keys::kDailyExpense)
        return RefuseDaily(session, msg::kDailyKindUnknown, DailyField::None);
    const QString summary = entry.summary.trimmed();
    if (summary.isEmpty())
        return RefuseDaily(session, msg::kEnterSummary, DailyField::Summary);
    // The amount must parse and lie between 0 and kLargestAmount, so zero passes. The sign comes
    // from the kind, not from the text, so a typed negative is refused.
    const std::optional<double> amount = NumberFromText(entry.amountText);
    if (!amount || *amount < 0 || *amount > kLargestAmount)
        return RefuseDaily(session, msg::kEnterDailyAmount, DailyField::Amount);
    const QString method = entry.method.trimmed();
    // The trimmed method must match a name read from the database at this moment; when no method
    // exists, every entry is refused here.
    if (!PaymentMethods(session).contains(method))
        return RefuseDaily(session, msg::kChooseDailyMethod, DailyField::Method);

    // Resets the record of failed writes before the writes start; WriteFailureMessage below builds
    // its text from session.connections.
    session.connections.clearFailures();
    db::Connection &main = session.connections.MainConnection();
    db::Transaction transaction(main);
    // Example: 日常支出 with text "12.5" stores −12.5, and 日常收入 with the same text stores 12.5.
    const double signedAmount = entry.kind == keys::kDailyExpense ? -*amount : *amount;
    // The summary becomes an item of the kind unless one of that text exists.
    if (!transaction.isActive()
        || !AppendDailyEntry(session, QString(), entry.kind, summary, signedAmount, method,
                             entry.remark, session.user.userName)
        || !db::Run(main,
                    QStringLiteral("insert into 常用对象 (对象类型, 名称) select :k, :n where not "
                                   "exists (select 1 from 常用对象 where 对象类型 = :k and 名称 "
                                   "= :n)"),
                    {{"k", entry.kind}, {"n", summary}})
        || !transaction.commit()) {
        // Any failing step lands here: an inactive transaction, a failed row, a failed item insert
        // or a failed commit. The rollback removes the cash-book row and the item together.
        transaction.rollback();
        session.prompter->info(
            db::messages::WriteFailureMessage(session.connections, msg::kBookingFailed),
            msg::kSystemPrompt);
        // A default DailyResult is not ok and carries DailyField::None, because the failure is
        // about no single input.
        return {};
    }
    return {true, DailyField::None};
}

std::optional<CashReport> QueryCashBook(Session &session, const CashQuery &query)
{
    // The range is half-open and ends at midnight after `to`, so the last day counts in full. With
    // from = to, the query covers that whole day.
    QString condition = QStringLiteral("时间 >= :from and 时间 < :to");
    db::Params params{{"from", QDateTime(query.from, QTime(0, 0))},
                      {"to", QDateTime(query.to.addDays(1), QTime(0, 0))}};
    // Adds an equality test only for a non-empty value. The column name goes into the SQL text,
    // while the value stays a bound parameter.
    const auto equal = [&](const QString &column, const QString &name, const QString &value) {
        if (value.isEmpty())
            return;
        condition += QStringLiteral(" and %1 = :%2").arg(column, name);
        params.insert(name, value);
    };
    // Matches a substring: the text is wrapped in %, so "rent" is searched as %rent%.
    const auto contains = [&](const QString &column, const QString &name, const QString &text) {
        if (text.isEmpty())
            return;
        condition += QStringLiteral(" and %1 like :%2").arg(column, name);
        params.insert(name, u'%' + text + u'%');
    };
    equal(QStringLiteral("类型"), QStringLiteral("type"), query.type);
    equal(QStringLiteral("支付方式"), QStringLiteral("method"), query.method);
    contains(QStringLiteral("名称"), QStringLiteral("name"), query.nameText);
    contains(QStringLiteral("备注"), QStringLiteral("remark"), query.remarkText);
    equal(QStringLiteral("操作员"), QStringLiteral("operator"), query.operatorName);
    // Leaves out the purchase payment and purchase-return receipt types in SQL itself, so they
    // drop out of the rows and of the totals alike.
    if (session.settings.filterPurchases) {
        condition += QStringLiteral(" and 类型 <> :purchase and 类型 <> :purchaseReturn");
        params.insert(QStringLiteral("purchase"), keys::kPurchasePayment);
        params.insert(QStringLiteral("purchaseReturn"), keys::kPurchaseReturnReceipt);
    }
    std::optional<db::RowSet> rows = db::QueryRows(
        session.connections.MainConnection(),
        QStringLiteral(
            "select ID, 时间, 类型, 名称 as 摘要, 金额, 支付方式, 单号 as 关联单号, 备注, "
            "操作员, 终端号 from 日常收支 where ")
            + condition + QStringLiteral(" order by 时间, ID"),
        params);
    // Only a failed read gives nullopt. An empty result is a valid report with all totals at 0.
    if (!rows) {
        session.prompter->info(msg::kDatabaseError, msg::kHintInfo);
        return std::nullopt;
    }
    CashReport report;
    report.rows = std::move(*rows);
    const int amountColumn = report.rows.columnIndex(QStringLiteral("金额"));
    // Each total sums the unrounded amounts. Example: amounts 100, −30.5 and 0 give income 100,
    // expense −30.5 and balance 69.5; the zero goes to expense but adds nothing.
    for (QVariantList &row : report.rows.rows) {
        const double amount = row[amountColumn].toDouble();
        if (amount > 0)
            report.income += amount;
        else
            report.expense += amount;
        report.balance += amount;
        // Only the shown 金额 is rounded. Example: 1.23456 × 1000 = 1234.56, rounded to 1235, gives
        // 1.235.
        row[amountColumn] = std::round(amount * 1000) / 1000;
    }
    return report;
}

// Offers only the distinct non-null types already stored in 日常收支, so a type appears only once a
// row of it exists.
QStringList CashBookTypes(Session &session)
{
    return db::FirstColumnTexts(
        session.connections.MainConnection(),
        QStringLiteral("select distinct 类型 from 日常收支 where 类型 is not null order "
                       "by 类型"));
}

bool DeleteCashBookRow(Session &session, qint64 id, const QString &summary)
{
    // The right is checked before the operator is asked, so an operator without it is never asked;
    // a declined confirmation returns false without a message.
    if (!RequirePermission(session, keys::kDeleteCashRow))
        return false;
    if (!session.prompter->ask(msg::ConfirmDeleteCashRow(summary), msg::kHint))
        return false;
    // Removes only the cash-book row; no balance or ledger row is touched.
    if (!db::Run(session.connections.MainConnection(),
                 QStringLiteral("delete from 日常收支 where ID = :id"), {{"id", id}})) {
        session.prompter->info(msg::kDatabaseError, msg::kHintInfo);
        return false;
    }
    return true;
}

bool OpenShift(Session &session)
{
    db::Connection &main = session.connections.MainConnection();
    const QString terminal = TerminalNumber(session.terminalIdentifier);
    // A shift counts as open while its 下班操作员 is the empty string; any such row for this terminal
    // stops the opening.
    db::SqlRun open = db::RunSql(
        main, QStringLiteral("select 1 from 交接班集 where 终端号 = :t and 下班操作员 = ''"),
        {{"t", terminal}});
    // A failed read also returns false, the same result as an already open shift.
    if (!open.ok() || open.next())
        return false;
    // Releases the query result before the inserts run on the same connection.
    open = {};
    const QDateTime now = session.ServerNow();
    // The number is the start to the second; two terminals starting in the same second
    // would share it, so the later one adds its terminal number.
    const QString stamp = now.toString(QStringLiteral("yyMMddHHmmss"));
    // Tries two numbers, the bare stamp and then the stamp plus the terminal: with stamp S on
    // terminal 3, it tries S and then S-3.
    for (const QString &number : {stamp, stamp + u'-' + terminal}) {
        // With "on conflict do nothing", a number already taken gives zero affected rows instead
        // of an error, so the loop moves on to the next number.
        db::SqlRun insert = db::RunSql(
            main,
            QStringLiteral("insert into 交接班集 (班次编号, 终端号, 开始时间, 本班操作员, "
                           "下班操作员) values (:no, :t, :now, :op, '') on conflict "
                           "(班次编号) do nothing"),
            {{"no", number}, {"t", terminal}, {"now", now}, {"op", session.user.userName}});
        // A failed insert returns false at once, without trying the next number.
        if (!insert.ok())
            return false;
        if (insert.rowsAffected() > 0)
            return true;
    }
    // Both numbers were already taken: no shift is opened, and this is only logged.
    qCWarning(lcDb) << "no free shift number for terminal" << terminal;
    return false;
}

} // namespace fm::finance

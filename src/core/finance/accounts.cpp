/*
 * Books payments, refunds, top-ups and balance adjustments on counterparties' accounts, and reads
 * the balances, ledgers and open items behind the account windows. BookAccountEntry first checks
 * the entry against the payment kind rules and, if it names one, the document being repaid. It
 * then runs one transaction that can settle the document, add a cash book row, move the balance
 * and add a ledger row. Customer accounts are read through the member connection and all other
 * kinds through the main one. LoadOpenItems merges both databases and sorts in code, so the order
 * does not depend on where the rows came from.
 */
#include "accounts.h"

#include "cashbook.h"
#include "core/access/permissions.h"
#include "core/common/numberformat.h"
#include "core/common/prompter.h"
#include "core/db/messages.h"
#include "core/db/runner.h"
#include "core/db/transaction.h"
#include "core/documents/keys.h"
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
using documents::keys::kCustomerKind;
using documents::keys::kSupplierKind;

// Differences below half a cent are the noise of sums like 100 − 10 − 50.1.
constexpr double kHalfCent = 0.005;
// A balance this close to 0 counts as settled.
constexpr double kSettledBalance = 0.009;

// Each rule gives the kind, the sign applied to the typed amount on the balance, and the cash book
// type. The adjustment has sign 0 and an empty cash book type, so it writes no cash book row and
// its amount is applied as typed.
const QList<PaymentKindRule> &Rules()
{
    // A function-local static, built on the first call and shared by every later lookup.
    static const QList<PaymentKindRule> rules{
        {keys::kReceiveCustomerPayment, -1, keys::kIncome},
        {keys::kRefundCustomer, +1, keys::kExpense},
        {keys::kReceiveCustomerPrepayment, -1, keys::kIncome},
        {keys::kRefundCustomerPrepayment, +1, keys::kExpense},
        {keys::kMemberTopUp, -1, keys::kIncome},
        {keys::kPaySupplier, +1, keys::kExpense},
        {keys::kPrepaySupplier, +1, keys::kExpense},
        {keys::kReceiveSupplierRefund, -1, keys::kIncome},
        {keys::kAdjustBalance, 0, {}},
    };
    return rules;
}

// Customers' accounts use the member connection, and every other counterparty kind uses the main
// connection. The two may be the same object, which LoadOpenItems checks by address.
db::Connection &AccountConnection(Session &session, const QString &counterpartKind)
{
    return counterpartKind == kCustomerKind ? session.connections.MemberConnection()
                                            : session.connections.MainConnection();
}

// Rounds to three decimals, half away from zero. For example, 12.34567 becomes 12345.67, which
// rounds to 12346 and gives 12.346.
double Round3(double value)
{
    return std::round(value * 1000) / 1000;
}

// Shows the text and returns a failed result naming the field to correct, with a balance of 0.
BookingResult Refuse(Session &session, const QString &text, EntryField field)
{
    session.prompter->info(text, msg::kSystemPrompt);
    return {false, field, 0};
}

// Which kinds of counterparty one database holds for the summary.
enum class KindsHeld { All, Customers, AllButCustomers };

// The rows of 对象管理 the summary lists from one database.
std::optional<db::RowSet> OpenItemRows(Session &session, db::Connection &connection,
                                       KindsHeld kinds, const QString &nameText)
{
    // The area filter's text and parameters restrict the rows to the user's area, and the other
    // parameters are added to its own.
    const SqlCondition area = AreaFilter(session.user);
    db::Params params = area.params;
    QString kindCondition;
    if (kinds != KindsHeld::All) {
        kindCondition = kinds == KindsHeld::Customers
                            ? QStringLiteral(" and 对象类型 = :customer")
                            : QStringLiteral(" and 对象类型 <> :customer");
        params.insert(QStringLiteral("customer"), kCustomerKind);
    }
    // The name is wrapped in % for a substring match, so an empty nameText matches every non-null
    // name.
    params.insert(QStringLiteral("name"), u'%' + nameText + u'%');
    // Settled balances between −0.009 and 0.009 are left out. For example, 0.005 is not listed,
    // but 0.01 is.
    params.insert(QStringLiteral("low"), -kSettledBalance);
    params.insert(QStringLiteral("high"), kSettledBalance);
    return db::QueryRows(connection,
                         QStringLiteral("select 对象类型, 名称, 结余, 电话, 地址 from 对象管理 "
                                        "where 名称 like :name")
                             + area.text + kindCondition
                             + QStringLiteral(" and (结余 < :low or 结余 > :high)"),
                         params);
}

} // namespace

// A linear search over the rules; an unknown kind gives nullopt.
std::optional<PaymentKindRule> PaymentKind(const QString &kind)
{
    for (const PaymentKindRule &rule : Rules()) {
        if (rule.kind == kind)
            return rule;
    }
    return std::nullopt;
}

// The summary kinds followed by the adjustment. A kind that is neither customer nor supplier gets
// only the adjustment.
QStringList LedgerWindowKinds(const QString &counterpartKind)
{
    return SummaryKinds(counterpartKind) + QStringList{keys::kAdjustBalance};
}

QStringList SummaryKinds(const QString &counterpartKind)
{
    if (counterpartKind == kCustomerKind)
        return {keys::kReceiveCustomerPayment, keys::kRefundCustomer,
                keys::kReceiveCustomerPrepayment, keys::kRefundCustomerPrepayment};
    if (counterpartKind == kSupplierKind)
        return {keys::kPaySupplier, keys::kPrepaySupplier, keys::kReceiveSupplierRefund};
    return {};
}

// Only customers' counterpart window offers the member top-up, which is listed first.
QStringList CounterpartWindowKinds()
{
    return QStringList{keys::kMemberTopUp} + LedgerWindowKinds(kCustomerKind);
}

// Maps the four repayable document types to their kind and window title. Any other type gets a
// default-constructed DocumentRepayment.
DocumentRepayment RepaymentFor(const QString &documentType)
{
    static const QList<std::pair<QString, DocumentRepayment>> repayments{
        {QStringLiteral("销售单"), {keys::kReceiveCustomerPayment, msg::kCustomerRepaysTitle}},
        {QStringLiteral("销售退货单"), {keys::kRefundCustomer, msg::kRefundCustomerTitle}},
        {QStringLiteral("采购单"), {keys::kPaySupplier, msg::kPaySupplierTitle}},
        {QStringLiteral("采购退货单"), {keys::kReceiveSupplierRefund, msg::kSupplierRefundTitle}},
    };
    for (const auto &[type, repayment] : repayments) {
        if (type == documentType)
            return repayment;
    }
    return {};
}

// Reads from the main database, with nulls counting as 0, and uses only the first matching row.
// For example, a due amount of 100, a discount of 10 and a settled amount of 50.1 give net 90 and
// unpaid 39.9, up to float noise.
std::optional<OpenDocument> ReadOpenDocument(Session &session, const QString &number)
{
    db::SqlRun run = db::RunSql(
        session.connections.MainConnection(),
        QStringLiteral("select 单据号, 单据类型, 对象, coalesce(应结金额, 0) - coalesce(优惠金额, "
                       "0) as 折后金额, coalesce(已结金额, 0) as 已结金额 from 出入库集 where "
                       "单据号 = :n"),
        {{"n", number}});
    if (!run.next())
        return std::nullopt;
    OpenDocument document;
    document.number = run.value(QStringLiteral("单据号")).toString();
    document.type = run.value(QStringLiteral("单据类型")).toString();
    document.counterpart = run.value(QStringLiteral("对象")).toString();
    document.net = run.value(QStringLiteral("折后金额")).toDouble();
    document.settled = run.value(QStringLiteral("已结金额")).toDouble();
    document.unpaid = document.net - document.settled;
    return document;
}

// Kind K and name N give "[K:N]", the key of the counterparty's rows in 财务记录.
QString LedgerObject(const QString &counterpartKind, const QString &name)
{
    return u'[' + counterpartKind + u':' + name + u']';
}

// The checks run in a fixed order: document, kind, method, then amount. The first one to fail is
// told and returns its field, and nothing is written before they all pass.
BookingResult BookAccountEntry(Session &session, const AccountEntry &entry)
{
    std::optional<OpenDocument> document;
    if (!entry.documentNumber.isEmpty()) {
        document = ReadOpenDocument(session, entry.documentNumber);
        // A document is repaid only on its own counterparty's account.
        if (!document || document->counterpart != entry.counterpart)
            return Refuse(session, msg::kDocumentNotFound, EntryField::None);
    }
    const std::optional<PaymentKindRule> rule = PaymentKind(entry.kind);
    // The kinds a window would offer: the one fitting a document, else the counterparty's.
    const QStringList offered = document ? QStringList{RepaymentFor(document->type).kind}
                                : entry.counterpartKind == kCustomerKind
                                    ? CounterpartWindowKinds()
                                    : LedgerWindowKinds(entry.counterpartKind);
    if (!rule || !offered.contains(entry.kind))
        return Refuse(session, msg::kChooseKind, EntryField::Kind);
    // The adjustment moves no money, so it has no method: the window shows a single blank.
    const QString method = rule->isAdjustment() ? QStringLiteral(" ") : entry.method.trimmed();
    if (!rule->isAdjustment() && !PaymentMethods(session).contains(method))
        return Refuse(session, msg::kChooseMethod, EntryField::Method);
    const std::optional<double> typed = NumberFromText(entry.amountText);
    // A zero amount is always refused. A negative amount is allowed only for the adjustment, which
    // can lower the balance directly.
    if (!typed || *typed == 0 || (!rule->isAdjustment() && *typed < 0))
        return Refuse(session, msg::kEnterAmount, EntryField::Amount);
    if (std::abs(*typed) > kLargestAmount)
        return Refuse(session, documents::messages::kAmountTooLarge, EntryField::Amount);
    const double amount = *typed;

    // Failures left over from earlier work are cleared so that WriteFailureMessage describes only
    // this booking.
    session.connections.clearFailures();
    db::Connection &main = session.connections.MainConnection();
    // The transaction covers the main database and also the member database held by
    // separateMember, so all the writes below commit or roll back together.
    db::Transaction transaction(main, session.connections.separateMember.get());
    // Every write failure after this point rolls back both databases, tells the cause or the
    // fallback text, and returns a default BookingResult.
    const auto fail = [&](const QString &fallback) {
        transaction.rollback();
        session.prompter->info(db::messages::WriteFailureMessage(session.connections, fallback),
                               msg::kSystemPrompt);
        return BookingResult{};
    };
    if (!transaction.isActive())
        return fail(db::messages::kUpdateFailed);

    QString summary;
    if (document) {
        // The first check is against the unpaid amount just read, with half a cent of slack. For
        // example, with 39.9 unpaid, 39.904 passes but 39.91 is refused.
        if (amount - document->unpaid > kHalfCent) {
            transaction.rollback();
            return Refuse(session, msg::kAboveUnpaid, EntryField::Amount);
        }
        // The rest is checked again by the update, against what another workstation may
        // have paid since the read.
        db::SqlRun settle = db::RunSql(
            main,
            QStringLiteral("update 出入库集 set 已结金额 = coalesce(已结金额, 0) + :a where 单据号 "
                           "= :n and coalesce(应结金额, 0) - coalesce(优惠金额, 0) - "
                           "coalesce(已结金额, 0) >= :least"),
            {{"a", amount}, {"n", document->number}, {"least", amount - kHalfCent}});
        if (!settle.ok())
            return fail(db::messages::kUpdateFailed);
        // No row changed means the remaining amount no longer covers this payment, so the booking
        // is refused just like an overpayment.
        if (settle.rowsAffected() == 0) {
            transaction.rollback();
            return Refuse(session, msg::kAboveUnpaid, EntryField::Amount);
        }
        summary = msg::DocumentPrefix(document->number);
    }

    const QString operatorName = session.user.userName;
    if (!rule->cashBookType.isEmpty()) {
        // Income is written as positive and expense as negative. For example, refunding a customer
        // 200 writes −200.
        const double cash = rule->cashBookType == keys::kIncome ? amount : -amount;
        if (!AppendDailyEntry(session, entry.documentNumber, rule->cashBookType, entry.kind, cash,
                              method, msg::CashCounterpart(entry.counterpart), operatorName))
            return fail(msg::kBookingFailed);
    }
    // A customer payment of 100 with sign −1 lowers the balance by 100. An adjustment typed as −30
    // applies −30 as typed.
    const double change = rule->isAdjustment() ? amount : rule->balanceSign * amount;
    const std::optional<double> balance =
        AdjustBalance(session, entry.counterpart, entry.counterpartKind, change);
    // The new balance from AdjustBalance is stored on the ledger row and returned to the window.
    if (!balance)
        return fail(db::messages::kUpdateFailed);
    if (!AppendLedgerEntry(session, LedgerObject(entry.counterpartKind, entry.counterpart),
                           entry.kind, summary + msg::MethodSuffix(method), *balance, change,
                           entry.remark, operatorName))
        return fail(db::messages::kUpdateFailed);
    // Nothing is final until this commit. A failed commit is handled like any other write failure.
    if (!transaction.commit())
        return fail(db::messages::kUpdateFailed);
    if (transaction.memberPending())
        session.prompter->info(db::messages::kMemberChangesPending, msg::kSystemPrompt);
    session.prompter->info(msg::kBooked, msg::kSystemPrompt);
    return {true, EntryField::None, *balance};
}

// A counterparty with no row counts as a balance of 0, and a failed query gives nullopt.
std::optional<double> CounterpartBalance(Session &session, const QString &counterpartKind,
                                         const QString &name)
{
    db::SqlRun run =
        db::RunSql(AccountConnection(session, counterpartKind),
                   QStringLiteral("select 结余 from 对象管理 where 对象类型 = :k and 名称 = :n"),
                   {{"k", counterpartKind}, {"n", name}});
    if (!run.ok())
        return std::nullopt;
    return run.next() ? run.value(QStringLiteral("结余")).toDouble() : 0.0;
}

std::optional<db::RowSet> LedgerRows(Session &session, const QString &counterpartKind,
                                     const QString &name)
{
    // Rows come in ID order from whichever database holds this kind of account.
    std::optional<db::RowSet> rows = db::QueryRows(
        AccountConnection(session, counterpartKind),
        QStringLiteral("select ID, 时间, 类型, 摘要, 金额, 结余, 备注, 操作者 from 财务记录 "
                       "where 对象 = :o order by ID"),
        {{"o", LedgerObject(counterpartKind, name)}});
    if (!rows)
        session.prompter->info(msg::kDatabaseError, msg::kHintInfo);
    return rows;
}

// The user needs the delete-history right and must confirm. Only the ledger row is removed; 结余 is
// not recomputed.
bool DeleteLedgerRow(Session &session, const QString &counterpartKind, qint64 id,
                     const QString &summary)
{
    if (!HasPermission(session.user, keys::kDeleteHistory)) {
        session.prompter->info(msg::NoRight(keys::kDeleteHistory), msg::kSystemPrompt);
        return false;
    }
    if (!session.prompter->ask(msg::ConfirmDeleteLedgerRow(summary), msg::kSystemPrompt))
        return false;
    if (!db::Run(AccountConnection(session, counterpartKind),
                 QStringLiteral("delete from 财务记录 where ID = :id"), {{"id", id}})) {
        session.prompter->info(msg::kDatabaseError, msg::kHintInfo);
        return false;
    }
    return true;
}

std::optional<OpenItems> LoadOpenItems(Session &session, const QString &nameText)
{
    db::Connection &main = session.connections.MainConnection();
    db::Connection &member = session.connections.MemberConnection();
    std::optional<db::RowSet> rows;
    // A single shared database is queried once for all kinds. Otherwise non-customers come from
    // main and customers from the member database.
    if (&main == &member) {
        rows = OpenItemRows(session, main, KindsHeld::All, nameText);
    } else {
        rows = OpenItemRows(session, main, KindsHeld::AllButCustomers, nameText);
        // The member query runs only if the main query succeeded, and a failure of either one
        // discards all the rows.
        const std::optional<db::RowSet> customers =
            rows ? OpenItemRows(session, member, KindsHeld::Customers, nameText) : std::nullopt;
        if (customers)
            rows->rows += customers->rows;
        else
            rows.reset();
    }
    if (!rows) {
        session.prompter->info(msg::kDatabaseError, msg::kHintInfo);
        return std::nullopt;
    }
    OpenItems items;
    items.rows = std::move(*rows);
    const int kindColumn = items.rows.columnIndex(QStringLiteral("对象类型"));
    const int nameColumn = items.rows.columnIndex(QStringLiteral("名称"));
    const int balanceColumn = items.rows.columnIndex(QStringLiteral("结余"));
    // By kind, then name, in code-point order: the same on both engines whatever the
    // server's collation, and whether or not the customers come from a database of their own.
    std::sort(items.rows.rows.begin(), items.rows.rows.end(),
              [kindColumn, nameColumn](const QVariantList &a, const QVariantList &b) {
                  return std::pair(a[kindColumn].toString(), a[nameColumn].toString())
                         < std::pair(b[kindColumn].toString(), b[nameColumn].toString());
              });
    // Positive balances add to receivable and negative ones to payable, so payable is a negative
    // total. The totals use the unrounded values, and only the displayed cells are rounded.
    for (QVariantList &row : items.rows.rows) {
        const double balance = row[balanceColumn].toDouble();
        (balance > 0 ? items.receivable : items.payable) += balance;
        row[balanceColumn] = Round3(balance);
    }
    return items;
}

} // namespace fm::finance

#pragma once

#include "core/db/rowset.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace fm {
struct Session;
}

// Counterparty accounts: the balance 对象管理.结余 (positive: the counterparty owes us, a
// receivable; negative: we owe it, a payable or credit paid in advance), the ledger
// 财务记录 that logs every change of it, and the bookings made by hand.
//
// Customers ("顾客") and their ledger rows live on the member connection, every other kind
// on the main connection; the cash book 日常收支 and the document headers always live on the
// main connection. Every operation tells the operator through session.prompter.
namespace fm::finance {

// What one payment kind does to the balance and the cash book.
struct PaymentKindRule
{
    QString kind;
    // The balance moves by sign × amount; 0 for 调整账户结余, which moves it by the typed
    // amount itself (negative allowed).
    int balanceSign = 0;
    // 日常收支.类型 of the cash-book row ("收入" +amount, "支出" −amount); empty: no row.
    QString cashBookType;

    bool isAdjustment() const { return balanceSign == 0; }
};

// The rule of a payment kind; nullopt for a text that is no payment kind.
std::optional<PaymentKindRule> PaymentKind(const QString &kind);

// The kinds each opener offers a counterparty kind ("顾客" or "供应商"): the ledger
// window's "还款" (with 调整账户结余), the summary's "还款" (without), the counterparty
// window's "增加财务记录" (customers, with 会员账户充值 first).
QStringList LedgerWindowKinds(const QString &counterpartKind);
QStringList SummaryKinds(const QString &counterpartKind);
QStringList CounterpartWindowKinds();

// The repayment of one document: the single kind and the dialog title fitting its type
// (销售单, 销售退货单, 采购单, 采购退货单); empty for other types.
struct DocumentRepayment
{
    QString kind;
    QString title;
};
DocumentRepayment RepaymentFor(const QString &documentType);

// The header of a posted document as a repayment needs it.
struct OpenDocument
{
    QString number;
    QString type;
    QString counterpart;
    double net = 0;     // 应结金额 − 优惠金额
    double settled = 0; // 已结金额
    double unpaid = 0;  // net − settled
};
// Nullopt when no document has the number, or the header could not be read.
std::optional<OpenDocument> ReadOpenDocument(Session &session, const QString &number);

// One booking of the account entry dialog ("出入帐"). The amount is the text typed, so a
// script and the window are checked alike.
struct AccountEntry
{
    QString counterpartKind; // 对象类型
    QString counterpart;     // 名称
    QString kind;            // payment kind
    QString method;          // payment method; ignored (a single blank) for 调整账户结余
    QString amountText;
    QString remark;
    QString documentNumber; // empty: the account as a whole
};

// Which input a refusal is about, so the window can put the focus there.
enum class EntryField { None, Kind, Method, Amount };

struct BookingResult
{
    bool ok = false;
    EntryField field = EntryField::None; // on a refusal of one input
    double balance = 0;                  // the balance after a booking
};

// Books one entry: the document check (it must be the counterparty's, and the kind the one
// fitting its type), the kind, method and amount checks (only what a window offers passes),
// then in one
// transaction over the main and (when separate) the member database: the document's
// 已结金额, the cash-book row, the balance and the ledger row. Every refusal and failure is
// told and leaves nothing behind; success is told with "入帐成功！". An amount above the
// document's unpaid rest is refused at cent precision, and the rest is checked again by the
// update itself, so two workstations repaying one document cannot pay it twice.
BookingResult BookAccountEntry(Session &session, const AccountEntry &entry);

// The ledger text of a counterparty: "[" + kind + ":" + name + "]".
QString LedgerObject(const QString &counterpartKind, const QString &name);

// The current balance; 0 for a counterparty that does not exist, nullopt on a failed read.
std::optional<double> CounterpartBalance(Session &session, const QString &counterpartKind,
                                         const QString &name);

// The ledger rows of one counterparty in ID order; nullopt on a failed read (told).
std::optional<db::RowSet> LedgerRows(Session &session, const QString &counterpartKind,
                                     const QString &name);

// Deletes one ledger row of the counterparty kind's database after the right
// "允许删除历史单据" and the operator's confirmation of `summary`; the balance stays as it is.
// False when refused, not confirmed or failed (each told but the unconfirmed).
bool DeleteLedgerRow(Session &session, const QString &counterpartKind, qint64 id,
                     const QString &summary);

// The receivables and payables summary: every counterparty the operator's area filter lets
// through whose name contains `nameText` and whose balance is more than 0.009 away from 0,
// ordered by kind and name, with 结余 rounded to 3 decimals. Customers come from the member
// database, the other kinds from the main one.
struct OpenItems
{
    db::RowSet rows;       // columns 对象类型, 名称, 结余, 电话, 地址
    double receivable = 0; // sum of the balances above 0.009
    double payable = 0;    // sum of the balances below −0.009 (negative)
};
std::optional<OpenItems> LoadOpenItems(Session &session, const QString &nameText);

} // namespace fm::finance

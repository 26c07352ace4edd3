#pragma once

#include "workingcopy.h"

#include <QString>

#include <optional>

namespace fm {

struct Session;
struct DocumentType;

// What posting one document needs besides the document itself.
struct PostingRequest
{
    QString operatorName;    // the preparer, written as 操作员
    QString type;            // document type: selects the rules
    QString counterpartKind; // 对象类型 of the counterpart
    QString remark;
    QString invoiceKind; // 是否开票
    QString paymentMethod;
    double paid = 0;     // paid now
    double discount = 0; // granted at settlement
    double due = 0;      // the document total
    QString number;
    QString direction; // "入" or "出"
    double points = 0; // member points the customer earns (negative: gives back)
};

enum class PostingStatus {
    Posted,
    Refused,     // told to the operator (a shortage, a value, a right, a number in use)
    Failed,      // the database failed; the message says how
    NumberTaken, // another document has the number (nothing told yet)
};

struct PostingResult
{
    PostingStatus status = PostingStatus::Failed;
    bool ok() const { return status == PostingStatus::Posted; }
};

// Posts `document` under `request.number`: header, money effects (balance, ledger, cash
// book, points), lines, moving average cost and stock rows. It writes the document it is
// given and never reads it back from a working copy. Runs inside the caller's
// transaction(s) and only reports; on anything but Posted the caller rolls everything
// back. Shortages are told through the prompter, every one of the document before the
// result comes back; a database failure is told by the caller.
//
// The goods of the document are read once, locked in name order (so two workstations
// posting the same goods queue instead of deadlocking), and their cost and stock are then
// followed in memory from line to line; each line costs three statements (stock row, goods,
// line).
PostingResult PostDocument(Session &session, const PostingRequest &request,
                           const WorkingDocument &document);

// Adds `delta` to the counterpart's balance (对象管理.结余; positive: the counterpart owes)
// in one statement and returns the new balance. Customers live on the member connection.
// A counterpart that does not exist gives 0 and nothing is written; nullopt on a database
// error.
std::optional<double> AdjustBalance(Session &session, const QString &name, const QString &kind,
                                    double delta);

// One row of the account ledger 财务记录; on the member connection when `object` names a
// customer ("[顾客:...]").
bool AppendLedgerEntry(Session &session, const QString &object, const QString &type,
                       const QString &summary, double balance, double amount, const QString &remark,
                       const QString &operatorName);

// One row of the daily cash book 日常收支 (positive income, negative expense), stamped with
// this workstation's terminal number.
bool AppendDailyEntry(Session &session, const QString &number, const QString &type,
                      const QString &name, double amount, const QString &paymentMethod,
                      const QString &remark, const QString &operatorName);

// The amounts of the settlement dialog.
struct Settlement
{
    double paid = 0;
    double discount = 0;
    double due = 0;
    QString paymentMethod;
    QString invoiceKind;
    QString remark;
};

// How the document got its number: taken automatically, a number lost to another
// workstation posting at the same moment is replaced by the next free one; typed (or kept
// from a held document), it is refused as a duplicate.
enum class Numbering { Automatic, AsGiven };

struct PostedDocument
{
    PostingStatus status = PostingStatus::Failed;
    QString number; // the number the document was posted under
    bool ok() const { return status == PostingStatus::Posted; }
};

// The finishing command of the entry windows and scripts for a document of `type`, from
// the document in memory: checks its values (ValidateDocument), then in one transaction on
// the main (and a separate member) database registers a new counterpart, vehicle and
// handler, credits member points, posts, saves the number counter and deletes held copies
// of the number, and commits. With `settlement` null the document is posted without money
// ("存 档", "审核过帐"). The caller has checked the operator's right to post and keeps
// the workstation's working copy. Every refusal and failure is told through the prompter.
PostedDocument PostWorkingDocument(Session &session, const DocumentType &type,
                                   const WorkingDocument &document, int sequence,
                                   const Settlement *settlement,
                                   Numbering numbering = Numbering::AsGiven);

// The right to post a type that is settled through the settlement dialog
// (开启过账权限); told when missing.
bool MayPost(Session &session, const DocumentType &type);

} // namespace fm

#pragma once

#include "workingcopy.h"

#include <QString>

#include <optional>

namespace fm {

struct Session;
struct DocumentType;

// What posting one document needs besides its working copy.
struct PostingRequest
{
    QString operatorName;    // the preparer, written as 操作员
    QString type;            // document type: selects the working copy and the rules
    QString counterpartKind; // 对象类型 of the counterpart
    QString remark;
    QString invoiceKind; // 是否开票
    QString paymentMethod;
    double paid = 0;     // paid now
    double discount = 0; // granted at settlement
    double due = 0;      // the document total
    QString number;
    QString direction; // "入" or "出"
};

// Posts the type's working copy of `request.number`: header, money effects (balance,
// ledger, cash book), lines, moving average cost and stock rows. Runs inside the caller's
// transaction(s) and only reports: on false the caller rolls everything back. Refusals
// (a number already posted, stock shortages, a stock row not updated) are told through
// the prompter; every shortage of the document is told before false is returned.
bool PostDocument(Session &session, const PostingRequest &request);

// Adds `delta` to the counterpart's balance (对象管理.结余; positive: the counterpart owes)
// in one statement and returns the new balance. Customers live on the member connection.
// A counterpart that does not exist gives 0 and nothing is written; nullopt on a database
// error.
std::optional<double> AdjustBalance(Session &session, const QString &name, const QString &kind,
                                    double delta);

// One row of the account ledger 财务记录; on the member connection when `object` names a
// customer ("[顾客:...]").
bool AppendLedgerEntry(Session &session, const QString &object, const QString &type,
                       const QString &summary, double balance, double amount,
                       const QString &remark, const QString &operatorName);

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

// The entry windows' finishing command for a document of `type`: saves the working copy,
// then in one transaction on the main (and a separate member) database registers a new
// counterpart, vehicle and handler, credits member points, posts, and saves the number
// counter; on success commits and deletes the working and held copies of the number. With
// `settlement` null the document is posted without money ("存 档", "审核过帐"). The
// permission 开启过账权限 is required for the types settled through the settlement dialog.
// Every refusal and failure is told through the prompter and leaves nothing written but
// the working copy.
bool PostWorkingDocument(Session &session, const DocumentType &type,
                         const WorkingDocument &document, int sequence,
                         const Settlement *settlement);

} // namespace fm

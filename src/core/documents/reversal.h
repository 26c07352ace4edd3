#pragma once

#include <QString>

namespace fm {

struct Session;

// Undoes what posting did to a posted document's goods and accounts: the moving average
// cost and the stock rows of every line, its cash-book rows, and the counterpart's balance
// by the unpaid rest (with a ledger row). Batch issue counts, member points, the last
// purchase price and production dates stay. Runs inside the caller's transaction on the
// main (and a separate member) database; false when a step failed, after running the rest.
bool ReversePostedDocument(Session &session, const QString &number);

// "作废单据": after the permission check and the operator's confirmation, reverses the
// document and deletes its lines, free attributes and header in one transaction.
bool VoidDocument(Session &session, const QString &number);

// "修改单据": reverses the document and turns it into a held document of its type under the
// same number (status 未配货, its preparer kept, every line field and its free attributes
// kept), to be retrieved, changed and posted again.
bool ReopenDocument(Session &session, const QString &number);

} // namespace fm

#pragma once

#include "core/db/runner.h"

#include <QString>
#include <QVariantMap>

#include <optional>

namespace fm {

struct Session;

// The two tables that hold typed lists: 常用对象 (typed lookup objects) and 对象管理
// (counterparties, departments, handlers).
enum class ListTable { CommonObjects, Objects };

QString ListTableName(ListTable table);

// What a chooser shows: a statement of core code with its placeholders bound, on the
// connection that holds the rows. Never text typed by the user.
struct ChooserSource
{
    db::Connection *connection = nullptr;
    QString sql;
    db::Params params;
};

// The rows of a source; empty optional when its statement failed.
std::optional<db::RowSet> LoadChooserRows(const ChooserSource &source);

// The connection a typed list lives on: customers, areas and member types sit with the
// members, everything else in the main database.
db::Connection &ListConnection(Session &session, ListTable table, const QString &type);

// All rows of one list type in entry order.
ChooserSource TypedListSource(Session &session, ListTable table, const QString &type);

// The captions whose find and member card search member fields instead of the name only.
bool IsMemberCaption(const QString &caption);

enum class FindKind {
    Name,       // 名称 contains the text
    Member,     // 会员号 equals, or 电话, 名称 or 联系人 contains the text
    MemberCard, // 会员号 or 名称 equals the card text
};

// The loaded rows that match `text`, in their order. Matching ignores case; the text is
// taken literally (no wildcards). A column the rows lack matches nothing. An empty text
// returns the rows unchanged.
db::RowSet FilterRows(const db::RowSet &rows, const QString &text, FindKind kind);

// What a chooser hands back. A field is set only when the rows carry its column, so the
// opener keeps its previous value otherwise; the balance is formatted with the quantity
// pattern (小数点格式).
struct ChooserResult
{
    std::optional<QString> name;
    std::optional<QString> phone;
    std::optional<QString> balance;
};
ChooserResult ChosenRow(const db::RowSet &rows, int row, const QString &numberPattern);

// One row of a typed list being saved: its ID (null for a new row), the name it had when
// editing began, and the column values to write. Columns the table lacks are ignored.
struct ListRow
{
    QVariant id;
    QString originalName;
    QVariantMap values;
};

enum class ListSaveResult {
    Saved,
    NameExists, // told to the operator; the row's name is put back, nothing else changed
    Failed,     // nothing was written
};

// Saves one row of the list `type`. A changed name that another row of the type already
// has is refused with the operator told. A rename of an existing row is carried into the
// records holding the old name (ledger rows on the member connection for customers,
// document headers and lines on the main one), together with the row itself in one
// transaction per connection, so a failure leaves nothing behind. The row always gets
// 对象类型 = type.
ListSaveResult SaveListRow(Session &session, ListTable table, const QString &type, ListRow &row);

// The same inside the caller's transaction over the main and member databases. The
// duplicate test runs only with `refuseTakenName`.
ListSaveResult WriteListRow(Session &session, ListTable table, const QString &type, ListRow &row,
                            bool refuseTakenName);

// The counterparties of a kind for a chooser, by name; customers through the operator's
// area filter.
ChooserSource CounterpartChooserSource(Session &session, const QString &kind);

// Asks whether to delete the row named `name` and deletes it on Yes. A database error is
// told to the operator and keeps the row. True when the row was deleted.
bool DeleteListRow(Session &session, ListTable table, const QString &type, const QVariant &id,
                   const QString &name);

} // namespace fm

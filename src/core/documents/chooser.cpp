/*
 * Backs the list choosers and typed-list editing over 常用对象 and 对象管理. It picks the connection a
 * list lives on, builds the statements choosers load, filters loaded rows in memory and reads a
 * chosen row back. Saving a row checks the name, writes only the columns the table has, and on a
 * rename of an existing row carries the new name into ledger rows and into document headers and
 * lines. SaveListRow wraps WriteListRow in one transaction over the main and member connections,
 * and only then records the new name as the original. Deletion asks the operator first.
 */
#include "chooser.h"

#include "core/access/permissions.h"
#include "core/common/numberformat.h"
#include "core/common/prompter.h"
#include "core/db/transaction.h"
#include "core/startup/session.h"
#include "keys.h"
#include "messages.h"

namespace fm {

namespace {

namespace msg = documents::messages;

// LIKE patterns for the document kinds whose name contains 销售 or 采购.
const QString kSalesKinds = QStringLiteral("%销售%");
const QString kPurchaseKinds = QStringLiteral("%采购%");
const QString kName = QStringLiteral("名称");

// A case-insensitive substring test; a column the rows lack never matches, so FilterRows works on
// any list's columns.
bool Contains(const db::RowSet &rows, int row, const QString &column, const QString &text)
{
    return rows.columnIndex(column) >= 0
           && rows.value(row, column).toString().contains(text, Qt::CaseInsensitive);
}

bool Equals(const db::RowSet &rows, int row, const QString &column, const QString &text)
{
    return rows.columnIndex(column) >= 0
           && rows.value(row, column).toString().compare(text, Qt::CaseInsensitive) == 0;
}

// Member finds match 会员号 exactly but phone, name or contact as a substring: text 138 matches a row
// whose 电话 is 13800000001, but not one whose 会员号 is 1380.
bool Matches(const db::RowSet &rows, int row, const QString &text, FindKind kind)
{
    switch (kind) {
    case FindKind::Name:
        return Contains(rows, row, kName, text);
    case FindKind::Member:
        return Equals(rows, row, QStringLiteral("会员号"), text)
               || Contains(rows, row, QStringLiteral("电话"), text)
               || Contains(rows, row, kName, text)
               || Contains(rows, row, QStringLiteral("联系人"), text);
    case FindKind::MemberCard:
        return Equals(rows, row, QStringLiteral("会员号"), text) || Equals(rows, row, kName, text);
    }
    return false;
}

// An empty optional when the column is absent, so ChooserResult leaves that field unset rather
// than blank.
std::optional<QString> FieldOf(const db::RowSet &rows, int row, const QString &column)
{
    if (rows.columnIndex(column) < 0)
        return std::nullopt;
    return rows.value(row, column).toString();
}

// Renames `column` in the document headers and lines of the kinds matching `kinds`.
bool RenameInDocuments(db::Connection &main, const QString &column, const QString &kinds,
                       const QString &oldName, const QString &newName)
{
    // Both tables use the same bound values; only the table and column names, which come from
    // code, are spliced into the text.
    const db::Params params{{"new", newName}, {"old", oldName}, {"kinds", kinds}};
    for (const QString &table : {QStringLiteral("出入库集"), QStringLiteral("出入库表")}) {
        const QString sql = QStringLiteral("update %1 set %2 = :new where 单据类型 like :kinds "
                                           "and %2 = :old")
                                .arg(table, column);
        if (!Run(main, sql, params))
            return false;
    }
    return true;
}

// Ledger rows name their counterparty as "[type:name]"; customers' ledger rows are kept
// with the members.
bool CarryRename(Session &session, const QString &type, const QString &oldName,
                 const QString &newName)
{
    db::Connection &main = session.connections.MainConnection();
    // Only customer and supplier types have ledger rows and document counterparts. A customer's
    // ledger lives on the member connection and a supplier's on main.
    if (type == documents::keys::kCustomerKind || type == documents::keys::kSupplierKind) {
        db::Connection &ledger =
            type == documents::keys::kCustomerKind ? session.connections.MemberConnection() : main;
        // arg(type) fills only %1 and leaves %2 open, so each later arg puts in a name: renaming A
        // to B turns "[<type>:A]" into "[<type>:B]".
        const QString tag = QStringLiteral("[%1:%2]").arg(type);
        if (!Run(ledger, QStringLiteral("update 财务记录 set 对象 = :new where 对象 = :old"),
                 {{"new", tag.arg(newName)}, {"old", tag.arg(oldName)}}))
            return false;
        const QString kinds = type == documents::keys::kCustomerKind ? kSalesKinds : kPurchaseKinds;
        if (!RenameInDocuments(main, QStringLiteral("对象"), kinds, oldName, newName))
            return false;
    }
    // A type containing the salesman role renames that column in purchase documents when it also
    // contains the supplier kind, and in sales documents when it contains the customer kind; a
    // type containing both does both.
    if (type.contains(documents::keys::kSalesmanRole)) {
        if (type.contains(documents::keys::kSupplierKind)
            && !RenameInDocuments(main, documents::keys::kSalesmanRole, kPurchaseKinds, oldName,
                                  newName))
            return false;
        if (type.contains(documents::keys::kCustomerKind)
            && !RenameInDocuments(main, documents::keys::kSalesmanRole, kSalesKinds, oldName,
                                  newName))
            return false;
    }
    return true;
}

// The caller tests only a changed name, so the row being saved is never counted against itself.
bool NameTaken(db::Connection &connection, ListTable table, const QString &type,
               const QString &name)
{
    db::SqlRun run =
        db::RunSql(connection,
                   QStringLiteral("select count(*) from %1 where 对象类型 = :type and 名称 = :name")
                       .arg(ListTableName(table)),
                   {{"type", type}, {"name", name}});
    return run.next() && run.query()->value(0).toInt() > 0;
}

// Writes the row's known columns; an insert for a new row, else an update by ID.
bool WriteRow(db::Connection &connection, ListTable table, const QString &type, const ListRow &row)
{
    // Only columns the table actually has are written. ID is never written, and 对象类型 always comes
    // from `type`, so a value the row carries under that key is ignored.
    const QString tableName = ListTableName(table);
    const QStringList known = db::TableColumns(connection, tableName);
    QStringList columns{QStringLiteral("对象类型")};
    db::Params params{{"p0", type}};
    for (auto it = row.values.cbegin(); it != row.values.cend(); ++it) {
        const bool isKnown = known.contains(it.key(), Qt::CaseInsensitive);
        if (!isKnown || it.key().compare(QStringLiteral("ID"), Qt::CaseInsensitive) == 0
            || it.key() == columns.first())
            continue;
        // Placeholder numbers follow column positions: p0 is the type, and the n-th added column
        // gets p<n>. The insert and the update share this numbering.
        params.insert(QStringLiteral("p%1").arg(columns.size()), it.value());
        columns << it.key();
    }
    QStringList placeholders;
    QStringList assignments;
    for (int i = 0; i < columns.size(); ++i) {
        placeholders << QStringLiteral(":p%1").arg(i);
        assignments << QStringLiteral("%1 = :p%2").arg(columns[i]).arg(i);
    }
    // A null or invalid ID means a new row.
    if (row.id.isNull() || !row.id.isValid())
        return Run(connection,
                   QStringLiteral("insert into %1 (%2) values (%3)")
                       .arg(tableName, columns.join(QStringLiteral(", ")),
                            placeholders.join(QStringLiteral(", "))),
                   params);
    params.insert(QStringLiteral("id"), row.id);
    return Run(connection,
               QStringLiteral("update %1 set %2 where ID = :id")
                   .arg(tableName, assignments.join(QStringLiteral(", "))),
               params);
}

} // namespace

QString ListTableName(ListTable table)
{
    return table == ListTable::Objects ? QStringLiteral("对象管理") : QStringLiteral("常用对象");
}

db::Connection &ListConnection(Session &session, ListTable table, const QString &type)
{
    // On 对象管理 only customers sit with the members; on 常用对象 the area and member types do.
    const bool members = table == ListTable::Objects ? type == documents::keys::kCustomerKind
                                                     : type == masterdata::keys::kAreaType
                                                           || type == masterdata::keys::kMemberType;
    return members ? session.connections.MemberConnection() : session.connections.MainConnection();
}

ChooserSource TypedListSource(Session &session, ListTable table, const QString &type)
{
    return {&ListConnection(session, table, type),
            QStringLiteral("select * from %1 where 对象类型 = :type order by ID")
                .arg(ListTableName(table)),
            {{"type", type}}};
}

bool IsMemberCaption(const QString &caption)
{
    return caption == msg::kChooseMember || caption == msg::kChooseCustomer;
}

db::RowSet FilterRows(const db::RowSet &rows, const QString &text, FindKind kind)
{
    // Otherwise the columns are kept and only the matching rows are copied, in their order.
    if (text.isEmpty())
        return rows;
    db::RowSet result;
    result.columns = rows.columns;
    for (int row = 0; row < rows.rows.size(); ++row)
        if (Matches(rows, row, text, kind))
            result.rows << rows.rows[row];
    return result;
}

ChooserResult ChosenRow(const db::RowSet &rows, int row, const QString &numberPattern)
{
    ChooserResult result;
    // An out-of-range row, such as -1 for no selection, returns every field unset.
    if (row < 0 || row >= rows.rows.size())
        return result;
    result.name = FieldOf(rows, row, kName);
    result.phone = FieldOf(rows, row, QStringLiteral("电话"));
    if (rows.columnIndex(QStringLiteral("结余")) >= 0)
        result.balance =
            FormatNumber(rows.value(row, QStringLiteral("结余")).toDouble(), numberPattern);
    return result;
}

ListSaveResult WriteListRow(Session &session, ListTable table, const QString &type, ListRow &row,
                            bool refuseTakenName)
{
    db::Connection &connection = ListConnection(session, table, type);
    const QString newName = row.values.value(kName).toString();
    // A name counts as changed only when the values carry 名称 and it differs from the name at edit
    // start; a row without 名称 is never checked or carried.
    const bool renamed = row.values.contains(kName) && newName != row.originalName;
    if (refuseTakenName && renamed && NameTaken(connection, table, type, newName)) {
        session.prompter->info(msg::NameExists(newName), msg::kHint);
        // Puts the old name back into the values, so the editor shows it again.
        row.values.insert(kName, row.originalName);
        return ListSaveResult::NameExists;
    }
    if (!WriteRow(connection, table, type, row))
        return ListSaveResult::Failed;
    // The carry runs after the write. A new row, or one whose original name was empty, has no
    // records under an old name.
    const bool existing = row.id.isValid() && !row.id.isNull();
    if (renamed && existing && !row.originalName.isEmpty()
        && !CarryRename(session, type, row.originalName, newName))
        return ListSaveResult::Failed;
    return ListSaveResult::Saved;
}

ListSaveResult SaveListRow(Session &session, ListTable table, const QString &type, ListRow &row)
{
    // The separate member connection joins the transaction, so the row write and the carried
    // rename commit or fail together.
    db::Transaction transaction(session.connections.MainConnection(),
                                session.connections.separateMember.get());
    if (!transaction.isActive())
        return ListSaveResult::Failed;
    const ListSaveResult result = WriteListRow(session, table, type, row, true);
    if (result != ListSaveResult::Saved)
        return result;
    if (!transaction.commit())
        return ListSaveResult::Failed;
    // The new name becomes the original only after the commit, so a later rename check compares
    // with what is stored.
    row.originalName = row.values.value(kName).toString();
    return ListSaveResult::Saved;
}

ChooserSource CounterpartChooserSource(Session &session, const QString &kind)
{
    ChooserSource source{&ListConnection(session, ListTable::Objects, kind),
                         QStringLiteral("select * from 对象管理 where 对象类型 = :type"),
                         {{"type", kind}}};
    // Customer lists append the operator's area condition and its parameters before the ordering
    // by name.
    if (kind == documents::keys::kCustomerKind) {
        const SqlCondition area = AreaFilter(session.user);
        source.sql += area.text;
        source.params.insert(area.params);
    }
    source.sql += QStringLiteral(" order by 名称");
    return source;
}

bool DeleteListRow(Session &session, ListTable table, const QString &type, const QVariant &id,
                   const QString &name)
{
    if (!session.prompter->ask(msg::ConfirmDelete(name), msg::kHint))
        return false;
    db::Connection &connection = ListConnection(session, table, type);
    // Matching on the type as well as the ID keeps an ID from another list from deleting the wrong
    // row.
    const bool ok = Run(connection,
                        QStringLiteral("delete from %1 where ID = :id and 对象类型 = :type")
                            .arg(ListTableName(table)),
                        {{"id", id}, {"type", type}});
    if (!ok)
        session.prompter->info(msg::kDatabaseError, msg::kHintInfo);
    return ok;
}

std::optional<db::RowSet> LoadChooserRows(const ChooserSource &source)
{
    // A source without a connection gives an empty optional, the same as a failed statement.
    if (!source.connection)
        return std::nullopt;
    return db::QueryRows(*source.connection, source.sql, source.params);
}

} // namespace fm

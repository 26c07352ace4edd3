/*
 * Stores colour and size groups and the combination-barcode layout as 常用对象 rows, and decodes
 * combination barcodes. A group is a set of rows of type kind + "组", one row per member.
 * ReplaceGroup rewrites a group by deleting and then inserting inside one transaction. The layout
 * is a single value kept in the first 条码规则 row. ReadCombinationBarcode takes that value to decide
 * which of the last two 2-character pairs is the colour code and which is the size code.
 */
#include "colourgroups.h"

#include "core/db/runner.h"
#include "core/db/transaction.h"

namespace fm {

namespace {

const QString kRuleType = QStringLiteral("条码规则");

// "颜色" gives "颜色组".
QString GroupType(const QString &kind)
{
    return kind + QStringLiteral("组");
}

} // namespace

// Grouping by 名称 lists each group once. Ordering by min(ID) puts groups in the order their
// earliest row was written.
QStringList GroupNames(db::Connection &connection, const QString &kind)
{
    return db::FirstColumnTexts(
        connection,
        QStringLiteral(
            "select 名称 from 常用对象 where 对象类型 = :t group by 名称 order by min(ID)"),
        {{"t", GroupType(kind)}});
}

QStringList GroupMembers(db::Connection &connection, const QString &kind, const QString &group)
{
    return db::FirstColumnTexts(
        connection,
        QStringLiteral("select 内容 from 常用对象 where 对象类型 = :t and 名称 = :g order by ID"),
        {{"t", GroupType(kind)}, {"g", group}});
}

// All rows of the group are deleted before the inserts. An empty member list therefore removes the
// group, and it drops out of GroupNames. Any failure returns before the commit.
bool ReplaceGroup(db::Connection &connection, const QString &kind, const QString &group,
                  const QStringList &members)
{
    db::Transaction transaction(connection);
    const db::Params params{{"t", GroupType(kind)}, {"g", group}};
    if (!transaction.isActive()
        || !db::RunSql(connection,
                       QStringLiteral("delete from 常用对象 where 对象类型 = :t and 名称 = :g"),
                       params))
        return false;
    for (const QString &member : members) {
        // Each insert gets its own copy of the shared parameters with the member added.
        db::Params row = params;
        row.insert(QStringLiteral("m"), member);
        if (!db::RunSql(
                connection,
                QStringLiteral("insert into 常用对象 (对象类型, 名称, 内容) values (:t, :g, :m)"),
                row))
            return false;
    }
    return transaction.commit();
}

// A value other than 1, a missing row or a failed query all read as 0.
int ReadBarcodeRule(db::Connection &connection)
{
    db::SqlRun run = db::RunSql(
        connection, QStringLiteral("select top 1 值 from 常用对象 where 对象类型 = :t order by ID"),
        {{"t", kRuleType}});
    return run.next() && run.value(QStringLiteral("值")).toInt() == 1 ? 1 : 0;
}

// Updates by the first row's ID, so any further rule rows stay as they are. The rule is stored as
// given, without being limited to 0 or 1.
bool WriteBarcodeRule(db::Connection &connection, int rule)
{
    db::SqlRun run = db::RunSql(
        connection, QStringLiteral("select top 1 ID from 常用对象 where 对象类型 = :t order by ID"),
        {{"t", kRuleType}});
    if (!run.ok())
        return false;
    if (run.next())
        return db::RunSql(connection, QStringLiteral("update 常用对象 set 值 = :v where ID = :id"),
                          {{"v", rule}, {"id", run.value(QStringLiteral("ID"))}})
            .ok();
    return db::RunSql(connection,
                      QStringLiteral("insert into 常用对象 (对象类型, 值) values (:t, :v)"),
                      {{"t", kRuleType}, {"v", rule}})
        .ok();
}

std::optional<CombinationBarcode> ReadCombinationBarcode(db::Connection &connection,
                                                         const QString &text, int rule)
{
    // At least 6 characters are needed, so the base keeps at least 2. For "AB1203", the base is
    // "AB", first is "12" and second is "03".
    if (text.size() <= 5)
        return std::nullopt;
    const QString first = text.right(4).left(2);
    const QString second = text.right(2);
    const auto codeName = [&](const QString &kind, const QString &code) {
        db::SqlRun run = db::RunSql(
            connection,
            QStringLiteral(
                "select top 1 名称 from 常用对象 where 对象类型 = :k and 内容 = :c order by ID"),
            {{"k", kind}, {"c", code}});
        // When codes repeat, the row with the lowest ID wins. An unknown code or a failed query
        // gives an empty name.
        return run.next() ? run.value(QStringLiteral("名称")).toString() : QString();
    };
    // Layout 1 reads the first pair as size. "AB1203" then gives size code "12" and colour code
    // "03"; layout 0 gives the reverse.
    const bool sizeFirst = rule == 1;
    CombinationBarcode barcode{text.chopped(4),
                               codeName(QStringLiteral("颜色编码"), sizeFirst ? second : first),
                               codeName(QStringLiteral("尺码编码"), sizeFirst ? first : second)};
    // An empty name also rejects a code whose stored 名称 is itself empty.
    if (barcode.colour.isEmpty() || barcode.size.isEmpty())
        return std::nullopt;
    return barcode;
}

} // namespace fm

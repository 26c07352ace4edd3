/*
 * Copies the rows of each older counterparty table into 对象管理 and deletes them from their table.
 * MoveLegacyCounterparties walks the two tables in turn. MoveTable keeps only the carried columns
 * the table really has. Then, inside RunIgnoringFailure, it reads the names 对象管理 already holds for
 * that kind, collects the rows still to move, and runs one insert and one delete per row. Any
 * false from those steps makes MoveTable return -1, which stops the walk.
 */
#include "legacycounterparties.h"

#include "runner.h"
#include "transaction.h"

#include <QSet>

namespace fm::db {

namespace {

// Columns carried over when the older table has them; 对象管理's defaults fill the rest.
const QStringList kCommonColumns{QStringLiteral("电话"), QStringLiteral("地址"),
                                 QStringLiteral("注册号"), QStringLiteral("联系人"),
                                 QStringLiteral("结余")};
const QStringList kCustomerColumns{QStringLiteral("会员号"), QStringLiteral("会员类型"),
                                   QStringLiteral("积分")};

// Placeholders are numbered by position so that :cN stands for columns[N]; with columns 电话 and 地址
// the text ends "(名称, 对象类型, 电话, 地址) values (:name, :kind, :c0, :c1)".
QString InsertStatement(const QStringList &columns)
{
    QStringList placeholders;
    for (int i = 0; i < columns.size(); ++i)
        placeholders.append(QStringLiteral(":c%1").arg(i));
    return QStringLiteral("insert into 对象管理 (名称, 对象类型, %1) values (:name, :kind, %2)")
        .arg(columns.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", ")));
}

// Names of `kind` that 对象管理 holds; empty optional when they cannot be read.
std::optional<QSet<QString>> NamesPresent(Connection &main, const QString &kind)
{
    SqlRun run = RunSql(main, QStringLiteral("select 名称 from 对象管理 where 对象类型=:kind"),
                        {{QStringLiteral("kind"), kind}});
    if (!run.ok())
        return std::nullopt;
    QSet<QString> names;
    while (run.next())
        names.insert(run.value(QStringLiteral("名称")).toString());
    return names;
}

// The rows of `table` still to be moved, each as name plus the carried columns in order.
std::optional<QList<QVariantList>> RowsToMove(Connection &main, const QString &table,
                                              const QStringList &columns, QSet<QString> present)
{
    SqlRun run = RunSql(main, QStringLiteral("select * from ") + table);
    if (!run.ok())
        return std::nullopt;
    QList<QVariantList> rows;
    while (run.next()) {
        const QVariant name = run.value(QStringLiteral("名称"));
        // `present` is a copy. Adding each name taken here makes a later row with the same name be
        // skipped, so it is not inserted twice, while the delete by name below removes it from the
        // old table as well.
        if (name.isNull() || present.contains(name.toString()))
            continue;
        present.insert(name.toString());
        QVariantList row{name};
        for (const QString &column : columns)
            row.append(run.value(column));
        rows.append(row);
    }
    return rows;
}

// -1 on failure, else the rows moved.
int MoveTable(Connection &main, const QString &table, const QStringList &carried)
{
    // A missing table counts as zero rows moved, not as a failure.
    if (!TableExists(main, table))
        return 0;
    QStringList columns;
    for (const QString &column : carried) {
        if (ColumnExists(main, table, column))
            columns.append(column);
    }
    int moved = 0;
    const bool done = RunIgnoringFailure(main, [&] {
        const auto present = NamesPresent(main, table);
        const auto rows = present ? RowsToMove(main, table, columns, *present) : std::nullopt;
        if (!rows)
            return false;
        const QString insert = InsertStatement(columns);
        const QString remove = QStringLiteral("delete from %1 where 名称=:name").arg(table);
        for (const QVariantList &row : *rows) {
            // The kind is the table's own name; row[i + 1] holds the value of columns[i], bound to
            // :ci.
            Params params{{QStringLiteral("name"), row[0]}, {QStringLiteral("kind"), table}};
            for (int i = 0; i < columns.size(); ++i)
                params.insert(QStringLiteral("c%1").arg(i), row[i + 1]);
            if (!RunSql(main, insert, params).ok()
                || !RunSql(main, remove, {{QStringLiteral("name"), row[0]}}).ok())
                return false;
        }
        // Set only after every row was inserted and deleted; a pass that stops part way returns
        // false and leaves `moved` at zero.
        moved = int(rows->size());
        return true;
    });
    return done ? moved : -1;
}

} // namespace

int MoveLegacyCounterparties(Connection &main)
{
    int moved = 0;
    for (const auto &[table, extra] : {std::pair{QStringLiteral("顾客"), kCustomerColumns},
                                       std::pair{QStringLiteral("供应商"), QStringList()}}) {
        const int count = MoveTable(main, table, kCommonColumns + extra);
        // A failed table ends the walk, so 供应商 is not tried after 顾客 failed; the rows counted
        // before are still returned.
        if (count < 0)
            break;
        moved += count;
    }
    return moved;
}

} // namespace fm::db

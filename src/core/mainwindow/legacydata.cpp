/*
 * Moves counterparties from the older 顾客 and 供应商 tables into 对象管理, and copies missing print
 * templates back from their backup folder. MoveLegacyCounterparties runs MoveTable per table.
 * MoveTable keeps the carried columns the old table has and opens a transaction. It then reads the
 * names already present for that kind, collects the rows to move with RowsToMove, and inserts each
 * row and deletes its name from the old table before committing. RestorePrintTemplates works on
 * files alone and shares no state with the move.
 */
#include "legacydata.h"

#include "core/db/runner.h"
#include "core/db/transaction.h"

#include <QDir>
#include <QFile>
#include <QSet>

namespace fm {

namespace {

// Columns carried over when the older table has them; 对象管理's defaults fill the rest.
const QStringList kCommonColumns{QStringLiteral("电话"), QStringLiteral("地址"),
                                 QStringLiteral("注册号"), QStringLiteral("联系人"),
                                 QStringLiteral("结余")};
// Carried only from 顾客; 供应商 rows get kCommonColumns alone.
const QStringList kCustomerColumns{QStringLiteral("会员号"), QStringLiteral("会员类型"),
                                   QStringLiteral("积分")};

// The placeholders :c0, :c1, ... follow `columns` in order and must match the keys MoveTable
// binds. For {电话, 结余} the text is "insert into 对象管理 (名称, 对象类型, 电话, 结余) values (:name, :kind, :c0,
// :c1)".
QString InsertStatement(const QStringList &columns)
{
    QStringList placeholders;
    for (int i = 0; i < columns.size(); ++i)
        placeholders.append(QStringLiteral(":c%1").arg(i));
    return QStringLiteral("insert into 对象管理 (名称, 对象类型, %1) values (:name, :kind, %2)")
        .arg(columns.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", ")));
}

// Names of `kind` that 对象管理 holds; empty optional when they cannot be read.
std::optional<QSet<QString>> NamesPresent(db::Connection &main, const QString &kind)
{
    db::SqlRun run =
        db::RunSql(main, QStringLiteral("select 名称 from 对象管理 where 对象类型=:kind"),
                   {{QStringLiteral("kind"), kind}});
    if (!run.ok())
        return std::nullopt;
    QSet<QString> names;
    while (run.next())
        names.insert(run.value(QStringLiteral("名称")).toString());
    return names;
}

// The rows of `table` still to be moved, each as name plus the carried columns in order.
std::optional<QList<QVariantList>> RowsToMove(db::Connection &main, const QString &table,
                                              const QStringList &columns, QSet<QString> present)
{
    db::SqlRun run = db::RunSql(main, QStringLiteral("select * from ") + table);
    if (!run.ok())
        return std::nullopt;
    QList<QVariantList> rows;
    while (run.next()) {
        const QVariant name = run.value(QStringLiteral("名称"));
        // A name already in 对象管理, or already taken from an earlier row, is skipped. Inserting into
        // the copy `present` is what keeps a second row of the same name from being inserted
        // twice.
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
int MoveTable(db::Connection &main, const QString &table, const QStringList &carried)
{
    // A missing table is not a failure: it adds 0, and the next table is still moved.
    if (!db::TableExists(main, table))
        return 0;
    QStringList columns;
    for (const QString &column : carried) {
        if (db::ColumnExists(main, table, column))
            columns.append(column);
    }
    // The names are read inside the transaction, so the check and the writes see the same data.
    // Every -1 below returns before commit.
    db::Transaction transaction(main);
    const auto present = NamesPresent(main, table);
    if (!transaction.isActive() || !present)
        return -1;
    const auto rows = RowsToMove(main, table, columns, *present);
    if (!rows)
        return -1;
    const QString insert = InsertStatement(columns);
    // Deletes by name, so every row of that name leaves the old table, including the duplicates
    // RowsToMove skipped.
    const QString remove = QStringLiteral("delete from %1 where 名称=:name").arg(table);
    for (const QVariantList &row : *rows) {
        db::Params params{{QStringLiteral("name"), row[0]}, {QStringLiteral("kind"), table}};
        for (int i = 0; i < columns.size(); ++i)
            params.insert(QStringLiteral("c%1").arg(i), row[i + 1]);
        if (!db::RunSql(main, insert, params).ok()
            || !db::RunSql(main, remove, {{QStringLiteral("name"), row[0]}}).ok())
            return -1;
    }
    return transaction.commit() ? int(rows->size()) : -1;
}

} // namespace

int MoveLegacyCounterparties(db::Connection &main)
{
    int moved = 0;
    // 顾客 is moved first, then 供应商. A failed table stops the loop, so 供应商 is not tried after a 顾客
    // failure, while counts of tables already committed stay in the result: 3 moved from 顾客 and
    // then a failing 供应商 returns 3.
    for (const auto &[table, extra] : {std::pair{QStringLiteral("顾客"), kCustomerColumns},
                                       std::pair{QStringLiteral("供应商"), QStringList()}}) {
        const int count = MoveTable(main, table, kCommonColumns + extra);
        if (count < 0)
            break;
        moved += count;
    }
    return moved;
}

QStringList RestorePrintTemplates(const QString &home)
{
    const QDir print(QDir(home).filePath(QStringLiteral("print")));
    const QDir backup(print.filePath(QStringLiteral("bak")));
    QStringList copied;
    // Files only, sorted by name, so `copied` lists the names in that order.
    const QStringList names = backup.entryList({QStringLiteral("*.prt")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        if (print.exists(name))
            continue;
        if (QFile::copy(backup.filePath(name), print.filePath(name)))
            copied.append(name);
    }
    return copied;
}

} // namespace fm

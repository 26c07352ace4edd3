/*
 * Reads and writes grid column layouts and shared display aliases in the settings database, and
 * builds the hidden-field list from the business database. Layout rows live in 字段设置 under the grid
 * key in 类型 and are read back in ID order. Aliases live in 别名, one per field name, and all grids
 * share them. SetFieldAlias and ReplaceColumnSettings wrap their delete-then-insert steps in a
 * db::Transaction; the other helpers run single statements.
 */
#include "columnsettings.h"

#include "core/db/runner.h"
#include "core/db/transaction.h"

namespace fm {

namespace {

// Parameter names bound to :k (the grid key) and :f (the field name) by the statements below.
const QString kKey = QStringLiteral("k");
const QString kField = QStringLiteral("f");

bool InsertColumn(db::Connection &settings, const QString &gridKey, const ColumnSetting &column)
{
    // Column order comes only from the row ID that ReadColumnSettings sorts by, so callers insert
    // columns in the order they want read back.
    return db::RunSql(settings,
                      QStringLiteral("insert into 字段设置 (类型, 字段, 别名, 显示, 宽度) "
                                     "values (:k, :f, :a, :v, :w)"),
                      {{kKey, gridKey},
                       {kField, column.field},
                       {QStringLiteral("a"), column.alias},
                       {QStringLiteral("v"), column.visible},
                       {QStringLiteral("w"), column.width}})
        .ok();
}

bool DeleteLayout(db::Connection &settings, const QString &gridKey)
{
    return db::RunSql(settings, QStringLiteral("delete from 字段设置 where 类型 = :k"),
                      {{kKey, gridKey}})
        .ok();
}

} // namespace

QString FieldAlias(db::Connection &settings, const QString &column, const QString &defaultTitle)
{
    db::SqlRun run = db::RunSql(settings, QStringLiteral("select 别名 from 别名 where 字段 = :f"),
                                {{kField, column}});
    // A failed select and a field with no alias both leave next() false, so both yield
    // defaultTitle.
    return run.next() ? run.value(QStringLiteral("别名")).toString() : defaultTitle;
}

bool SetFieldAlias(db::Connection &settings, const QString &column, const QString &alias)
{
    db::Transaction transaction(settings);
    const db::Params params{{kField, column}, {QStringLiteral("a"), alias}};
    // The delete runs first so the new alias replaces any earlier one; the && skips the insert
    // when the delete fails.
    const bool ok =
        db::RunSql(settings, QStringLiteral("delete from 别名 where 字段 = :f"), params).ok()
        && db::RunSql(settings, QStringLiteral("insert into 别名 (字段, 别名) values (:f, :a)"),
                      params)
               .ok();
    return ok && transaction.commit();
}

QList<ColumnSetting> ReadColumnSettings(db::Connection &settings, const QString &gridKey)
{
    QList<ColumnSetting> columns;
    db::SqlRun run =
        db::RunSql(settings, QStringLiteral("select * from 字段设置 where 类型 = :k order by ID"),
                   {{kKey, gridKey}});
    while (run.next()) {
        columns.append({run.value(QStringLiteral("字段")).toString(),
                        run.value(QStringLiteral("别名")).toString(),
                        run.value(QStringLiteral("显示")).toBool(),
                        run.value(QStringLiteral("宽度")).toInt()});
    }
    return columns;
}

bool AppendColumnSetting(db::Connection &settings, const QString &gridKey,
                         const ColumnSetting &column)
{
    return InsertColumn(settings, gridKey, column);
}

bool ReplaceColumnSettings(db::Connection &settings, const QString &gridKey,
                           const QList<ColumnSetting> &columns)
{
    db::Transaction transaction(settings);
    // Each early return here and in the loop leaves the transaction uncommitted.
    if (!transaction.isActive() || !DeleteLayout(settings, gridKey))
        return false;
    for (const ColumnSetting &column : columns) {
        if (!InsertColumn(settings, gridKey, column))
            return false;
    }
    return transaction.commit();
}

bool ClearGridSettings(db::Connection &settings, const QString &gridKey)
{
    return DeleteLayout(settings, gridKey);
}

QString HiddenFieldList(db::Connection &main)
{
    // The list starts with '|' and every name is followed by '|', so each name is fenced on both
    // sides; with no rows the list is just "|".
    QString list = QStringLiteral("|");
    db::SqlRun run = db::RunSql(main, QStringLiteral("select 名称 from 常用对象 "
                                                     "where 对象类型 = '隐藏属性' order by ID"));
    while (run.next())
        list += run.value(QStringLiteral("名称")).toString() + u'|';
    return list;
}

bool IsHiddenField(const QString &hiddenFieldList, const QString &column)
{
    // Only whole names match: for the list "|成本价|" the column 成本 is not found, because "|成本|" does
    // not occur in it.
    return hiddenFieldList.contains(u'|' + column + u'|');
}

} // namespace fm

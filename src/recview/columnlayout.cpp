/*
 * Decides which columns a record grid shows from the rows of 字段设置 stored under the grid's key,
 * read and written through the settings connection. ApplyColumnLayout reads those rows first. When
 * there are none, it seeds them from the design and keeps the design. Otherwise Rebuilt makes the
 * grid from the stored rows: it drops the hidden attributes listed in 常用对象, prefers the shared 别名
 * caption, and hides cost fields from operators without the cost right. Every statement runs
 * through RunSql with the source's owner, so a failed read falls back instead of stopping the
 * grid.
 */
#include "columnlayout.h"

#include "messages.h"
#include "statementrunner.h"

#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <optional>

namespace fm::recview {

namespace {

// The 对象类型 of the 常用对象 rows whose 名称 are attribute names kept out of every grid.
const QString kHiddenAttributeType = QString::fromUtf8("隐藏属性");

// One 字段设置 row as read back: 字段, 别名, 显示 and 宽度 in that order.
struct StoredColumn
{
    QString field;
    QString alias;
    bool shown = true;
    int width = 0;
};

QSqlQuery QueryOn(const QString &connection)
{
    return QSqlQuery(QSqlDatabase::database(connection, false));
}

// Exact match only, so a field such as "成本合计" is not treated as a cost field.
bool IsCostField(const QString &field)
{
    return field == QString::fromUtf8("成本") || field == QString::fromUtf8("采购价");
}

// The stored rows of `key` in column order; nullopt when they cannot be read.
std::optional<QList<StoredColumn>> StoredColumns(const LayoutSource &source, const QString &key)
{
    QSqlQuery query = QueryOn(source.settingsConnection);
    // The grid's column order is the ID order of the stored rows.
    if (!RunSql(query, QString::fromUtf8("select * from 字段设置 where 类型 = :k order by ID"),
                {{QString::fromUtf8("k"), key}}, source.owner))
        return std::nullopt;
    // An empty list, unlike nullopt, means the query ran but the key has no rows yet, which makes
    // ApplyColumnLayout seed them.
    QList<StoredColumn> columns;
    while (query.next()) {
        columns.append({query.value(QString::fromUtf8("字段")).toString(),
                        query.value(QString::fromUtf8("别名")).toString(),
                        query.value(QString::fromUtf8("显示")).toBool(),
                        query.value(QString::fromUtf8("宽度")).toInt()});
    }
    return columns;
}

// The 别名 stored for a field name, shared by every grid; none when there is no row or it
// cannot be read.
std::optional<QString> CaptionOverride(const LayoutSource &source, const QString &field)
{
    QSqlQuery query = QueryOn(source.settingsConnection);
    // A missing row and a failed read both give nullopt, so callers fall back to their own caption
    // through value_or.
    if (!RunSql(query, QString::fromUtf8("select 别名 from 别名 where 字段 = :f"),
                {{QString::fromUtf8("f"), field}}, source.owner)
        || !query.next())
        return std::nullopt;
    return query.value(0).toString();
}

// The attribute names that must never appear as a column. Read once per layout: the rows
// of one opening all see the same list, and a lost server is told once, not per column.
QSet<QString> HiddenAttributes(const LayoutSource &source)
{
    QSqlQuery query = QueryOn(source.businessConnection);
    QSet<QString> names;
    if (RunSql(query, QString::fromUtf8("select 名称 from 常用对象 where 对象类型 = :t"),
               {{QString::fromUtf8("t"), kHiddenAttributeType}}, source.owner)) {
        while (query.next())
            names.insert(query.value(0).toString());
    }
    return names;
}

void StoreDesign(const LayoutSource &source, const QString &key, const QList<GridColumn> &design)
{
    for (const GridColumn &column : design) {
        // Columns not shown are not stored, so once the layout exists Rebuilt never brings them
        // back; every stored row gets 显示 true.
        if (!column.shown)
            continue;
        QSqlQuery query = QueryOn(source.settingsConnection);
        RunSql(query,
               QString::fromUtf8("insert into 字段设置 (类型, 字段, 别名, 显示, 宽度) "
                                 "values (:k, :f, :a, :v, :w)"),
               {{QString::fromUtf8("k"), key},
                {QString::fromUtf8("f"), column.field},
                {QString::fromUtf8("a"),
                 CaptionOverride(source, column.field).value_or(column.caption)},
                {QString::fromUtf8("v"), true},
                {QString::fromUtf8("w"), column.width}},
               source.owner);
    }
}

QList<GridColumn> Rebuilt(const LayoutSource &source, const QList<StoredColumn> &stored)
{
    const QSet<QString> hidden = HiddenAttributes(source);
    QList<GridColumn> columns;
    for (const StoredColumn &row : stored) {
        if (hidden.contains(row.field))
            continue;
        // Example: a stored 采购价 row with 显示 true, for an operator without canSeeCost, stays in the
        // list with shown false.
        columns.append({row.field, CaptionOverride(source, row.field).value_or(row.alias),
                        row.width, row.shown && (source.canSeeCost || !IsCostField(row.field))});
    }
    return columns;
}

} // namespace

bool IsRowNumberColumn(const GridColumn &column)
{
    // Trimmed first, so a caption of " 序号 " also marks the row-number column.
    return column.caption.trimmed() == messages::kRowNumber;
}

QList<GridColumn> ApplyColumnLayout(const LayoutSource &source, const QString &key,
                                    const QList<GridColumn> &design)
{
    // Three outcomes: nullopt keeps the design and writes nothing; an empty list seeds the table
    // and keeps the design; stored rows replace the design entirely.
    const std::optional<QList<StoredColumn>> stored = StoredColumns(source, key);
    if (!stored)
        return design;
    if (stored->isEmpty()) {
        StoreDesign(source, key, design);
        return design;
    }
    return Rebuilt(source, *stored);
}

} // namespace fm::recview

/*
 * Lists the distinct values that one attribute column takes over a goods' 商品库 rows, for a line's
 * drop-down.
 */
#include "assemblychoices.h"

#include "core/db/runner.h"
#include "core/documents/workingcopy.h"
#include "core/startup/session.h"

namespace fm::warehouse {

QVariantList StockAttributeChoices(Session &session, const QString &goods, const QString &field)
{
    static const QStringList texts{QStringLiteral("规格"), QStringLiteral("批号"),
                                   QStringLiteral("尺码"), QStringLiteral("颜色")};
    static const QStringList dates{QStringLiteral("生产日期"), QStringLiteral("有效日期")};
    // Only these six column names are accepted; any other field returns an empty list before any
    // query runs.
    const bool date = dates.contains(field);
    if (!date && !texts.contains(field))
        return {};
    // The column name is one of the fixed names above, never the caller's text.
    const QString sql =
        date ? QStringLiteral("select distinct %1 from 商品库 where 名称 = :g and %1 is not null "
                              "order by %1")
                   .arg(field)
             : QStringLiteral("select distinct %1 from 商品库 where 名称 = :g order by %1 desc")
                   .arg(field);
    const std::optional<db::RowSet> rows =
        db::QueryRows(session.connections.MainConnection(), sql, {{"g", goods}});
    if (!rows)
        return {};
    QVariantList values;
    for (const QVariantList &row : rows->rows) {
        // Null and empty text are the same choice.
        const QVariant value =
            date ? QVariant(StoredDate(row.value(0))) : QVariant(row.value(0).toString());
        // Deduplication happens after conversion, so a null and an empty text both become "" and
        // are offered once.
        if (!values.contains(value))
            values.append(value);
    }
    return values;
}

} // namespace fm::warehouse

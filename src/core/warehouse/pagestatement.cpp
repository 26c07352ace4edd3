/*
 * Builds the text of one page of a SELECT from a table, key, page size, sort direction, optional
 * where clause and column list. Nothing is run here; the caller executes the returned string.
 */
#include "pagestatement.h"

namespace fm::warehouse {

QString PageStatement(const QString &table, const QString &key, int size, bool descending,
                      const QString &condition, const QString &columns, int page)
{
    const QString order =
        QStringLiteral(" order by ") + key + (descending ? QStringLiteral(" DESC") : QString());
    const QString head =
        QStringLiteral("SELECT TOP %1 ").arg(size) + columns + QStringLiteral(" FROM ") + table;
    // Page 1, or any number below it, needs no offset: just the first `size` rows under the
    // condition and order.
    if (page <= 1)
        return head + u' ' + condition + u' ' + order;
    const QString comparison =
        descending ? QStringLiteral(" <(select min") : QStringLiteral(">(select max");
    // Example: size 20, page 3. The inner select takes the first 40 keys, and the outer one takes
    // the next 20 rows whose key lies past the largest of them (or below the smallest when
    // descending).
    return head
           + (condition.isEmpty() ? QStringLiteral(" where ")
                                  : u' ' + condition + QStringLiteral(" and "))
           + key + u' ' + comparison + u'(' + key + QStringLiteral(") FROM (SELECT TOP ")
           + QString::number(qint64(size) * (page - 1)) + u' ' + key + QStringLiteral(" FROM ")
           + table + (condition.isEmpty() ? QString() : u' ' + condition) + u' ' + order
           + QStringLiteral(") as tblTmp)") + order;
}

} // namespace fm::warehouse

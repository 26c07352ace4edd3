/*
 * Reads and writes the per-document extra attributes kept in 常用对象. The names sit under one key and
 * the values under another, and the two are matched by name. Loading takes the names first and
 * then looks up each value. Saving deletes every value under the key and re-inserts the non-empty
 * ones inside one transaction.
 */
#include "attributes.h"

#include "core/db/runner.h"
#include "core/db/transaction.h"
#include "core/startup/session.h"

namespace fm {

QList<Attribute> LoadAttributes(Session &session, const QString &namesKey, const QString &valuesKey)
{
    db::Connection &main = session.connections.MainConnection();
    QList<Attribute> attributes;
    db::SqlRun names = db::RunSql(
        main, QStringLiteral("select 名称 from 常用对象 where 对象类型 = :key order by ID"),
        {{"key", namesKey}});
    // Names come in ID order, which is their entry order; a name with no value row keeps an empty
    // value.
    while (names.next())
        attributes.append({names.value(QStringLiteral("名称")).toString(), QString()});
    for (Attribute &attribute : attributes) {
        db::SqlRun value = db::RunSql(
            main,
            QStringLiteral("select 内容 from 常用对象 where 对象类型 = :key and 名称 = :name"),
            {{"key", valuesKey}, {"name", attribute.name}});
        if (value.next())
            attribute.value = value.value(QStringLiteral("内容")).toString();
    }
    return attributes;
}

bool SaveAttributes(Session &session, const QString &valuesKey, const QList<Attribute> &attributes)
{
    db::Connection &main = session.connections.MainConnection();
    db::Transaction transaction(main);
    if (!transaction.isActive()
        || !db::RunSql(main, QStringLiteral("delete from 常用对象 where 对象类型 = :key"),
                       {{"key", valuesKey}}))
        return false;
    for (const Attribute &attribute : attributes) {
        // Empty values get no row, so loading them back yields an empty value just the same.
        if (attribute.value.isEmpty())
            continue;
        if (!db::RunSql(main,
                        QStringLiteral("insert into 常用对象 (对象类型, 名称, 内容) "
                                       "values (:key, :name, :value)"),
                        {{"key", valuesKey}, {"name", attribute.name}, {"value", attribute.value}}))
            return false;
    }
    return transaction.commit();
}

} // namespace fm

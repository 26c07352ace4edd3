#include "statementrunner.h"

#include "messagebox.h"
#include "messages.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlQuery>

namespace fm::recview {

namespace {

bool OnServer(const QSqlQuery &query)
{
    return query.driver() && query.driver()->dbmsType() == QSqlDriver::PostgreSQL;
}

// The library's statements carry no quoted text (every value is bound), so the word can be
// replaced wherever it stands.
QString Adapted(const QString &sql, bool server)
{
    if (!server)
        return sql;
    QString adapted = sql;
    return adapted.replace(QRegularExpression(QString::fromUtf8("\\blike\\b"),
                                              QRegularExpression::CaseInsensitiveOption),
                           QString::fromUtf8("ilike"));
}

QVariant Bindable(const QVariant &value, bool server)
{
    if (server || value.typeId() != QMetaType::QDateTime)
        return value;
    return value.toDateTime().toString(QString::fromUtf8("yyyy-MM-dd HH:mm:ss"));
}

// A failed statement alone does not tell a lost server from a bad statement; a trivial one
// on the same connection does.
bool ServerIsLost(QSqlQuery &query)
{
    return !query.exec(QString::fromUtf8("select 1"));
}

} // namespace

bool RunSql(QSqlQuery &query, const QString &sql, const QVariantMap &values, QWidget *owner)
{
    const bool server = OnServer(query);
    // Rows are read once, front to back; the driver then keeps one row, not all of them.
    query.setForwardOnly(true);
    bool ok = query.prepare(Adapted(sql, server));
    if (ok) {
        for (auto value = values.begin(); value != values.end(); ++value)
            query.bindValue(u':' + value.key(), Bindable(value.value(), server));
        ok = query.exec();
    }
    if (!ok && server && ServerIsLost(query))
        ShowInfo(owner, messages::kServerLost, QString());
    return ok;
}

} // namespace fm::recview

#pragma once

#include <QString>
#include <QVariantMap>

class QSqlQuery;
class QWidget;

namespace fm::recview {

// The library's statement runner, for the local SQLite files and the shared PostgreSQL
// database alike. Every value reaches the database bound to its ":name" placeholder. On
// PostgreSQL "like" becomes "ilike", so names match without regard to case as on SQLite;
// on SQLite a QDateTime is bound as the ISO text "yyyy-MM-dd HH:mm:ss" the files store.
//
// `query` must be made on the connection to use. False when the statement failed. When it
// failed on PostgreSQL because the server cannot be reached, the operator is told with a
// box owned by `owner`; the host keeps running, nothing here ends a process. Other
// failures are silent.
bool RunSql(QSqlQuery &query, const QString &sql, const QVariantMap &values, QWidget *owner);

} // namespace fm::recview

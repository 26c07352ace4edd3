#pragma once

#include "connection.h"
#include "rowset.h"

#include <QSqlQuery>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace fm::db {

// Named values for the ":name" placeholders of a statement. Every value reaches the
// database bound, never spliced into the text.
using Params = QVariantMap;

// Rewrites the few constructs written once for both engines (and the older forms that
// texts handed in by plug-ins still use) into the connection's dialect:
// - a date literal #2026-12-13# becomes '2026-12-13' when the text holds "=#", "<#" or "#)";
// - "delete *", "Delete *", "DELETE *" lose the star (no other spelling is touched);
// - "select top N ..." becomes "select ... limit N";
// - adddays(date, n) becomes the engine's date arithmetic;
// - on PostgreSQL, like becomes ilike so matching ignores case as on SQLite;
// - on SQLite a closing "for update [of table]" is dropped (a write transaction there
//   already holds the whole file).
// Text inside single or double quotes is never rewritten, except the date literal rule,
// which works on the whole text as the older form did.
QString AdaptStatement(const QString &sql, Dialect dialect);

// The outcome of one statement: success, and for a select the rows to walk through.
// Holds a prepared query of the connection until destroyed.
class SqlRun
{
public:
    SqlRun() = default;
    SqlRun(std::shared_ptr<QSqlQuery> query, bool ok, QString error);
    ~SqlRun();
    SqlRun(SqlRun &&) noexcept = default;
    // Assigning finishes the statement held before, as destroying does.
    SqlRun &operator=(SqlRun &&other) noexcept;

    bool ok() const { return m_ok; }
    explicit operator bool() const { return m_ok; }
    const QString &error() const { return m_error; }

    // Moves to the next row; false after the last one.
    bool next();
    // A column of the current row by name, case-insensitively (PostgreSQL folds unquoted
    // names to lower case). Dates and times come back as QDateTime on both engines.
    QVariant value(const QString &column) const;
    // A position would silently become an empty column name; read by name instead.
    QVariant value(int position) const = delete;
    int rowsAffected() const;
    // The underlying query, for reading a result by position.
    QSqlQuery *query() const { return m_query.get(); }

private:
    std::shared_ptr<QSqlQuery> m_query;
    bool m_ok = false;
    QString m_error;
};

// Runs a statement through the dialect rewrite with bound values. A failure is logged
// (fm.db: statement text and error, never the values) and kept as the connection's
// lastFailure(); one on the shared database caused by a lost server calls the connection's
// lost-server handler. Writes inside a transaction with a member journal are recorded.
SqlRun RunSql(Connection &connection, const QString &sql, const Params &params = {});

// The same without the lost-server check, for callers that handle every failure themselves.
SqlRun RunSqlDirect(Connection &connection, const QString &sql, const Params &params = {});

// Runs a statement whose rows nobody reads; true when it succeeded (a failure is logged
// and kept as the connection's last failure).
inline bool Run(Connection &connection, const QString &sql, const Params &params = {})
{
    return RunSql(connection, sql, params).ok();
}

// The first column of every row of a select, as text; empty when the statement failed.
QStringList FirstColumnTexts(Connection &connection, const QString &sql, const Params &params = {});

// The rows of a select; empty optional when the statement failed.
std::optional<RowSet> QueryRows(Connection &connection, const QString &sql,
                                const Params &params = {});

// What AddAndReturn did: the new value (0 when no row matched), or a failed statement.
struct AddedValue
{
    bool ok = false;
    bool matched = false;
    double value = 0;
};

// Adds `delta` to a numeric column in one statement and returns the new value, so two
// workstations changing a balance or a stock quantity at once never lose an update.
// `where` is a condition of the caller's own text with placeholders bound from `params`
// (":delta" is taken).
AddedValue AddAndReturn(Connection &connection, const QString &table, const QString &column,
                        double delta, const QString &where, const Params &params = {});

// The catalog's view of a table, read without relying on a failing statement. Names
// compare case-insensitively; a table that does not exist has no columns.
bool TableExists(Connection &connection, const QString &table);
QStringList TableColumns(Connection &connection, const QString &table);
bool ColumnExists(Connection &connection, const QString &table, const QString &column);

} // namespace fm::db

#pragma once

#include "dialect.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace fm::db {

// Column types of the data model, neutral to the engine. Key is the auto-numbered 32-bit
// integer primary key named "ID" that counts from 1. Money and quantities are Double.
enum class ColumnType { Key, Integer, Double, Boolean, DateTime, Text, Binary };

struct ColumnDef
{
    QString name;
    ColumnType type = ColumnType::Text;
    int length = 0; // maximum characters of a Text column; 0 = unbounded
    // Null for no default; otherwise an int (Integer), double (Double), bool (Boolean) or
    // QString (Text).
    QVariant defaultValue;
    bool notNull = false;
    // Set on Key columns and on the text primary keys of a few tables.
    bool primaryKey = false;
    // An older database may lack the column; the upgrade adds it when missing.
    bool upgrade = false;
};

// The database file or server database a table lives in.
enum class Database { Business, Print, Settings, Reference };

struct TableDef
{
    QString name;
    Database database = Database::Business;
    QList<ColumnDef> columns;
    // Exists on the shared PostgreSQL database only; a local business database never has it.
    bool postgresOnly = false;
    // Not part of the shipped empty database: the upgrade creates it when it is missing.
    bool createdByUpgrade = false;
};

// Every table of all four databases, columns in model order. The same table name may appear
// once per database with different columns (临时数据表, 库存, 商品基本信息, ...).
const QList<TableDef> &SchemaTables();

// Null when the database has no table of that name. Names compare exactly.
const TableDef *FindTable(Database database, const QString &name);
// Null when the table has no column of that name. Names compare case-insensitively, so a
// name read back from a catalog or a result set matches whatever case the engine gave it.
const ColumnDef *FindColumn(const TableDef &table, const QString &name);

// A name in double quotes with inner double quotes doubled, valid on both engines. Letters
// are folded to lower case, the form unquoted names take on PostgreSQL, so that statements
// written with unquoted names (ID) reach the same column on both engines.
QString QuoteIdentifier(const QString &name);

// "create table if not exists", so running it on a database that has the table changes
// nothing (and does not add missing columns: that is AddColumnStatement's job). A
// postgresOnly table is emitted for either dialect; leaving it out is the caller's decision.
QString CreateTableStatement(const TableDef &table, Dialect dialect);

// "alter table ... add column" with the column's type, default and not-null marking; rows
// already in the table read the default afterwards. Fails on the engine when the column
// exists, so callers check the catalog first.
// Empty on SQLite for a primary key column (Key or text key): SQLite cannot add one by
// ALTER, and the caller has to rebuild the table with RebuildWithKeyStatements. On
// PostgreSQL a Key column becomes "serial primary key", which numbers the existing rows.
// A not-null column without a default fails on SQLite.
QString AddColumnStatement(const QString &table, const ColumnDef &column, Dialect dialect);

// Statements that rebuild `table` with its full definition while keeping its rows: create
// "<name>__new" (dropping a leftover of an interrupted rebuild first), copy the columns of
// `existingColumns` that the definition also has (matched case-insensitively; columns the
// definition lacks are lost), drop the old table, rename the new one, and recreate the
// table's indexes, which went with the old table. The Key column numbers the copied rows
// 1..n in their old storage order (rowid order on SQLite) unless "ID" is among
// `existingColumns`, in which case the old numbers are kept. Meant for SQLite, where a Key
// column cannot be added by ALTER; it is valid on PostgreSQL too, where the copied order is
// the table's scan order. The caller runs the list in one transaction so that a failure
// leaves the old table in place.
QStringList RebuildWithKeyStatements(const TableDef &table, const QStringList &existingColumns,
                                     Dialect dialect);

// What makes a stock row of 商品库 one: goods, warehouse, unit, batch, specification, size,
// colour and the two dates, an empty text and NULL counting alike. A unique index holds it,
// and inserts name it as their conflict target, so two workstations never create the same
// row twice.
struct IdentityPart
{
    const char *column;
    const char *whenNull; // what NULL counts as; null for a column compared as it stands
};
inline constexpr IdentityPart kStockRowIdentity[] = {
    {"名称", nullptr},
    {"仓库", "''"},
    {"单位", "''"},
    {"批号", "''"},
    {"规格", "''"},
    {"尺码", "''"},
    {"颜色", "''"},
    {"生产日期", "'0001-01-01'"},
    {"有效日期", "'0001-01-01'"},
};
// The identity as an expression list ("名称, coalesce(仓库, ''), ..."), the columns
// qualified by `qualifier` + "." when one is given.
QString StockRowIdentity(const QString &qualifier = {});

// The indexes the frequent look-ups and the uniqueness rules need on this table, "if not
// exists" each; empty for a table without any. Run after CreateTableStatement. Both engines
// take the same text.
QStringList CreateIndexStatements(const TableDef &table, Dialect dialect);

// Trigram indexes for the goods searches' "like '%text%'". PostgreSQL: indexes the planner
// uses for like itself, with the pg_trgm extension they need (optional: on a server
// without the extension the search scans). SQLite: the full-text tables 商品检索 (名称, 简码,
// 编码 of 商品基本信息) and 批号检索 (批号 of 商品库), rowid = ID, each value indexed with a
// closing char(1), kept by triggers, with the vocabularies 商品检索词 and 批号检索词; a
// statement asks them for candidates before its like conditions decide.
QStringList CreateSearchIndexStatements(const TableDef &table, Dialect dialect);

// PostgreSQL only: creates or replaces the function gethuizong(tdate timestamp) that returns
// one row with the home-page figures of the day [tdate, tdate + 1 day): document counts and
// totals from 出入库集 by 操作时间, cash and non-cash income and expense from 日常收支 by 时间.
// Counts are integers; a total over no rows is null. The tables 出入库集 and 日常收支 must
// exist when it runs (the function body is checked on creation) and are looked up through
// the search path on every call.
QString GetHuizongFunctionStatement();

} // namespace fm::db

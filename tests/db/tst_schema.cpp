// The data model, emitted as DDL, runs on both engines and reads back through their catalogs
// as the model says: columns, keys, defaults, the unique document number, added columns, the
// SQLite key rebuild and the PostgreSQL home-page figures function.

#include "core/db/schema.h"
#include "testpgserver.h"

#include <QRandomGenerator>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <algorithm>
#include <functional>
#include <utility>

using namespace fm::db;
using namespace Qt::StringLiterals;

namespace {

// A fresh, empty database for one test case: in-memory SQLite, or on the test server a schema
// of its own with a random name, dropped again by the destructor, so test binaries running at
// the same time never see each other's tables.
class ScratchDb
{
public:
    // The name comes from an incrementing counter, so instances alive at the same time in one
    // process never share a Qt connection name.
    explicit ScratchDb(Dialect dialect)
        : m_name(u"scratch%1"_s.arg(++s_count))
        , m_dialect(dialect)
    {
        if (dialect == Dialect::Sqlite) {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_name);
            // An in-memory database belongs to this connection alone and is gone when it closes.
            db.setDatabaseName(u":memory:"_s);
            m_open = db.open();
            if (!m_open)
                m_error = db.lastError().text().toUtf8();
            // The SQLite path ends here with m_schema empty, so the destructor has no schema to
            // drop.
            return;
        }
        // The server value is dereferenced unchecked, so a PostgreSQL instance must only be made
        // when HaveServer holds. Dialects and keyAddedToFilledTable_data add PostgreSQL rows only
        // then.
        const auto server = fm::test::TestPgServerFromEnvironment();
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, m_name);
        db.setHostName(server->host);
        db.setPort(server->port);
        db.setUserName(server->user);
        db.setPassword(server->password);
        db.setDatabaseName(server->database);
        if (!db.open()) {
            m_error = db.lastError().text().toUtf8();
            return;
        }
        // A 64-bit random number written as 16 hex digits, padded with zeros, gives a schema name
        // no parallel run is likely to pick.
        const QString schema = u"tst_schema_%1"_s.arg(
            qulonglong(QRandomGenerator::global()->generate64()), 16, 16, QChar(u'0'));
        // The chain stops at the first failing statement. The new schema heads the search path, so
        // unqualified table names are created and found there, with public after it. Server
        // messages below warning level are suppressed.
        m_open = exec(u"create schema "_s + schema)
                 && exec(u"set search_path to "_s + schema + u", public"_s)
                 && exec(u"set client_min_messages to warning"_s);
        if (m_open)
            m_schema = schema;
    }

    // Cascade removes the tables, indexes and functions made in the schema along with it.
    ~ScratchDb()
    {
        if (!m_schema.isEmpty())
            exec(u"drop schema "_s + m_schema + u" cascade"_s);
        // The false argument fetches the connection without reopening it. The temporary handle is
        // gone before removeDatabase runs.
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }

    ScratchDb(const ScratchDb &) = delete;
    ScratchDb &operator=(const ScratchDb &) = delete;

    bool isOpen() const { return m_open; }
    Dialect dialect() const { return m_dialect; }
    // The failed statement and the engine's message, of the last failure.
    const char *error() const { return m_error.constData(); }
    // Passes false so that asking for the handle never reopens a closed connection.
    QSqlDatabase database() const { return QSqlDatabase::database(m_name, false); }

    // Without values the text runs unprepared: the PostgreSQL driver prepares through
    // PREPARE, which accepts no DDL.
    bool exec(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery query(database());
        bool ok = false;
        if (values.isEmpty()) {
            ok = query.exec(sql);
        } else if (query.prepare(sql)) {
            for (const QVariant &value : values)
                query.addBindValue(value);
            ok = query.exec();
        }
        if (!ok)
            m_error = (sql + u": "_s + query.lastError().text()).toUtf8();
        return ok;
    }

    bool execAll(const QStringList &statements)
    {
        // all_of stops at the first failing statement, leaving that statement's error in m_error.
        return std::all_of(statements.begin(), statements.end(),
                           [this](const QString &sql) { return exec(sql); });
    }

private:
    // Shared by every instance and never reset, so names stay distinct for the whole test run.
    static inline int s_count = 0;
    QString m_name;
    Dialect m_dialect;
    QString m_schema;
    bool m_open = false;
    QByteArray m_error;
};

bool HaveServer()
{
    return fm::test::TestPgServerFromEnvironment().has_value();
}

// SQLite always; PostgreSQL only when the test run has a server.
QList<std::pair<QString, Dialect>> Dialects()
{
    // SQLite rows always come first; the PostgreSQL row is added only when a server is configured.
    QList<std::pair<QString, Dialect>> dialects = {{u"sqlite"_s, Dialect::Sqlite}};
    if (HaveServer())
        dialects.append({u"postgres"_s, Dialect::Postgres});
    return dialects;
}

QString DatabaseName(Database database)
{
    // Labels used in row names and as the database part of the table-uniqueness key.
    switch (database) {
    case Database::Business:
        return u"business"_s;
    case Database::Print:
        return u"print"_s;
    case Database::Settings:
        return u"settings"_s;
    case Database::Reference:
        return u"reference"_s;
    }
    return {};
}

QList<TableDef> TablesOf(Database database, Dialect dialect)
{
    QList<TableDef> tables;
    for (const TableDef &table : SchemaTables()) {
        // Tables marked postgresOnly are left out on SQLite.
        if (table.database == database && !(table.postgresOnly && dialect == Dialect::Sqlite))
            tables.append(table);
    }
    return tables;
}

// Copy of the table with the matching columns removed, used to build the older shapes of a table.
TableDef Without(const TableDef &table, const std::function<bool(const ColumnDef &)> &drop)
{
    TableDef copy = table;
    copy.columns.removeIf(drop);
    return copy;
}

// The type names PostgreSQL's information_schema reports. Key and Integer both read back as
// "integer"; text with a length reads as "character varying".
QString CatalogTypeOf(const ColumnDef &column)
{
    switch (column.type) {
    case ColumnType::Key:
    case ColumnType::Integer:
        return u"integer"_s;
    case ColumnType::Double:
        return u"double precision"_s;
    case ColumnType::Boolean:
        return u"boolean"_s;
    case ColumnType::DateTime:
        return u"timestamp without time zone"_s;
    case ColumnType::Text:
        return column.length > 0 ? u"character varying"_s : u"text"_s;
    case ColumnType::Binary:
        return u"bytea"_s;
    }
    return {};
}

// Empty when the engine's catalog shows exactly the table's columns in order, with the
// primary key where the model puts it (and, on PostgreSQL, the model's types, text lengths
// and nullability); otherwise what differs.
QString CatalogMismatch(ScratchDb &db, const TableDef &table)
{
    QSqlQuery query(db.database());
    const bool sqlite = db.dialect() == Dialect::Sqlite;
    if (sqlite) {
        query.exec(u"pragma table_info(%1)"_s.arg(QuoteIdentifier(table.name)));
    } else {
        // Output positions: 0 name, 1 type, 2 maximum length or 0, 3 not null, 4 in the primary
        // key index. quote_ident makes to_regclass resolve the exact stored name through the
        // search path, even when it holds capitals or quotes.
        query.prepare(uR"(select c.column_name, c.data_type,
                                 coalesce(c.character_maximum_length, 0), c.is_nullable = 'NO',
                                 exists (select 1 from pg_index i
                                         join pg_attribute a on a.attrelid = i.indrelid
                                                            and a.attnum = any(i.indkey)
                                         where i.indisprimary
                                           and i.indrelid = to_regclass(quote_ident(?))
                                           and a.attname = c.column_name)
                          from information_schema.columns c
                          where c.table_schema = current_schema() and c.table_name = ?
                          order by c.ordinal_position)"_s);
        query.addBindValue(table.name);
        query.addBindValue(table.name);
        query.exec();
    }
    QStringList problems;
    int index = 0;
    // Walks catalog rows and model columns side by side by position. Catalog columns beyond the
    // model are each reported as extra.
    while (query.next()) {
        if (index >= table.columns.size()) {
            problems.append(u"extra column "_s + query.value(sqlite ? 1 : 0).toString());
            continue;
        }
        const ColumnDef &column = table.columns.at(index++);
        const bool primaryKey = sqlite ? query.value(5).toInt() > 0 : query.value(4).toBool();
        // Names are stored in the lower case unquoted names take on PostgreSQL.
        if (query.value(sqlite ? 1 : 0).toString() != column.name.toLower()) {
            problems.append(
                u"column %1 is %2"_s.arg(column.name, query.value(sqlite ? 1 : 0).toString()));
            // After a name mismatch, the other checks on that column would compare unrelated
            // columns, so they are skipped.
            continue;
        }
        if (primaryKey != column.primaryKey)
            problems.append(column.name + u": primary key differs"_s);
        // SQLite declares types loosely, so only names and keys are compared there.
        if (sqlite)
            continue;
        if (query.value(1).toString() != CatalogTypeOf(column)
            || query.value(2).toInt() != column.length)
            problems.append(u"%1: %2(%3)"_s.arg(column.name, query.value(1).toString(),
                                                query.value(2).toString()));
        // A primary key column counts as not null even where the model does not set notNull.
        if (query.value(3).toBool() != (column.notNull || column.primaryKey))
            problems.append(column.name + u": nullability differs"_s);
    }
    if (index < table.columns.size())
        problems.append(u"missing from "_s + table.columns.at(index).name);
    return problems.isEmpty() ? QString() : table.name + u": "_s + problems.join(u"; "_s);
}

// Empty when a value read back matches what the column should hold; numbers and flags must
// not come back as text (a quoted default would).
QString ValueMismatch(const ColumnDef &column, const QVariant &actual, const QVariant &expected)
{
    // The message is built once for every mismatch branch below.
    const QString what = u"%1: got %2 (%3), expected %4"_s.arg(
        column.name, actual.toString(), QString::fromLatin1(actual.typeName()),
        expected.isNull() ? u"null"_s : expected.toString());
    // Two nulls match; a single null never does.
    if (expected.isNull() || actual.isNull())
        return expected.isNull() == actual.isNull() ? QString() : what;
    switch (column.type) {
    case ColumnType::Text:
        return actual.toString() == expected.toString() ? QString() : what;
    case ColumnType::Boolean:
        // A flag read back as a string means the default was stored as text.
        if (actual.typeId() == QMetaType::QString)
            return what;
        return actual.toBool() == expected.toBool() ? QString() : what;
    case ColumnType::Key:
    case ColumnType::Integer:
    case ColumnType::Double:
        if (actual.typeId() == QMetaType::QString)
            return what;
        // Numbers are compared as doubles, so integer 1 and double 1.0 count as equal.
        return actual.toDouble() == expected.toDouble() ? QString() : what;
    case ColumnType::DateTime:
    case ColumnType::Binary:
        // Timestamps and bytes must be equal as QVariants.
        return actual == expected ? QString() : what;
    }
    return what;
}

// Inserts a row that gives every column its default, filling only the not-null columns that
// have none with `marker`.
bool InsertDefaultRow(ScratchDb &db, const TableDef &table, const QString &marker)
{
    QStringList names;
    QVariantList values;
    for (const ColumnDef &column : table.columns) {
        // Key columns are skipped because the engine numbers them itself.
        if (column.notNull && column.defaultValue.isNull() && column.type != ColumnType::Key) {
            names.append(QuoteIdentifier(column.name));
            values.append(marker);
        }
    }
    // With no column needing a value, every column takes its default.
    if (names.isEmpty())
        return db.exec(u"insert into %1 default values"_s.arg(QuoteIdentifier(table.name)));
    // One "?" per named column, for example "?, ?" for two, bound in order by exec.
    const QString placeholders = QStringList(names.size(), u"?"_s).join(u", "_s);
    return db.exec(u"insert into %1 (%2) values (%3)"_s.arg(QuoteIdentifier(table.name),
                                                            names.join(u", "_s), placeholders),
                   values);
}

QString IndexExistsQuery(Dialect dialect)
{
    // One placeholder for the index name. On PostgreSQL the search is limited to the current
    // schema, so another run's scratch schema is never seen.
    return dialect == Dialect::Sqlite
               ? u"select 1 from sqlite_master where type = 'index' and name = ?"_s
               : u"select 1 from pg_indexes "
                 u"where schemaname = current_schema() and indexname = ?"_s;
}

} // namespace

class TestSchema : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void namesUniqueCaseInsensitively();
    void everyTableOnEngine_data();
    void everyTableOnEngine();
    void documentNumberUnique_data();
    void documentNumberUnique();
    void quotingRoundTrip_data();
    void quotingRoundTrip();
    void addColumnDefaultOnExistingRow_data();
    void addColumnDefaultOnExistingRow();
    void keyAddedToFilledTable_data();
    void keyAddedToFilledTable();
    void huizongFigures();
};

void TestSchema::initTestCase()
{
    if (!HaveServer())
        qInfo("FOODMGR_TEST_PG is not set: PostgreSQL cases are left out");
}

void TestSchema::namesUniqueCaseInsensitively()
{
    QSet<QString> tables;
    for (const TableDef &table : SchemaTables()) {
        // The key joins the database label with the lower-cased name, so tables may share a name
        // across databases but not within one.
        const QString tableKey = DatabaseName(table.database) + u'/' + table.name.toLower();
        QVERIFY2(!tables.contains(tableKey), qPrintable(tableKey));
        tables.insert(tableKey);
        // FindTable must return that very entry, not merely an equal one.
        QCOMPARE(FindTable(table.database, table.name), &table);

        QSet<QString> columns;
        int primaryKeys = 0;
        for (const ColumnDef &column : table.columns) {
            QVERIFY2(!columns.contains(column.name.toLower()),
                     qPrintable(table.name + u'.' + column.name));
            columns.insert(column.name.toLower());
            primaryKeys += column.primaryKey ? 1 : 0;
        }
        // A table may have one primary key column or none.
        QVERIFY2(primaryKeys <= 1, qPrintable(table.name));
    }
}

void TestSchema::everyTableOnEngine_data()
{
    QTest::addColumn<Dialect>("dialect");
    QTest::addColumn<Database>("database");
    for (const auto &[name, dialect] : Dialects()) {
        for (Database database :
             {Database::Business, Database::Print, Database::Settings, Database::Reference}) {
            QTest::addRow("%s/%s", qPrintable(name), qPrintable(DatabaseName(database)))
                << dialect << database;
        }
    }
}

// Creates every table and index twice (the second round must change nothing), compares the
// catalog with the model, then inserts two rows per table: keys count 1, 2 and every other
// column reads back its default.
void TestSchema::everyTableOnEngine()
{
    QFETCH(Dialect, dialect);
    QFETCH(Database, database);
    ScratchDb db(dialect);
    QVERIFY2(db.isOpen(), db.error());
    const QList<TableDef> tables = TablesOf(database, dialect);
    QVERIFY(!tables.isEmpty());

    // The second round runs the same statements on existing tables and indexes; it must succeed
    // and change nothing.
    for (int round = 0; round < 2; ++round) {
        for (const TableDef &table : tables) {
            QVERIFY2(db.exec(CreateTableStatement(table, dialect)), db.error());
            QVERIFY2(db.execAll(CreateIndexStatements(table, dialect)), db.error());
        }
    }

    for (const TableDef &table : tables) {
        QCOMPARE(CatalogMismatch(db, table), QString());

        QVERIFY2(InsertDefaultRow(db, table, u"r1"_s), db.error());
        QVERIFY2(InsertDefaultRow(db, table, u"r2"_s), db.error());
        // Tables with an ID column are read in key order, so row n carries key n and marker "rn".
        const bool hasKey = FindColumn(table, u"ID"_s) != nullptr;
        QSqlQuery query(db.database());
        QVERIFY(query.exec(u"select * from %1%2"_s.arg(QuoteIdentifier(table.name),
                                                       hasKey ? u" order by ID"_s : u""_s)));
        int row = 0;
        while (query.next()) {
            ++row;
            for (const ColumnDef &column : table.columns) {
                // Expected value: the row number for the key, the marker "r1" or "r2" for a
                // not-null column without a default, otherwise the default, which is null when
                // there is none.
                QVariant expected = column.defaultValue;
                if (column.type == ColumnType::Key)
                    expected = row;
                else if (column.notNull && column.defaultValue.isNull())
                    expected = u"r%1"_s.arg(row);
                const QVariant actual = query.value(column.name);
                QCOMPARE(ValueMismatch(column, actual, expected), QString());
            }
        }
        // Exactly the two inserted rows come back.
        QCOMPARE(row, 2);
    }
}

void TestSchema::documentNumberUnique_data()
{
    QTest::addColumn<Dialect>("dialect");
    for (const auto &[name, dialect] : Dialects())
        QTest::newRow(qPrintable(name)) << dialect;
}

void TestSchema::documentNumberUnique()
{
    QFETCH(Dialect, dialect);
    ScratchDb db(dialect);
    QVERIFY2(db.isOpen(), db.error());
    const TableDef *headers = FindTable(Database::Business, u"出入库集"_s);
    QVERIFY(headers);
    QVERIFY2(db.exec(CreateTableStatement(*headers, dialect)), db.error());
    // The index statements create the unique index on the document number.
    QVERIFY2(db.execAll(CreateIndexStatements(*headers, dialect)), db.error());

    const QString insert = u"insert into \"出入库集\" (\"单据号\", \"单据类型\") values (?, ?)"_s;
    QVERIFY2(db.exec(insert, {u"XS20240305-0001"_s, u"销售单"_s}), db.error());
    // The same number with another document type is still refused, so uniqueness does not depend
    // on the type.
    QVERIFY(!db.exec(insert, {u"XS20240305-0001"_s, u"销售退货单"_s}));
    QVERIFY2(db.exec(insert, {u"XS20240305-0002"_s, u"销售单"_s}), db.error());
}

void TestSchema::quotingRoundTrip_data()
{
    documentNumberUnique_data();
}

// Names with a double quote and text defaults with single and double quotes survive the
// emitter on both engines, in create table and in add column.
void TestSchema::quotingRoundTrip()
{
    QFETCH(Dialect, dialect);
    ScratchDb db(dialect);
    QVERIFY2(db.isOpen(), db.error());

    TableDef table;
    table.name = u"引号\"表"_s;
    // Both quote kinds appear in a name and in a text default; "''" checks that a doubled single
    // quote is not collapsed.
    table.columns = {
        {u"ID"_s, ColumnType::Key, 0, {}, false, true},
        {u"名\"称"_s, ColumnType::Text, 30, u"O'Brien \"老\" ''"_s},
        {u"比率"_s, ColumnType::Double, 0, 0.125},
        {u"差额"_s, ColumnType::Integer, 0, -3},
        {u"启用"_s, ColumnType::Boolean, 0, true},
    };
    const ColumnDef added{u"备'注"_s, ColumnType::Text, 0, u"a'b"_s};

    QVERIFY2(db.exec(CreateTableStatement(table, dialect)), db.error());
    // No column here is not null without a default, so the empty marker is never bound and every
    // column takes its default.
    QVERIFY2(InsertDefaultRow(db, table, {}), db.error());
    // The column is added after the row exists, so the existing row must read its quoted default.
    QVERIFY2(db.exec(AddColumnStatement(table.name, added, dialect)), db.error());
    // The model gains the column so that the catalog check expects it last.
    table.columns.append(added);
    QCOMPARE(CatalogMismatch(db, table), QString());

    QSqlQuery query(db.database());
    // Read by position: the driver's lookup by name does not handle a quote inside a name.
    QVERIFY(query.exec(u"select * from "_s + QuoteIdentifier(table.name)));
    QVERIFY(query.next());
    for (int i = 0; i < table.columns.size(); ++i) {
        const ColumnDef &column = table.columns.at(i);
        const QVariant expected =
            column.type == ColumnType::Key ? QVariant(1) : column.defaultValue;
        QCOMPARE(ValueMismatch(column, query.value(i), expected), QString());
    }
}

void TestSchema::addColumnDefaultOnExistingRow_data()
{
    QTest::addColumn<Dialect>("dialect");
    QTest::addColumn<Database>("database");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("expected");
    for (const auto &[name, dialect] : Dialects()) {
        const auto row = [&name](const char *label) {
            // Returns a pointer to the new row, so each line can chain its values with << after
            // dereferencing.
            return &QTest::addRow("%s/%s", qPrintable(name), label);
        };
        *row("double default 1") << dialect << Database::Business << u"出入库表"_s << u"折扣率"_s
                                 << QVariant(1.0);
        *row("boolean default true")
            << dialect << Database::Business << u"出入库表"_s << u"参与折扣"_s << QVariant(true);
        *row("boolean default false") << dialect << Database::Business << u"商品基本信息"_s
                                      << u"批量颜色尺码"_s << QVariant(false);
        *row("integer default 0") << dialect << Database::Business << u"出入库集"_s << u"对象所属"_s
                                  << QVariant(0);
        *row("integer default 7") << dialect << Database::Print << u"前台设置"_s
                                  << u"商品编码位数"_s << QVariant(7);
        *row("text without default")
            << dialect << Database::Business << u"出入库表"_s << u"编码2"_s << QVariant();
        *row("date without default")
            << dialect << Database::Business << u"商品库"_s << u"有效日期"_s << QVariant();
    }
}

// The table as an older database has it (without the column), one row in it, then the
// column added: the old row reads the default.
void TestSchema::addColumnDefaultOnExistingRow()
{
    QFETCH(Dialect, dialect);
    QFETCH(Database, database);
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QVariant, expected);
    ScratchDb db(dialect);
    QVERIFY2(db.isOpen(), db.error());
    const TableDef *model = FindTable(database, table);
    QVERIFY(model);
    const ColumnDef *added = FindColumn(*model, column);
    // Only columns marked as upgrades are added to older databases, so only they qualify.
    QVERIFY(added && added->upgrade);

    const TableDef older =
        Without(*model, [&column](const ColumnDef &c) { return c.name == column; });
    QVERIFY2(db.exec(CreateTableStatement(older, dialect)), db.error());
    QVERIFY2(InsertDefaultRow(db, older, {}), db.error());
    QVERIFY2(db.exec(AddColumnStatement(table, *added, dialect)), db.error());

    QSqlQuery query(db.database());
    QVERIFY(
        query.exec(u"select %1 from %2"_s.arg(QuoteIdentifier(column), QuoteIdentifier(table))));
    QVERIFY(query.next());
    QCOMPARE(ValueMismatch(*added, query.value(0), expected), QString());
}

void TestSchema::keyAddedToFilledTable_data()
{
    QTest::addColumn<Dialect>("dialect");
    QTest::addColumn<bool>("rebuild");
    // SQLite adds a key only by rebuilding; PostgreSQL is tried both by adding the column and by
    // rebuilding.
    QTest::newRow("sqlite/rebuild") << Dialect::Sqlite << true;
    if (HaveServer()) {
        QTest::newRow("postgres/add column") << Dialect::Postgres << false;
        QTest::newRow("postgres/rebuild") << Dialect::Postgres << true;
    }
}

// A goods master of the shipped shape (no ID, none of the upgrade columns) with three rows
// gains its key: the rows keep their values, are numbered 1..3, the next row gets 4, the
// indexes are there and the table now has the model's columns.
void TestSchema::keyAddedToFilledTable()
{
    QFETCH(Dialect, dialect);
    QFETCH(bool, rebuild);
    ScratchDb db(dialect);
    QVERIFY2(db.isOpen(), db.error());
    const TableDef *model = FindTable(Database::Business, u"商品基本信息"_s);
    QVERIFY(model);
    const ColumnDef *key = FindColumn(*model, u"ID"_s);
    QVERIFY(key);

    // Dropping every upgrade column also drops ID, which the checks above found in the model.
    const TableDef shipped = Without(*model, [](const ColumnDef &c) { return c.upgrade; });
    QVERIFY2(db.exec(CreateTableStatement(shipped, dialect)), db.error());
    const QStringList names = {u"鲜肉包"_s, u"豆浆"_s, u"油条"_s};
    for (const QString &name : names) {
        QVERIFY2(db.exec(u"insert into \"商品基本信息\" (\"名称\", \"销售价\") values (?, ?)"_s,
                         {name, 1.5}),
                 db.error());
    }

    if (rebuild) {
        QStringList existing;
        for (const ColumnDef &column : shipped.columns)
            existing.append(column.name);
        // The names of the existing columns tell the rebuild which values to carry over.
        QVERIFY2(db.execAll(RebuildWithKeyStatements(*model, existing, dialect)), db.error());
    } else {
        // SQLite has no statement for adding the key in place: the emitter returns nothing.
        QVERIFY(AddColumnStatement(model->name, *key, Dialect::Sqlite).isEmpty());
        QVERIFY2(db.exec(AddColumnStatement(model->name, *key, dialect)), db.error());
        // The remaining upgrade columns are added after the key, in model order.
        for (const ColumnDef &column : model->columns) {
            if (column.upgrade && column.type != ColumnType::Key)
                QVERIFY2(db.exec(AddColumnStatement(model->name, column, dialect)), db.error());
        }
        QVERIFY2(db.execAll(CreateIndexStatements(*model, dialect)), db.error());
    }
    // Added columns come after the shipped ones, in the order added; the rebuild gives the
    // model's order.
    TableDef expectedShape = *model;
    if (!rebuild) {
        expectedShape.columns = shipped.columns;
        expectedShape.columns.append(*key);
        for (const ColumnDef &column : model->columns) {
            if (column.upgrade && column.type != ColumnType::Key)
                expectedShape.columns.append(column);
        }
    }
    QCOMPARE(CatalogMismatch(db, expectedShape), QString());

    // Only a name is given, so the key takes the next number, 4, and other columns take defaults.
    QVERIFY2(db.exec(u"insert into \"商品基本信息\" (\"名称\") values (?)"_s, {u"馒头"_s}),
             db.error());
    QSqlQuery query(db.database());
    QVERIFY(query.exec(u"select ID, \"名称\", \"销售价\", \"参与折扣\" from \"商品基本信息\" "
                       u"order by ID"_s));
    QStringList keptNames;
    for (int id = 1; id <= 4; ++id) {
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), id);
        if (id == 4) {
            QCOMPARE(query.value(1).toString(), u"馒头"_s);
            break;
        }
        keptNames.append(query.value(1).toString());
        QCOMPARE(query.value(2).toDouble(), 1.5);
        // "参与折扣" did not exist when these rows were inserted, yet it reads true.
        QVERIFY(query.value(3).toBool());
    }
    // Exactly four rows: the three kept and the new one.
    QVERIFY(!query.next());
    QStringList expectedNames = names;
    // Only SQLite's rowid promises the old order; PostgreSQL numbers in scan order.
    if (dialect == Dialect::Postgres) {
        keptNames.sort();
        expectedNames.sort();
    }
    QCOMPARE(keptNames, expectedNames);

    QSqlQuery index(db.database());
    QVERIFY(index.prepare(IndexExistsQuery(dialect)));
    // The unique index on the name is present after either path.
    index.addBindValue(u"ux_商品基本信息_名称"_s);
    QVERIFY(index.exec() && index.next());
}

void TestSchema::huizongFigures()
{
    if (!HaveServer())
        QSKIP("FOODMGR_TEST_PG is not set");
    const Dialect dialect = Dialect::Postgres;
    ScratchDb db(dialect);
    QVERIFY2(db.isOpen(), db.error());
    for (const QString &name : {u"出入库集"_s, u"日常收支"_s})
        QVERIFY2(db.exec(CreateTableStatement(*FindTable(Database::Business, name), dialect)),
                 db.error());
    QVERIFY2(db.exec(GetHuizongFunctionStatement()), db.error());
    // Running the function statement a second time must also succeed.
    QVERIFY2(db.exec(GetHuizongFunctionStatement()), db.error());

    const QString header = u"insert into \"出入库集\" (\"单据类型\", \"操作时间\", \"应结金额\", "
                           u"\"优惠金额\") values (?, cast(? as timestamp), ?, ?)"_s;
    // For 5 March: three sales documents (two 销售单 and one 前台销售单) total 100-10 + 50-0 + 30-5 = 165,
    // and the purchase at 00:00 counts. The return at 4 March 23:59:59 and the one at 6 March
    // 00:00 fall outside the day.
    const QList<QVariantList> headers = {
        {u"销售单"_s, u"2024-03-05 09:00:00"_s, 100.0, 10.0},
        {u"销售单"_s, u"2024-03-05 23:59:59"_s, 50.0, 0.0},
        {u"前台销售单"_s, u"2024-03-05 12:00:00"_s, 30.0, 5.0},
        {u"采购单"_s, u"2024-03-05 00:00:00"_s, 200.0, 0.0},
        {u"销售退货单"_s, u"2024-03-04 23:59:59"_s, 8.0, 0.0},
        {u"采购退货单"_s, u"2024-03-06 00:00:00"_s, 9.0, 0.0},
    };
    for (const QVariantList &values : headers)
        QVERIFY2(db.exec(header, values), db.error());
    const QString cashBook = u"insert into \"日常收支\" (\"金额\", \"支付方式\", \"时间\") "
                             u"values (?, ?, cast(? as timestamp))"_s;
    // On 5 March, 20 in cash is cash income and -15 by WeChat is non-cash spending, which stays
    // negative. The 99 on 6 March falls outside the day.
    const QList<QVariantList> entries = {
        {20.0, u"现金"_s, u"2024-03-05 10:00:00"_s},
        {-15.0, u"微信"_s, u"2024-03-05 11:00:00"_s},
        {99.0, u"现金"_s, u"2024-03-06 00:00:00"_s},
    };
    for (const QVariantList &values : entries)
        QVERIFY2(db.exec(cashBook, values), db.error());

    const QStringList outputs = {u"销售单数"_s,     u"销售退货单数"_s,   u"采购单数"_s,
                                 u"采购退货单数"_s, u"销售总金额"_s,     u"销售退货总金额"_s,
                                 u"采购总金额"_s,   u"采购退货总金额"_s, u"现金收入"_s,
                                 u"现金支出"_s,     u"非现金收入"_s,     u"非现金支出"_s};
    const QVariant null;
    const QList<std::pair<QString, QVariantList>> days = {
        {u"2024-03-01"_s, {0, 0, 0, 0, null, null, null, null, null, null, null, null}},
        {u"2024-03-05"_s, {3, 0, 1, 0, 165.0, null, 200.0, null, 20.0, null, null, -15.0}},
    };
    for (const auto &[day, expected] : days) {
        QSqlQuery query(db.database());
        QVERIFY(query.prepare(u"select * from gethuizong(cast(? as timestamp))"_s));
        query.addBindValue(day);
        QVERIFY2(query.exec() && query.next(), qPrintable(query.lastError().text()));
        // The function returns exactly the twelve named outputs.
        QCOMPARE(query.record().count(), outputs.size());
        for (int i = 0; i < outputs.size(); ++i) {
            const QVariant actual = query.value(outputs.at(i));
            const QString where = day + u' ' + outputs.at(i);
            QVERIFY2(actual.isNull() == expected.at(i).isNull(), qPrintable(where));
            // The first four outputs are counts and must come back as integers.
            if (i < 4)
                QVERIFY2(actual.typeId() == QMetaType::Int, qPrintable(where));
            QVERIFY2(actual.toDouble() == expected.at(i).toDouble(), qPrintable(where));
        }
    }
}

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"

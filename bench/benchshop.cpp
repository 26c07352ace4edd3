/*
 * Builds the shop every benchmark runs against and times a bare SQLite statement. Open creates a
 * BenchShop whose Session points at a temporary folder and at a prompter that always answers no
 * and keeps the last message. It then connects the session either to a prepared SQLite program
 * folder or to a PostgreSQL server inside a randomly named schema. On PostgreSQL the print tables
 * stay in a SQLite file under the temporary folder. The benchmarks call fillCatalogue after Open
 * to write the goods and stock they read, and the destructor drops the PostgreSQL schema.
 * TimeBareStatement opens its own handle on a file and does not use the session.
 */
#include "benchshop.h"

#include "core/common/pinyin.h"
#include "core/db/runner.h"
#include "core/db/transaction.h"
#include "core/db/upgrade.h"
#include "core/startup/programfolder.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTextStream>

#include <sqlite3.h>

namespace fm::bench {

namespace {

// Reads pairs separated by spaces. The key is the text before the first '=' and the value is
// everything after it, so "password=a=b" gives "a=b". Unknown keys are skipped, and a port that is
// not a number becomes 0. Returns empty unless both host and dbname were given.
std::optional<db::ServerAddress> ParseConnInfo(const QString &text)
{
    db::ServerAddress address;
    for (const QString &pair : text.split(u' ', Qt::SkipEmptyParts)) {
        const QString key = pair.section(u'=', 0, 0);
        const QString value = pair.section(u'=', 1);
        if (key == QLatin1String("host"))
            address.host = value;
        else if (key == QLatin1String("port"))
            address.port = value.toInt();
        else if (key == QLatin1String("user"))
            address.user = value;
        else if (key == QLatin1String("password"))
            address.password = value;
        else if (key == QLatin1String("dbname"))
            address.database = value;
    }
    if (address.host.isEmpty() || address.database.isEmpty())
        return std::nullopt;
    return address;
}

// Runs one statement on the connection's database and reports only whether it succeeded. No rows
// are read, and the callers in this file ignore the result.
bool Exec(db::Connection &connection, const QString &sql)
{
    QSqlQuery query(connection.database());
    return query.exec(sql);
}

} // namespace

BenchShop::BenchShop()
{
    // The program folder lives in the shop's own temporary directory, so every file the session
    // writes goes away with the shop.
    session.folder = ProgramFolder(m_home.path());
    // Points at the member prompter, so prompts never wait for input and the last info text stays
    // readable for error reports.
    session.prompter = &prompter;
    session.user.userName = QStringLiteral("bench");
    session.user.rolePermissions = QStringLiteral("%开启过账权限%%允许零库存出货%");
    session.settings.sequentialNumbers = true;
}

std::unique_ptr<BenchShop> BenchShop::Open(const QString &engine, const QString &connInfo,
                                           QString *error)
{
    // Uses new because the constructor is private, which std::make_unique cannot reach.
    std::unique_ptr<BenchShop> shop(new BenchShop);
    Session &session = shop->session;
    if (engine == QLatin1String("sqlite")) {
        // Failure here is read only from `error` being non-empty, so the caller must pass an empty
        // string.
        PrepareProgramFolder(session.folder, QCoreApplication::applicationDirPath(), error);
        if (!error->isEmpty() || !OpenLocalConnections(session.folder, &session.connections, error))
            return nullptr;
    } else if (engine == QLatin1String("postgres")) {
        const auto address =
            ParseConnInfo(connInfo.isEmpty() ? qEnvironmentVariable("FOODMGR_TEST_PG") : connInfo);
        if (!address) {
            *error = QStringLiteral("no server: give CONNINFO or set FOODMGR_TEST_PG");
            return nullptr;
        }
        shop->m_server = *address;
        session.connections.main =
            db::Connection::OpenPostgres(QStringLiteral("bench"), *address, error);
        if (!session.connections.main)
            return nullptr;
        // A random 32-bit suffix keeps runs on the same server apart. The search_path set next
        // makes the tables EnsureTables creates land in this schema.
        shop->m_schema = QStringLiteral("bench_%1").arg(QRandomGenerator::global()->generate());
        Exec(*session.connections.main, QStringLiteral("create schema ") + shop->m_schema);
        Exec(*session.connections.main, QStringLiteral("set search_path to ") + shop->m_schema);
        // Even on PostgreSQL, the print tables stay in a SQLite file under the temporary folder.
        session.connections.print =
            db::Connection::OpenSqlite(QStringLiteral("bench-print"),
                                       shop->m_home.filePath(QStringLiteral("print.sdb")), error);
        if (!session.connections.print)
            return nullptr;
        // Both databases start empty here, a fresh schema and a fresh print file, so both need
        // their tables created.
        db::EnsureTables(*session.connections.main, db::Database::Business);
        db::EnsureTables(*session.connections.print, db::Database::Print);
    } else {
        *error = QStringLiteral("engine must be sqlite or postgres");
        return nullptr;
    }
    return shop;
}

BenchShop::~BenchShop()
{
    // Only a PostgreSQL shop has a schema name, and cascade drops its tables with it. SQLite files
    // go away with the temporary directory.
    if (!m_schema.isEmpty() && session.connections.main)
        Exec(*session.connections.main,
             QStringLiteral("drop schema ") + m_schema + QStringLiteral(" cascade"));
}

QString BenchShop::GoodsName(int number)
{
    return QStringLiteral("商品%1").arg(number);
}

QString BenchShop::GroceryName(int number)
{
    static const QStringList brands =
        QStringLiteral(
            "金龙,福临,鲁花,海天,李锦,康师,统一,农夫,伊利,蒙牛,光明,三全,思念,双汇,雨润,旺旺,徐福,"
            "良品,百草,洽洽")
            .split(u',');
    static const QString first = QStringLiteral("大小红白黑绿黄香甜鲜嫩脆酸辣咸老新精特原纯野花清");
    static const QString second =
        QStringLiteral("米面油醋酱茶奶糖果饼菜肉鱼虾蛋豆瓜枣粉汁酒盐饭条片");
    static const QStringList sizes = QStringLiteral("500g,1kg,250ml,1L,5kg,袋装,盒装").split(u',');
    // The brand changes with every number, the first item character advances every 20 numbers and
    // the second every 480 (20 × 24). The trailing number keeps each name distinct. For 45: brand
    // index 5 gives 康师, item 2 gives 红 and 米, size index 3 gives 1L, so the name is 康师红米1L45.
    const int item = number / int(brands.size());
    return brands[number % brands.size()] + first[item % first.size()]
           + second[(item / int(first.size())) % second.size()] + sizes[number % sizes.size()]
           + QString::number(number);
}

QString BenchShop::Barcode(int number)
{
    // Pads the number to 11 digits with zeros, so 7 gives "6900000000007". A positive int has at
    // most 10 digits, so the result is always 13 characters.
    return QStringLiteral("69%1").arg(number, 11, 10, QLatin1Char('0'));
}

bool BenchShop::fillCatalogue(int goods, Naming naming, const QStringList &warehouses)
{
    db::Connection &main = session.connections.MainConnection();
    // All goods go in one transaction. Any failed insert returns before the commit, so nothing
    // from this call is committed.
    db::Transaction transaction(main);
    if (!transaction.isActive())
        return false;
    for (int n = 1; n <= goods; ++n) {
        const QString name = naming(n);
        if (!db::RunSql(
                main,
                QStringLiteral(
                    "insert into 商品基本信息 (名称, 编码, 简码, 条形码, 单位, 成本, 采购价, "
                    "销售价) values (:n, :c, :i, :b, '件', 2, 2, 3.5)"),
                {{QStringLiteral("n"), name},
                 {QStringLiteral("c"), QString::number(n)},
                 {QStringLiteral("i"), PinyinInitials(name)},
                 {QStringLiteral("b"), Barcode(n)}})
            || !db::RunSql(
                main,
                QStringLiteral(
                    "insert into 商品单位 (商品名称, 单位名称, 比率) values (:n, '件', 1), "
                    "(:n, '箱', :r)"),
                {{QStringLiteral("n"), name}, {QStringLiteral("r"), 1.0 / 12}}))
            return false;
        // Each warehouse gets one stock row with an empty batch. Every tenth goods adds a batch
        // row P<n> in the first warehouse, so `warehouses` must not be empty once goods reaches
        // 10. With goods = 25, goods 10 and 20 get P10 and P20.
        QList<std::pair<QString, QString>> rows;
        for (const QString &warehouse : warehouses)
            rows.append({warehouse, QString()});
        if (n % 10 == 0)
            rows.append({warehouses.first(), QStringLiteral("P%1").arg(n)});
        for (const auto &[warehouse, batch] : rows) {
            if (!db::RunSql(
                    main,
                    QStringLiteral(
                        "insert into 商品库 (名称, 仓库, 单位, 批号, 规格, 尺码, 颜色, 库存数量, "
                        "生产日期, 有效日期) values (:n, :w, '件', :b, '', '', '', "
                        "1e9, null, null)"),
                    {{QStringLiteral("n"), name},
                     {QStringLiteral("w"), warehouse},
                     {QStringLiteral("b"), batch}}))
                return false;
        }
    }
    // The commit comes first because PostgreSQL refuses VACUUM inside a transaction block, so the
    // vacuum below must run after it.
    if (!transaction.commit())
        return false;
    // As autovacuum leaves a shop's tables: statistics taken, the trigram indexes' pending
    // entries merged.
    if (isPostgres())
        Exec(main, QStringLiteral("vacuum analyze"));
    return true;
}

std::optional<QList<double>> TimeBareStatement(const QString &path, const QString &sql,
                                               const QVariantMap &params, int repeats)
{
    // Opens its own read-only handle, so the file must already exist. sqlite3_close accepts a null
    // or half-opened handle, so the failure path closes without checking.
    sqlite3 *db = nullptr;
    sqlite3_stmt *prepared = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK
        || sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &prepared, nullptr) != SQLITE_OK) {
        QTextStream(stderr) << "floor: " << sqlite3_errmsg(db) << '\n';
        sqlite3_close(db);
        return std::nullopt;
    }
    QList<std::pair<int, QByteArray>> values;
    for (auto it = params.begin(); it != params.end(); ++it) {
        // Parameter names get the ':' prefix the statement uses. A key the statement lacks gives
        // index 0 and is dropped. Every value is bound as its text form.
        const int index =
            sqlite3_bind_parameter_index(prepared, (u':' + it.key()).toUtf8().constData());
        if (index > 0)
            values.append({index, it.value().toString().toUtf8()});
    }
    QList<double> times;
    for (int repeat = 0; repeat < repeats; ++repeat) {
        QElapsedTimer timer;
        timer.start();
        // SQLITE_STATIC is enough because `values` outlives every step. Binding sits inside the
        // timed span, so each run pays for it.
        for (const auto &[index, value] : values)
            sqlite3_bind_text(prepared, index, value.constData(), int(value.size()), SQLITE_STATIC);
        while (sqlite3_step(prepared) == SQLITE_ROW) {
            // Reading every column as text makes SQLite convert each value the way a real reader
            // would, instead of only stepping through rows.
            for (int column = 0; column < sqlite3_column_count(prepared); ++column)
                sqlite3_column_text(prepared, column);
        }
        // The reset returns the statement to its start for the next repeat.
        sqlite3_reset(prepared);
        times.append(Seconds(timer) * 1000);
    }
    sqlite3_finalize(prepared);
    sqlite3_close(db);
    return times;
}

} // namespace fm::bench

// The statistics over a large shop: LINES document lines (default 1,000,000) spread over
// two years, five lines a document, with their headers and a cash-book row for every other
// document. Times the sales and purchase summaries, the ranking and the business figures,
// each for the last month and for the whole two years, as the windows run them.
//
//   bench_stats [LINES] sqlite
//   bench_stats [LINES] postgres ["host=127.0.0.1 port=5432 user=postgres dbname=postgres"]
//
// Beside each figure stands the best hand-written single statement for the same figure on
// the same data, run through the plain SQLite C API (on PostgreSQL through a bare QSqlQuery)
// with every value of every row read, and the ratio of the two (target: within 1.5; a
// month's sales summary under 1 s).

#include "benchshop.h"

#include "core/db/runner.h"
#include "core/db/upgrade.h"
#include "core/statistics/businessfigures.h"
#include "core/statistics/summaries.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

#include <sqlite3.h>

#include <algorithm>

using namespace fm;
using fm::bench::BenchShop;
using fm::bench::Seconds;

namespace {

constexpr int kDefaultLines = 1000000;
constexpr int kLinesPerDocument = 5;
// The days the documents span. Generate spreads documents evenly over them.
constexpr int kDays = 730;
const QDate kFirstDay(2025, 1, 1);
// Lines name goods 1 to kGoods. main writes exactly these names to the catalogue first, so the
// floors' joins to 商品基本信息 find every one.
constexpr int kGoods = 2000;
// Sales documents other than 前台销售单 draw one of these customers, and purchases one of the
// kSuppliers suppliers.
constexpr int kCustomers = 500;
constexpr int kSuppliers = 50;
// Rows a PostgreSQL insert statement carries.
constexpr int kRowsPerInsert = 200;

// Prints the argument form and returns exit code 2 for a missing or unknown engine.
int Usage()
{
    QTextStream(stderr) << "usage: bench_stats [LINES] sqlite|postgres [CONNINFO]\n";
    return 2;
}

// Fixed width with zero-padded fields, so SQLite's text comparison orders these values the same
// way as the times they hold. The floors' :from and :to bounds rely on this.
QString DateText(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// One document line as both writers store it. price fills both price columns and date fills both
// date columns.
struct Line
{
    QString number, type, counterpart, goods, unit;
    double quantity, ratio, price, cost;
    QDateTime date;
};
// due is the sum of quantity × price over the document's lines. discount is 1 when due exceeds
// 100, else 0.
struct Header
{
    QString number, type, counterpart;
    QDateTime date;
    double due, discount;
};
// amount is signed: positive for money in, negative for money out.
struct Cash
{
    double amount;
    QString method;
    QDateTime time;
};

struct ShopData
{
    QList<Line> lines;
    QList<Header> headers;
    QList<Cash> cash;
};

// The same documents on every run: a fixed seed.
ShopData Generate(int lineCount)
{
    // A fixed seed gives the same data on every run. Some draws happen only for some types, so
    // changing any draw changes every later document.
    QRandomGenerator random(20261213);
    // Rounds up: 12 lines make 3 documents, the last holding only 2 lines through the min below.
    const int documents = (lineCount + kLinesPerDocument - 1) / kLinesPerDocument;
    ShopData data;
    data.lines.reserve(lineCount);
    const QStringList methods{QStringLiteral("现金"), QStringLiteral("微信"),
                              QStringLiteral("银行转账")};
    for (int d = 0; d < documents; ++d) {
        // Document d falls on day d × kDays / documents, computed in qint64 so the product cannot
        // overflow int for a large LINES. With 200,000 documents, document 1,000 lands on day 3.
        // The time lies between 8:00 and 20:00.
        const QDateTime date(kFirstDay.addDays(qint64(d) * kDays / documents),
                             QTime(8, 0).addSecs(int(random.bounded(12 * 3600))));
        // One draw from 0–99 picks the type: 60% 销售单, 15% 前台销售单, 5% 销售退货单, 15% 采购单, 5% 采购退货单.
        const int kind = int(random.bounded(100));
        const QString type = kind < 60   ? QStringLiteral("销售单")
                             : kind < 75 ? QStringLiteral("前台销售单")
                             : kind < 80 ? QStringLiteral("销售退货单")
                             : kind < 95 ? QStringLiteral("采购单")
                                         : QStringLiteral("采购退货单");
        const bool purchase = type.startsWith(QStringLiteral("采购"));
        // Purchases draw a supplier and 前台销售单 gets an empty counterpart. Every other sale draws a
        // customer.
        const QString counterpart =
            purchase ? QStringLiteral("供应商%1").arg(1 + random.bounded(kSuppliers))
            : type == QStringLiteral("前台销售单")
                ? QString()
                : QStringLiteral("顾客%1").arg(1 + random.bounded(kCustomers));
        const QString number = QStringLiteral("D%1").arg(d);
        double due = 0;
        const int lines = std::min(kLinesPerDocument, lineCount - d * kLinesPerDocument);
        for (int l = 0; l < lines; ++l) {
            // One draw picks both unit and ratio. Below 90 gives a 件 at ratio 1, 90–97 a 箱 at
            // 1/12, and 98–99 a 箱 at ratio 0, which the floors guard against by testing 比率 > 0
            // before dividing. Quantity runs from 1 to 20, price from 0.5 to 25 in halves, and
            // cost is always 2.
            const int unit = int(random.bounded(100));
            Line line{number,
                      type,
                      counterpart,
                      BenchShop::GoodsName(1 + int(random.bounded(kGoods))),
                      unit < 90 ? QStringLiteral("件") : QStringLiteral("箱"),
                      double(1 + random.bounded(20)),
                      unit < 90   ? 1.0
                      : unit < 98 ? 1.0 / 12
                                  : 0.0,
                      double(1 + random.bounded(50)) / 2,
                      2.0,
                      date};
            due += line.quantity * line.price;
            data.lines.append(line);
        }
        data.headers.append({number, type, counterpart, date, due, due > 100 ? 1.0 : 0.0});
        // Every even-numbered document gets a cash-book row. Money comes in for 销售单, 前台销售单 and
        // 采购退货单 and goes out for the rest, so a 采购单 with due 40 records -40.
        if (d % 2 == 0) {
            const bool in = type == QStringLiteral("销售单") || type == QStringLiteral("前台销售单")
                            || type == QStringLiteral("采购退货单");
            data.cash.append({in ? due : -due, methods[int(random.bounded(3))], date});
        }
    }
    return data;
}

// The documents through the plain C API in one transaction, then the planner's statistics.
bool WriteSqlite(const QString &path, const ShopData &data)
{
    // Opens the session's own data file on a second handle. The busy timeout lets it wait up to
    // ten seconds while another connection holds a lock.
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    sqlite3_busy_timeout(db, 10000);
    sqlite3_stmt *line = nullptr, *header = nullptr, *cash = nullptr;
    // begin immediate takes the write lock up front. ?8 fills both 销售价 and 采购价, ?10 fills both
    // date columns, and 出入 and 操作员 are fixed texts. Once ok is false, the loops below stop and the
    // commit is skipped.
    bool ok = sqlite3_exec(db, "begin immediate", nullptr, nullptr, nullptr) == SQLITE_OK
              && sqlite3_prepare_v2(
                     db,
                     "insert into 出入库表 (单据编号, 单据类型, 对象, 名称, 单位, 数量, 比率, "
                     "销售价, 采购价, 成本, 单据日期, 操作时间, 出入, 操作员) values (?1, ?2, "
                     "?3, ?4, ?5, ?6, ?7, ?8, ?8, ?9, ?10, ?10, '出', 'bench')",
                     -1, &line, nullptr)
                     == SQLITE_OK
              && sqlite3_prepare_v2(
                     db,
                     "insert into 出入库集 (单据号, 单据类型, 对象, 单据日期, 操作时间, "
                     "应结金额, 优惠金额, 已结金额, 操作员) values (?1, ?2, ?3, ?4, ?4, ?5, "
                     "?6, 0, 'bench')",
                     -1, &header, nullptr)
                     == SQLITE_OK
              && sqlite3_prepare_v2(
                     db,
                     "insert into 日常收支 (名称, 类型, 金额, 支付方式, 时间, 操作员) values "
                     "('货款', '收入', ?1, ?2, ?3, 'bench')",
                     -1, &cash, nullptr)
                     == SQLITE_OK;
    // SQLITE_TRANSIENT is needed because `bytes` is a local that dies when the lambda returns.
    const auto text = [](sqlite3_stmt *statement, int index, const QString &value) {
        const QByteArray bytes = value.toUtf8();
        sqlite3_bind_text(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    };
    for (const Line &l : data.lines) {
        if (!ok)
            break;
        text(line, 1, l.number);
        text(line, 2, l.type);
        text(line, 3, l.counterpart);
        text(line, 4, l.goods);
        text(line, 5, l.unit);
        sqlite3_bind_double(line, 6, l.quantity);
        sqlite3_bind_double(line, 7, l.ratio);
        sqlite3_bind_double(line, 8, l.price);
        sqlite3_bind_double(line, 9, l.cost);
        text(line, 10, DateText(l.date));
        // The reset lets the statement run again for the next row, and every parameter is bound
        // afresh for each row.
        ok = sqlite3_step(line) == SQLITE_DONE && sqlite3_reset(line) == SQLITE_OK;
    }
    for (const Header &h : data.headers) {
        if (!ok)
            break;
        text(header, 1, h.number);
        text(header, 2, h.type);
        text(header, 3, h.counterpart);
        text(header, 4, DateText(h.date));
        sqlite3_bind_double(header, 5, h.due);
        sqlite3_bind_double(header, 6, h.discount);
        ok = sqlite3_step(header) == SQLITE_DONE && sqlite3_reset(header) == SQLITE_OK;
    }
    for (const Cash &c : data.cash) {
        if (!ok)
            break;
        sqlite3_bind_double(cash, 1, c.amount);
        text(cash, 2, c.method);
        text(cash, 3, DateText(c.time));
        ok = sqlite3_step(cash) == SQLITE_DONE && sqlite3_reset(cash) == SQLITE_OK;
    }
    // Finalizing the null statement left by a failed prepare does nothing, so all three are
    // finalized unconditionally.
    for (sqlite3_stmt *statement : {line, header, cash})
        sqlite3_finalize(statement);
    // analyze runs after the commit, so the query planner has statistics on the loaded rows before
    // any timing.
    ok = ok && sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) == SQLITE_OK
         && sqlite3_exec(db, "analyze", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok)
        QTextStream(stderr) << "load: " << sqlite3_errmsg(db) << '\n';
    sqlite3_close(db);
    return ok;
}

// Rows of one table in multi-row inserts of bound values, `fields` values per row.
template<typename Row>
bool InsertRows(QSqlDatabase database, const QString &head, int fields, const QList<Row> &rows,
                const std::function<void(QSqlQuery &, const Row &)> &bind)
{
    // Builds a tuple of `fields` question marks and sends rows in batches of kRowsPerInsert. The
    // statement is prepared again only when its text changes, which happens for the first batch
    // and a shorter last one: 450 rows give batches of 200, 200 and 50 and two prepares. `bind`
    // must add exactly `fields` positional values per row, in column order.
    const QString tuple = u'(' + QStringList(fields, QStringLiteral("?")).join(u',') + u')';
    QSqlQuery query(database);
    QString prepared;
    for (qsizetype first = 0; first < rows.size(); first += kRowsPerInsert) {
        const qsizetype count = std::min<qsizetype>(kRowsPerInsert, rows.size() - first);
        const QString sql = head + QStringList(count, tuple).join(u',');
        if (sql != prepared && !query.prepare(sql))
            return false;
        prepared = sql;
        for (qsizetype i = first; i < first + count; ++i)
            bind(query, rows[i]);
        if (!query.exec())
            return false;
    }
    return true;
}

// Loads all three tables in one transaction through the session's connection, with date columns
// bound as QDateTime rather than text. vacuum analyze runs after the commit, because PostgreSQL
// refuses it inside a transaction block.
bool WritePostgres(db::Connection &main, const ShopData &data)
{
    QSqlDatabase database = main.database();
    QSqlQuery plain(database);
    const bool ok =
        database.transaction()
        && InsertRows<Line>(
            database,
            QStringLiteral("insert into 出入库表 (单据编号, 单据类型, 对象, 名称, 单位, "
                           "数量, 比率, 销售价, 采购价, 成本, 单据日期, 操作时间) "
                           "values "),
            12, data.lines,
            [](QSqlQuery &q, const Line &l) {
                for (const QVariant &value :
                     {QVariant(l.number), QVariant(l.type), QVariant(l.counterpart),
                      QVariant(l.goods), QVariant(l.unit), QVariant(l.quantity), QVariant(l.ratio),
                      QVariant(l.price), QVariant(l.price), QVariant(l.cost), QVariant(l.date),
                      QVariant(l.date)})
                    q.addBindValue(value);
            })
        && InsertRows<Header>(
            database,
            QStringLiteral("insert into 出入库集 (单据号, 单据类型, 对象, 单据日期, "
                           "应结金额, 优惠金额) values "),
            6, data.headers,
            [](QSqlQuery &q, const Header &h) {
                for (const QVariant &value :
                     {QVariant(h.number), QVariant(h.type), QVariant(h.counterpart),
                      QVariant(h.date), QVariant(h.due), QVariant(h.discount)})
                    q.addBindValue(value);
            })
        && InsertRows<Cash>(database,
                            QStringLiteral("insert into 日常收支 (金额, 支付方式, 时间) values "),
                            3, data.cash,
                            [](QSqlQuery &q, const Cash &c) {
                                q.addBindValue(c.amount);
                                q.addBindValue(c.method);
                                q.addBindValue(c.time);
                            })
        && database.commit();
    return ok && plain.exec(QStringLiteral("vacuum analyze"));
}

// The best single statements written by hand for each figure, with :from and :to.
const QString kSignedQuantity =
    QStringLiteral("(case when 单据类型 in ('销售退货单', '采购退货单') then -数量 else 数量 end)");

// The inner query groups by goods and counterpart. It signs quantities for returns and converts
// them to base units by dividing by the ratio. Rows at ratio 0 add nothing to q but still add to
// the amount, so a 销售退货单 row of 3 箱 at ratio 1/12 adds -36 to q. The left join then brings the
// unit from the goods table.
QString SummaryFloor(bool sales)
{
    return QStringLiteral(
               "select s.名称, g.单位, s.对象, s.q, s.a from (select 名称, 对象, sum(case when "
               "比率 > 0 then %1 / 比率 else 0 end) as q, sum(%1 * 销售价) as a from 出入库表 "
               "where 单据类型 in %2 and 单据日期 >= :from and 单据日期 < :to group by 名称, 对象) "
               "s left join 商品基本信息 g on g.名称 = s.名称 order by s.名称, s.对象")
        .arg(kSignedQuantity, sales ? QStringLiteral("('销售单', '前台销售单', '销售退货单')")
                                    : QStringLiteral("('采购单', '采购退货单')"));
}

// Unlike the summary, rows at ratio 0 are dropped outright and goods whose total is within 1e-9 of
// zero are left out. The result is ordered by quantity, largest first, then by name.
const QString kRankingFloor =
    QStringLiteral(
        "select s.名称, g.单位, s.q, s.a from (select 名称, sum(%1 / 比率) as q, sum(%1 * 销售价) "
        "as "
        "a from 出入库表 where 单据类型 in ('销售单', '前台销售单', '销售退货单') and 比率 > 0 and "
        "单据日期 >= :from and 单据日期 < :to group by 名称 having abs(sum(%1 / 比率)) > 1e-9) s "
        "left join 商品基本信息 g on g.名称 = s.名称 order by s.q desc, s.名称")
        .arg(kSignedQuantity);

// Cross-joins three single-row aggregates into one row. They hold header amounts net of discount
// by document type, cost of sales lines split by returns, and cash-book sums split by sign and by
// whether the method is 现金. A sum with no matching rows is null.
const QString kBusinessFloor = QStringLiteral(
    "select * from (select sum(case when 单据类型 in ('销售单', '前台销售单') then 应结金额 - "
    "优惠金额 end), sum(case when 单据类型 = '销售退货单' then 应结金额 - 优惠金额 end), sum(case "
    "when 单据类型 = '采购单' then 应结金额 - 优惠金额 end), sum(case when 单据类型 = '采购退货单' "
    "then 应结金额 - 优惠金额 end) from 出入库集 where 单据日期 >= :from and 单据日期 < :to) h, "
    "(select sum(case when 单据类型 <> '销售退货单' then 数量 * 成本 end), sum(case when 单据类型 "
    "= '销售退货单' then 数量 * 成本 end) from 出入库表 where 单据类型 in ('销售单', '前台销售单', "
    "'销售退货单') and 单据日期 >= :from and 单据日期 < :to) l, (select sum(case when 金额 > 0 and "
    "支付方式 = '现金' then 金额 end), sum(case when 金额 < 0 and 支付方式 = '现金' then 金额 "
    "end), "
    "sum(case when 金额 > 0 and 支付方式 <> '现金' then 金额 end), sum(case when 金额 < 0 and "
    "支付方式 <> '现金' then 金额 end) from 日常收支 where 时间 >= :from and 时间 < :to) c");

// Sorts a copy and takes index size/2: the 4th smallest of 7 values, the 2nd of 3, and the upper
// middle for an even count. The list must not be empty.
double Median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Milliseconds of the median run of `work`.
double Time(int repeats, const std::function<void()> &work)
{
    // Each run is timed on its own, and the median keeps one slow run from moving the figure.
    QList<double> times;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.append(Seconds(timer) * 1000);
    }
    return Median(times);
}

// The floor statement through the plain C API, every column of every row read.
double SqliteFloor(sqlite3 *db, const QString &sql, const QDate &from, const QDate &to, int repeats)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK) {
        QTextStream(stderr) << "floor: " << sqlite3_errmsg(db) << '\n';
        return -1;
    }
    // The range is half-open: :to is midnight after `to`, so the whole last day counts. Text
    // bounds compare correctly because DateText has a fixed width.
    const QByteArray start = DateText(QDateTime(from, QTime(0, 0))).toUtf8();
    const QByteArray end = DateText(QDateTime(to.addDays(1), QTime(0, 0))).toUtf8();
    const double ms = Time(repeats, [&] {
        // Binds by name on every run, inside the timed span. SQLITE_STATIC holds because `start`
        // and `end` outlive the timing.
        sqlite3_bind_text(statement, sqlite3_bind_parameter_index(statement, ":from"),
                          start.constData(), int(start.size()), SQLITE_STATIC);
        sqlite3_bind_text(statement, sqlite3_bind_parameter_index(statement, ":to"),
                          end.constData(), int(end.size()), SQLITE_STATIC);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            // Reading each column as text makes SQLite produce every value, as a reader of the
            // result would.
            for (int column = 0; column < sqlite3_column_count(statement); ++column)
                sqlite3_column_text(statement, column);
        }
        sqlite3_reset(statement);
    });
    sqlite3_finalize(statement);
    return ms;
}

double PostgresFloor(db::Connection &main, const QString &sql, const QDate &from, const QDate &to,
                     int repeats)
{
    QSqlQuery query(main.database());
    // Forward-only, so the driver need not keep rows that have already been read.
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        return -1;
    return Time(repeats, [&] {
        // The same half-open range as the SQLite floor, bound as QDateTime values rather than
        // text.
        query.bindValue(QStringLiteral(":from"), QDateTime(from, QTime(0, 0)));
        query.bindValue(QStringLiteral(":to"), QDateTime(to.addDays(1), QTime(0, 0)));
        query.exec();
        while (query.next()) {
            for (int column = 0; column < query.record().count(); ++column)
                query.value(column);
        }
    });
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    // Drops the program name. A leading positive number is then taken as LINES, so "bench_stats
    // sqlite" keeps 1,000,000 lines with the engine at position 0.
    args.removeFirst();
    int lines = kDefaultLines;
    if (!args.isEmpty() && args.first().toInt() > 0)
        lines = args.takeFirst().toInt();
    const QString engine = args.value(0);
    if (engine != QStringLiteral("sqlite") && engine != QStringLiteral("postgres"))
        return Usage();
    QTextStream out(stdout);
    QString error;
    const std::unique_ptr<BenchShop> shop = BenchShop::Open(engine, args.value(1), &error);
    // The catalogue holds the kGoods names the generated lines use.
    if (!shop || !shop->fillCatalogue(kGoods)) {
        QTextStream(stderr) << "cannot prepare the shop: " << error << '\n';
        return 1;
    }
    Session &session = shop->session;
    session.user.areas = QStringLiteral("全部");
    // The schema as an upgrade leaves it, indexes included: the shipped empty file may be
    // older than this build.
    db::EnsureTables(session.connections.MainConnection(), db::Database::Business);
    // Times both generating and writing the data.
    QElapsedTimer building;
    building.start();
    const ShopData data = Generate(lines);
    db::Connection &main = session.connections.MainConnection();
    // On SQLite the rows go through a separate C API handle on the data file, not through the
    // session's connection.
    if (!(shop->isPostgres() ? WritePostgres(main, data)
                             : WriteSqlite(session.folder.dataFile(), data))) {
        QTextStream(stderr) << "cannot write the documents\n";
        return 1;
    }
    out << QStringLiteral("%1: %2 document lines, %3 headers, %4 cash-book rows over %5 days "
                          "(built in %6 s)\n")
               .arg(engine)
               .arg(data.lines.size())
               .arg(data.headers.size())
               .arg(data.cash.size())
               .arg(kDays)
               .arg(Seconds(building), 0, 'f', 1);
    // Flushes so the build line shows before the long timings start.
    out.flush();

    // A separate read-only handle for the SQLite floors. On PostgreSQL db stays null and the
    // floors run through the session's connection instead.
    sqlite3 *db = nullptr;
    if (!shop->isPostgres())
        sqlite3_open_v2(session.folder.dataFile().toUtf8().constData(), &db, SQLITE_OPEN_READONLY,
                        nullptr);
    // The last of the kDays days. The month period starts on the first day of that day's month.
    const QDate lastDay = kFirstDay.addDays(kDays - 1);
    const QDate monthStart(lastDay.year(), lastDay.month(), 1);
    struct Period
    {
        const char *name;
        QDate from;
        int repeats;
    };
    // The month runs 7 times and the two years 3, and each figure reports its median.
    const Period periods[] = {{"one month", monthStart, 7}, {"two years", kFirstDay, 3}};
    double monthSales = 0;
    double worstRatio = 0;
    for (const Period &period : periods) {
        statistics::StatsFilter filter;
        filter.from = period.from;
        filter.to = lastDay;
        // Pairs each window computation, which returns its row count, with its hand-written floor.
        // The lambdas capture `filter` by reference, so they read this period's bounds.
        const struct
        {
            const char *name;
            std::function<qsizetype()> run;
            QString floor;
        } figures[] = {
            {"sales summary",
             [&] {
                 return statistics::Summarise(session, statistics::StatsMode::SalesSummary, filter)
                     .rows.rows.size();
             },
             SummaryFloor(true)},
            {"purchase summary",
             [&] {
                 return statistics::Summarise(session, statistics::StatsMode::PurchaseSummary,
                                              filter)
                     .rows.rows.size();
             },
             SummaryFloor(false)},
            {"ranking",
             [&] {
                 return statistics::RankSales(session, filter.from, filter.to).rows.rows.size();
             },
             kRankingFloor},
            {"business figures",
             [&] {
                 // Counts 1 row when ReadBusinessFigures yields a result, 0 otherwise.
                 return qsizetype(
                     statistics::ReadBusinessFigures(session, filter.from, filter.to) ? 1 : 0);
             },
             kBusinessFloor},
        };
        for (const auto &figure : figures) {
            qsizetype rows = 0;
            const double ms = Time(period.repeats, [&] { rows = figure.run(); });
            // The floor gets the same bounds and repeat count as the figure it stands beside.
            const double floor =
                db ? SqliteFloor(db, figure.floor, filter.from, filter.to, period.repeats)
                   : PostgresFloor(main, figure.floor, filter.from, filter.to, period.repeats);
            // The ratio is the system's time over the floor's, so 1.2 means 20% slower than the
            // best single statement. A failed floor gives 0, which never raises worstRatio.
            const double ratio = floor > 0 ? ms / floor : 0;
            worstRatio = std::max(worstRatio, ratio);
            // Keeps the month's sales summary for the closing line's one-second target.
            if (period.from == monthStart && QByteArray(figure.name) == "sales summary")
                monthSales = ms;
            out << QStringLiteral("  %1, %2: %3 ms (%4 rows); best single statement %5 ms; "
                                  "ratio %6\n")
                       .arg(QString::fromLatin1(figure.name), QString::fromLatin1(period.name))
                       .arg(ms, 0, 'f', 1)
                       .arg(rows)
                       .arg(floor, 0, 'f', 1)
                       .arg(ratio, 0, 'f', 2);
            // Flushes after each figure, so results appear as they finish during a long run.
            out.flush();
        }
    }
    if (db)
        sqlite3_close(db);
    out << QStringLiteral("month's sales summary %1 ms (target under 1000 ms); largest ratio %2 "
                          "(target within 1.5)\n")
               .arg(monthSales, 0, 'f', 1)
               .arg(worstRatio, 0, 'f', 2);
    // Returns 0 even when a target is missed; the targets are only printed.
    return 0;
}

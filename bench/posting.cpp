// Posting throughput: N sales documents of K lines, the goods of each line drawn at random
// from a catalogue of G goods, through the entry windows' posting command.
//
//   bench_posting N K G sqlite
//   bench_posting N K G postgres ["host=127.0.0.1 port=5432 user=postgres dbname=postgres"]
//
// Beside the figure stands a floor measured in the same run, and the ratio of the two:
//  - SQLite: the same documents written through the plain SQLite C API in the same shape
//    (one transaction each: header, lines, stock updates, goods, balance, ledger and
//    cash-book rows; WAL, synchronous FULL) over a catalogue of the same size;
//  - PostgreSQL: pgbench's simple-update transactions per second on the same server, one
//    client, and the statements (round trips) the posting sends per document.

#include "benchshop.h"

#include "core/db/runner.h"
#include "core/documents/doctypes.h"
#include "core/documents/numbering.h"
#include "core/documents/posting.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextStream>

#include <sqlite3.h>

using namespace fm;
using fm::bench::BenchShop;
using fm::bench::Seconds;

namespace {

// Prints the argument form and returns exit code 2, which main returns for any bad argument.
int Usage()
{
    QTextStream(stderr) << "usage: bench_posting N K G sqlite|postgres [CONNINFO]\n";
    return 2;
}

// The goods of every line of every document, the same for the system and the floor.
QList<QList<int>> DrawGoods(int documents, int lines, int goods)
{
    // A fixed seed, so the system run, the floor and every rerun post the same goods in the same
    // order.
    QRandomGenerator random(20261213);
    QList<QList<int>> drawn;
    for (int i = 0; i < documents; ++i) {
        QList<int> document;
        // Goods within a document are drawn without repetition, and a duplicate is simply drawn
        // again. When K exceeds G that is impossible, so duplicates are accepted instead: with K =
        // 3 and G = 2 a document may hold 1, 2, 1. When K equals G every goods appears once.
        while (document.size() < lines) {
            // bounded(goods) gives 0..G-1, so numbers run from 1 to G and match the catalogue's
            // GoodsName numbering.
            const int number = 1 + int(random.bounded(goods));
            if (!document.contains(number) || lines > goods)
                document.append(number);
        }
        drawn.append(document);
    }
    return drawn;
}

// The same documents through the plain SQLite C API. Returns documents per second, or a
// negative number on failure.
class SqliteFloor
{
public:
    // Creates the floor's schema in a fresh file. It uses WAL and synchronous FULL, tables shaped
    // like what the posting writes, and one customer account and one counter row that every
    // document updates. m_ok becomes true only if the whole script ran. A failed open leaves it
    // false.
    explicit SqliteFloor(const QString &path)
    {
        if (sqlite3_open(path.toUtf8().constData(), &m_db) != SQLITE_OK)
            return;
        m_ok = exec(
            "pragma journal_mode = wal; pragma synchronous = full;"
            "create table goods (id integer primary key, name text unique, cost real, "
            "  produced text);"
            "create table units (goods text, unit text, ratio real);"
            "create index ix_units on units (goods, unit);"
            "create table stock (id integer primary key, name text, warehouse text, unit text, "
            "  batch text, quantity real);"
            "create unique index ux_stock on stock (name, warehouse, unit, batch);"
            "create table header (id integer primary key, number text unique, kind text, "
            "  counterpart text, warehouse text, date text, due real, paid real, operator text);"
            "create table lines (id integer primary key, number text, seq integer, name text, "
            "  unit text, quantity real, price real, cost real, ratio real, warehouse text, date "
            "text);"
            "create index ix_lines on lines (number);"
            "create table accounts (id integer primary key, kind text, name text, balance real, "
            "  points real);"
            "create unique index ux_accounts on accounts (kind, name);"
            "create table ledger (id integer primary key, object text, kind text, amount real, "
            "  balance real, time text);"
            "create table cashbook (id integer primary key, number text, kind text, amount real, "
            "  method text, time text);"
            "create table counters (kind text primary key, value integer);"
            "insert into accounts (kind, name, balance, points) values ('顾客', '散客', 0, 0);"
            "insert into counters values ('销售单', 0);");
    }
    // Finalizes every statement prepare returned, including nulls from failed prepares, which
    // sqlite3_finalize accepts. No statements remain afterwards when the handle is closed.
    ~SqliteFloor()
    {
        for (sqlite3_stmt *statement : m_statements)
            sqlite3_finalize(statement);
        sqlite3_close(m_db);
    }

    // Writes the same goods names as the shop's catalogue, in one transaction. Each goods gets a 件
    // unit at ratio 1, a 箱 at 1/12 and one stock row of 1e9 in 主仓库. The units statement takes the
    // name twice, once for each of its two rows.
    bool fillCatalogue(int goods)
    {
        if (!exec("begin"))
            return false;
        sqlite3_stmt *insertGoods = prepare("insert into goods (name, cost) values (?, 2)");
        sqlite3_stmt *insertUnit =
            prepare("insert into units values (?, '件', 1), (?, '箱', 1.0 / 12)");
        sqlite3_stmt *insertStock = prepare("insert into stock (name, warehouse, unit, batch, "
                                            "quantity) values (?, '主仓库', '件', '', 1e9)");
        for (int n = 1; n <= goods; ++n) {
            const QByteArray name = BenchShop::GoodsName(n).toUtf8();
            if (!step(insertGoods, {name}) || !step(insertUnit, {name, name})
                || !step(insertStock, {name}))
                return false;
        }
        return exec("commit");
    }

    // Prepares every statement before the timer starts, so preparation stays out of the
    // measurement. Any failed prepare has cleared m_ok, and the check below returns -1 before
    // timing.
    double post(const QList<QList<int>> &documents)
    {
        sqlite3_stmt *header = prepare(
            "insert into header (number, kind, counterpart, warehouse, date, due, "
            "paid, operator) values (?, '销售单', '散客', '主仓库', datetime(), ?, ?, 'bench')");
        sqlite3_stmt *goods =
            prepare("select g.cost, u.ratio from goods g left join units u on u.goods = "
                    "g.name and u.unit = '件' where g.name = ?");
        sqlite3_stmt *stock =
            prepare("update stock set quantity = quantity - 1 where name = ? and warehouse = "
                    "'主仓库' and unit = '件' and batch = '' returning quantity");
        sqlite3_stmt *produced = prepare("update goods set produced = datetime() where name = ?");
        sqlite3_stmt *line =
            prepare("insert into lines (number, seq, name, unit, quantity, price, cost, ratio, "
                    "warehouse, date) values (?, ?, ?, '件', 1, 3.5, ?, 1, '主仓库', datetime())");
        sqlite3_stmt *balance =
            prepare("update accounts set balance = balance + 0, points = points + ? where "
                    "kind = '顾客' and name = '散客' returning balance");
        sqlite3_stmt *ledger =
            prepare("insert into ledger (object, kind, amount, balance, time) values "
                    "('[顾客:散客]', '新增:销售单', ?, ?, datetime()), ('[顾客:散客]', "
                    "'支付:销售单', ?, ?, datetime())");
        sqlite3_stmt *cash =
            prepare("insert into cashbook (number, kind, amount, method, time) values (?, "
                    "'销售单', ?, '现金', datetime())");
        sqlite3_stmt *counter =
            prepare("update counters set value = value + 1 where kind = '销售单'");
        if (!m_ok)
            return -1;
        QElapsedTimer timer;
        timer.start();
        int number = 0;
        for (const QList<int> &document : documents) {
            // Document numbers count from 1 in eight zero-padded digits, such as XS-00000001, so
            // each header gets a distinct number for the unique column.
            const QByteArray id =
                QStringLiteral("XS-%1").arg(++number, 8, 10, QLatin1Char('0')).toUtf8();
            // Every line sells one 件 at 3.5, so due is 3.5 × K. With K = 5 it is 17.5, paid in
            // full.
            const double due = 3.5 * document.size();
            // begin immediate takes the write lock at the start of each document, and each
            // document commits on its own, as the posting does.
            if (!exec("begin immediate") || !step(header, {id}, {due, due}))
                return -1;
            int seq = 0;
            for (const int goodsNumber : document) {
                const QByteArray name = BenchShop::GoodsName(goodsNumber).toUtf8();
                // Runs four statements per line: the cost and ratio lookup, the stock decrement,
                // the goods date update and the line insert. The line binds id, seq and name as
                // parameters 1–3 and cost 2 as parameter 4.
                if (!step(goods, {name}) || !step(stock, {name}) || !step(produced, {name})
                    || !step(line, {id, QByteArray::number(++seq), name}, {2}))
                    return -1;
            }
            // Parameters follow step's order. The ledger's four numbers fill the amount and
            // balance of its two rows, so the charge row records due/due and the payment row
            // -due/0.
            if (!step(balance, {}, {due}) || !step(ledger, {}, {due, due, -due, 0})
                || !step(cash, {id}, {due}) || !step(counter, {}) || !exec("commit"))
                return -1;
        }
        // The rate covers the whole timed loop, including every commit.
        return documents.size() / Seconds(timer);
    }

private:
    // Runs one or more statements separated by semicolons. On failure it prints SQLite's message
    // and frees it, because sqlite3_exec allocates that message.
    bool exec(const char *sql)
    {
        char *message = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) == SQLITE_OK)
            return true;
        QTextStream(stderr) << "floor: " << message << '\n';
        sqlite3_free(message);
        return false;
    }

    // The statement is recorded even when null, so the destructor can finalize everything in one
    // place. A failure only clears m_ok, so callers can prepare all their statements and check
    // once.
    sqlite3_stmt *prepare(const char *sql)
    {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK) {
            QTextStream(stderr) << "floor: " << sqlite3_errmsg(m_db) << '\n';
            m_ok = false;
        }
        m_statements.append(statement);
        return statement;
    }

    // Binds the texts, then the numbers, runs the statement to its end and resets it.
    bool step(sqlite3_stmt *statement, const QList<QByteArray> &texts,
              const QList<double> &numbers = {})
    {
        // Texts take parameters from 1 upwards and numbers continue after them, so a statement's
        // text parameters must come before its number parameters. SQLITE_TRANSIENT makes SQLite
        // copy the bytes. That copy is needed because the lists die when step returns, while the
        // bindings stay on the statement.
        int index = 0;
        for (const QByteArray &text : texts)
            sqlite3_bind_text(statement, ++index, text.constData(), int(text.size()),
                              SQLITE_TRANSIENT);
        for (const double number : numbers)
            sqlite3_bind_double(statement, ++index, number);
        int result;
        // Rows from RETURNING and SELECT are stepped through and discarded. Only the final code
        // decides success, and that code must be SQLITE_DONE.
        while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
        }
        // The reset comes before the result check, so even a failed statement is ready for its
        // next use.
        sqlite3_reset(statement);
        if (result == SQLITE_DONE)
            return true;
        QTextStream(stderr) << "floor: " << sqlite3_errmsg(m_db) << '\n';
        return false;
    }

    sqlite3 *m_db = nullptr;
    // True only while the schema script has run and every prepare so far has succeeded.
    bool m_ok = false;
    QList<sqlite3_stmt *> m_statements;
};

// pgbench's simple-update rate on the server, one client, in a database of its own.
double PgbenchRate(const db::ServerAddress &server)
{
    // Looks for pgbench on PATH first, then in the last version directory, by name order, under
    // /usr/lib/postgresql. psql is taken from the same directory, so both programs come from one
    // install.
    QString pgbench = QStandardPaths::findExecutable(QStringLiteral("pgbench"));
    if (pgbench.isEmpty()) {
        const QStringList installed = QDir(QStringLiteral("/usr/lib/postgresql"))
                                          .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        if (!installed.isEmpty())
            pgbench = QStringLiteral("/usr/lib/postgresql/%1/bin/pgbench").arg(installed.last());
    }
    // A random database name keeps the pgbench tables apart from the shop's schema and from other
    // runs.
    const QString database =
        QStringLiteral("bench_pgbench_%1").arg(QRandomGenerator::global()->generate());
    const QStringList connection{QStringLiteral("-h"), server.host,
                                 QStringLiteral("-p"), QString::number(server.port),
                                 QStringLiteral("-U"), server.user};
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // libpq clients read PGPASSWORD from the environment, so both psql and pgbench get the
    // password without a prompt.
    environment.insert(QStringLiteral("PGPASSWORD"), server.password);
    // Runs a program and waits up to ten minutes for it. Yields its standard output only when it
    // exited normally with code 0, and empty otherwise.
    const auto run = [&](const QString &program, const QStringList &arguments) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        process.waitForFinished(600000);
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0
                   ? std::optional(QString::fromUtf8(process.readAllStandardOutput()))
                   : std::nullopt;
    };
    const QString psql = QFileInfo(pgbench).dir().filePath(QStringLiteral("psql"));
    // psql connects to the server's given database to create and drop the scratch one, because the
    // scratch database does not exist yet.
    const QString maintenance = QStringLiteral("dbname=%1").arg(server.database);
    // Returns -1 without running anything when no pgbench was found (QFileInfo::exists is false
    // for an empty path) or when the database cannot be created.
    if (!QFileInfo::exists(pgbench)
        || !run(psql,
                connection
                    + QStringList{QStringLiteral("-c"),
                                  QStringLiteral("create database ") + database, maintenance}))
        return -1;
    double rate = -1;
    // -i -q sets up the pgbench tables quietly. The timed run uses -N with one client for ten
    // seconds, and the rate is read from the "tps = " line of its report. A failed run leaves the
    // report empty and the rate at -1.
    if (run(pgbench,
            connection + QStringList{QStringLiteral("-i"), QStringLiteral("-q"), database})) {
        const QString report =
            run(pgbench,
                connection
                    + QStringList{QStringLiteral("-N"), QStringLiteral("-c"), QStringLiteral("1"),
                                  QStringLiteral("-T"), QStringLiteral("10"), database})
                .value_or(QString());
        const QRegularExpressionMatch tps =
            QRegularExpression(QStringLiteral("tps = ([0-9.]+)")).match(report);
        if (tps.hasMatch())
            rate = tps.captured(1).toDouble();
    }
    // The scratch database is dropped whether or not the measurement succeeded, and the result of
    // the drop is not checked.
    run(psql, connection
                  + QStringList{QStringLiteral("-c"), QStringLiteral("drop database ") + database,
                                maintenance});
    return rate;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Needs the program name plus N, K, G and the engine. CONNINFO is optional, and args.value(5)
    // gives an empty string when it is absent.
    if (args.size() < 5)
        return Usage();
    const int documents = args[1].toInt();
    const int lines = args[2].toInt();
    const int goods = args[3].toInt();
    const QString engine = args[4];
    // toInt yields 0 for text that is not a number, so malformed counts also end here.
    if (documents <= 0 || lines <= 0 || goods <= 0)
        return Usage();

    QString error;
    const std::unique_ptr<BenchShop> shop = BenchShop::Open(engine, args.value(5), &error);
    if (!shop || !shop->fillCatalogue(goods)) {
        QTextStream(stderr) << "cannot prepare the shop: " << error << '\n';
        return 1;
    }
    Session &session = shop->session;
    db::Connection &main = session.connections.MainConnection();
    const QList<QList<int>> drawn = DrawGoods(documents, lines, goods);
    const DocumentType &sale = *FindDocumentType(QStringLiteral("销售单"));

    // Round trips are counted from here, so the catalogue load is left out. The count covers
    // numbering and posting together.
    const qint64 tripsBefore = main.roundTrips();
    QElapsedTimer timer;
    timer.start();
    int posted = 0;
    for (const QList<int> &goodsNumbers : drawn) {
        WorkingDocument document;
        // Each document takes the next number from the session's numbering, and the returned
        // sequence goes on to PostWorkingDocument. Numbering time falls inside the timed loop.
        const DocumentNumber number = NextDocumentNumber(session, sale.name, sale.prefix);
        document.header.number = number.number;
        document.header.counterpart = QStringLiteral("散客");
        document.header.warehouse = QStringLiteral("主仓库");
        document.header.preparer = session.user.userName;
        for (const int goodsNumber : goodsNumbers) {
            DocumentLine line;
            line.name = BenchShop::GoodsName(goodsNumber);
            line.code = QString::number(goodsNumber);
            line.unit = QStringLiteral("件");
            line.quantity = 1;
            // Each line carries quantity 1 at 3.5, the catalogue's sale price, the same as each
            // floor line.
            line.price = line.listPrice = 3.5;
            line.warehouse = QStringLiteral("主仓库");
            document.lines.append(line);
        }
        Settlement settlement;
        // Due and paid are equal, so each document is settled in full in cash. With K = 5 both are
        // 17.5.
        settlement.due = settlement.paid = 3.5 * lines;
        settlement.paymentMethod = QStringLiteral("现金");
        // A refusal is reported through the silent prompter's last info text, and the loop goes
        // on. Refused documents do not count toward the rate.
        if (PostWorkingDocument(session, sale, document, number.sequence, &settlement).ok())
            ++posted;
        else
            QTextStream(stderr) << "refused: " << shop->prompter.last << '\n';
    }
    // The rate counts posted documents only, while round trips are divided over every document
    // drawn.
    const double rate = posted / Seconds(timer);
    const double tripsPerDocument = double(main.roundTrips() - tripsBefore) / documents;

    QTextStream out(stdout);
    out << QStringLiteral(
               "%1, %2 documents of %3 lines from %4 goods: %5 documents/s, %6 lines/s\n")
               .arg(engine)
               .arg(posted)
               .arg(lines)
               .arg(goods)
               .arg(rate, 0, 'f', 1)
               .arg(rate * lines, 0, 'f', 1);
    if (engine == QLatin1String("sqlite")) {
        // The floor writes its own file beside the shop's data in the temporary folder, after the
        // system's run, so the two never share a database.
        SqliteFloor floor(QDir(shop->folder()).filePath(QStringLiteral("floor.sdb")));
        const double floorRate = floor.fillCatalogue(goods) ? floor.post(drawn) : -1;
        out << QStringLiteral("floor (plain SQLite C API, same documents): %1 documents/s\n")
                   .arg(floorRate, 0, 'f', 1);
        out << QStringLiteral("ratio: %1\n").arg(floorRate > 0 ? rate / floorRate : 0, 0, 'f', 2);
    } else {
        // The budget allows 4 statements per line plus 8 per document. With K = 5 that is 28.
        out << QStringLiteral("statements per document: %1 (budget 4 per line + 8: %2)\n")
                   .arg(tripsPerDocument, 0, 'f', 1)
                   .arg(4 * lines + 8);
        const double floorRate = PgbenchRate(shop->server());
        out << QStringLiteral("floor (pgbench simple update, one client): %1 transactions/s\n")
                   .arg(floorRate, 0, 'f', 1);
        out << QStringLiteral("ratio: %1\n").arg(floorRate > 0 ? rate / floorRate : 0, 0, 'f', 2);
    }
    // Exits with 1 when any document was refused, so a script can tell a partial run from a full
    // one.
    return posted == documents ? 0 : 1;
}

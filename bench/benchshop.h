#pragma once

// A shop for the benchmarks: a session on a fresh SQLite program folder, or in a schema of
// its own on a PostgreSQL server (dropped when the shop goes), with a catalogue of goods in
// stock.

#include "core/common/prompter.h"
#include "core/startup/session.h"

#include <QElapsedTimer>
#include <QList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace fm::bench {

class SilentPrompter : public Prompter
{
public:
    void info(const QString &text, const QString &) override { last = text; }
    bool ask(const QString &, const QString &) override { return false; }
    std::optional<QString> input(const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    void status(const QString &) override {}
    QString last;
};

class BenchShop
{
public:
    // engine: "sqlite" or "postgres"; connInfo in libpq keyword form for PostgreSQL (else
    // FOODMGR_TEST_PG). Null with `error` set when the shop cannot be made.
    static std::unique_ptr<BenchShop> Open(const QString &engine, const QString &connInfo,
                                           QString *error);
    ~BenchShop();

    // Goods named by `name` (N from 1), code N, barcode "69" + N in 11 digits, pinyin
    // initials of the name, base unit 件 and a 箱 of 12, each with a stock row of 1e9 in
    // every warehouse; every tenth with a batch "P<N>" in the first warehouse as well.
    // Written in one transaction.
    using Naming = QString (*)(int number);
    bool fillCatalogue(int goods, Naming name = GoodsName,
                       const QStringList &warehouses = {QStringLiteral("主仓库")});
    // "商品N".
    static QString GoodsName(int number);
    // Names as a grocery's catalogue has them: a brand, a two-character item, a size and N,
    // so that a two-character part finds a few hundred goods of 100,000, not all of them.
    static QString GroceryName(int number);
    static QString Barcode(int number);

    QString folder() const { return m_home.path(); }
    bool isPostgres() const { return !m_schema.isEmpty(); }
    const db::ServerAddress &server() const { return m_server; }

    Session session{ProgramFolder(QString())};
    SilentPrompter prompter;

private:
    BenchShop();
    QTemporaryDir m_home;
    QString m_schema;
    db::ServerAddress m_server;
};

// Milliseconds of each of `repeats` runs of `sql` with its named values (":name", bound as
// text) through the plain SQLite C API on the file at `path`, every column of every row
// read: the floor beside a figure. Empty (with the reason on stderr) on failure.
std::optional<QList<double>> TimeBareStatement(const QString &path, const QString &sql,
                                               const QVariantMap &params, int repeats);

// Seconds since the timer started.
inline double Seconds(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e9;
}

} // namespace fm::bench

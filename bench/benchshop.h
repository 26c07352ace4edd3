#pragma once

// A shop for the benchmarks: a session on a fresh SQLite program folder, or in a schema of
// its own on a PostgreSQL server (dropped when the shop goes), with a catalogue of goods in
// stock.

#include "core/common/prompter.h"
#include "core/startup/session.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <memory>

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

    // Goods "商品N" (N from 1), code N, base unit 件 and a 箱 of 12, each with a stock row
    // of 1e9 in 主仓库; every tenth with a batch "P<N>" as well. Written in one transaction.
    bool fillCatalogue(int goods);
    static QString GoodsName(int number);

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

// Seconds since the timer started.
inline double Seconds(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e9;
}

} // namespace fm::bench

#pragma once

#include "core/db/runner.h"
#include "core/documents/posting.h"
#include "sessionfixture.h"

#include <QTest>

namespace fm::test {

// A shop with a workstation database beside the shared one, a fixed clock, sequential
// document numbers, and an operator allowed to post.
struct PostingFixture : SessionFixture
{
    explicit PostingFixture(db::Dialect dialect);

    db::Connection &print() { return session.connections.PrintConnection(); }
    db::Connection &member() { return session.connections.MemberConnection(); }
    // Members in a database of their own from here on, as a shared member server keeps them.
    void separateMembers();

    void exec(db::Connection &connection, const QString &sql, const db::Params &params = {});
    int count(db::Connection &connection, const QString &table, const QString &where = {},
              const db::Params &params = {});

    void grant(const QString &permission);
    // A goods with its base unit (ratio 1) and further units as (name, ratio) pairs.
    void addGoods(const QString &name, const QString &unit = QStringLiteral("件"), double cost = 0,
                  const QList<std::pair<QString, double>> &units = {});
    void addStock(const QString &goods, double quantity,
                  const QString &warehouse = QStringLiteral("主仓库"));
    void addCounterpart(const QString &kind, const QString &name, double balance = 0);

    double stock(const QString &goods);
    double cost(const QString &goods);
    double balance(const QString &kind, const QString &name);

    static DocumentLine Line(const QString &goods, double quantity, double price,
                             const QString &unit = QStringLiteral("件"));
    // Posts a document of the type through the entry windows' command; a settlement of
    // `due` = the lines' total unless given.
    bool post(const QString &type, const QList<DocumentLine> &lines,
              const QString &counterpart = {}, std::optional<Settlement> settlement = {},
              const QString &number = {});
    QString lastNumber;
};

} // namespace fm::test

/*
 * Seeds a posting test shop on top of SessionFixture. The constructor adds a SQLite workstation
 * database with its tables, an operator with a role and one granted permission, a fixed clock and
 * sequential numbering. The helpers insert goods, units, stock and counterparts, and read stock,
 * cost and balances back. post drives a document through the same steps as entry: find the type,
 * draw a number, check MayPost, then call PostWorkingDocument. exec fails the running test on any
 * SQL error, and post leaves the number it used in lastNumber.
 */
#include "postingfixture.h"

#include "core/db/upgrade.h"
#include "core/documents/doctypes.h"
#include "core/documents/numbering.h"
#include "core/documents/stock.h"

namespace fm::test {

PostingFixture::PostingFixture(db::Dialect dialect)
    : SessionFixture(dialect)
{
    // The workstation database is always a local file.
    session.connections.print = testDb.open(db::Dialect::Sqlite, QStringLiteral("print"));
    // The print connection gets the Print table set, so later steps that write to the workstation
    // database find a schema there.
    db::EnsureTables(print(), db::Database::Print);
    session.user.userName = QStringLiteral("张三");
    session.user.role = QStringLiteral("收银");
    // post() checks MayPost against this session, so the operator is granted the permission before
    // any test posts.
    grant(QStringLiteral("开启过账权限"));
    // A fixed clock makes NextDocumentNumber and the default dates of windows repeatable, so tests
    // can compare exact numbers and days.
    session.clock.setBase(QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
    session.settings.sequentialNumbers = true;
}

void PostingFixture::separateMembers()
{
    // Uses the same dialect as main under the name "member" and gives it the Business tables. Call
    // this before seeding counterparts, since both addCounterpart and balance go through
    // MemberConnection.
    session.connections.separateMember = testDb.open(main().dialect(), QStringLiteral("member"));
    db::EnsureTables(member(), db::Database::Business);
}

void PostingFixture::exec(db::Connection &connection, const QString &sql, const db::Params &params)
{
    // QVERIFY2 fails the test and returns from exec only, so the calling test carries on after a
    // failed statement.
    const db::SqlRun run = db::RunSql(connection, sql, params);
    QVERIFY2(run.ok(), qPrintable(sql + QStringLiteral(": ") + run.error()));
}

int PostingFixture::count(db::Connection &connection, const QString &table, const QString &where,
                          const db::Params &params)
{
    // The where clause is added only when given; for example count(c, "T", "a = 1") runs "select
    // count(*) from T where a = 1". A null result from scalar converts to 0.
    return scalar(connection,
                  QStringLiteral("select count(*) from ") + table
                      + (where.isEmpty() ? QString() : QStringLiteral(" where ") + where),
                  params)
        .toInt();
}

void PostingFixture::grant(const QString &permission)
{
    // Each permission is appended wrapped in percent signs, so granting P adds "%P%". Grants pile
    // up, and a repeated grant is appended again.
    session.user.rolePermissions += u'%' + permission + u'%';
}

void PostingFixture::addGoods(const QString &name, const QString &unit, double cost,
                              const QList<std::pair<QString, double>> &units)
{
    // The name doubles as the code, and the one cost fills cost, purchase and sale price alike.
    exec(
        main(),
        "insert into 商品基本信息 (名称, 编码, 单位, 成本, 采购价, 销售价) values (:n, :n, :u, :c, "
        ":c, :c)",
        {{"n", name}, {"u", unit}, {"c", cost}});
    // The base unit comes first at ratio 1, then the extra units. For example, passing {{"袋",
    // 0.04}} inserts two 商品单位 rows.
    QList<std::pair<QString, double>> all{{unit, 1}};
    all += units;
    for (const auto &[unitName, ratio] : all)
        exec(main(), "insert into 商品单位 (商品名称, 单位名称, 比率) values (:n, :u, :r)",
             {{"n", name}, {"u", unitName}, {"r", ratio}});
}

void PostingFixture::addStock(const QString &goods, double quantity, const QString &warehouse)
{
    // The quantity is taken in the goods' base unit, read back from 商品基本信息. A goods that was never
    // added gives an empty unit.
    const QString unit =
        scalar(main(), "select 单位 from 商品基本信息 where 名称 = :n", {{"n", goods}}).toString();
    QVERIFY(AdjustStockRow(session, 0, warehouse, goods, quantity, unit, {}));
}

void PostingFixture::addCounterpart(const QString &kind, const QString &name, double balance)
{
    exec(session.connections.MemberConnection(),
         "insert into 对象管理 (对象类型, 名称, 结余, 积分) values (:k, :n, :b, 0)",
         {{"k", kind}, {"n", name}, {"b", balance}});
}

double PostingFixture::stock(const QString &goods)
{
    return GoodsCostAndStock(main(), goods).stock;
}

double PostingFixture::cost(const QString &goods)
{
    return GoodsCostAndStock(main(), goods).cost;
}

double PostingFixture::balance(const QString &kind, const QString &name)
{
    // An unknown counterpart yields a null value, and that converts to a balance of 0.
    return scalar(session.connections.MemberConnection(),
                  "select 结余 from 对象管理 where 对象类型 = :k and 名称 = :n",
                  {{"k", kind}, {"n", name}})
        .toDouble();
}

DocumentLine PostingFixture::Line(const QString &goods, double quantity, double price,
                                  const QString &unit)
{
    // The name and code both take the goods name, which matches addGoods storing the name as the
    // code. The list price equals the price.
    DocumentLine line;
    line.name = goods;
    line.code = goods;
    line.quantity = quantity;
    line.price = price;
    line.listPrice = price;
    line.unit = unit;
    line.warehouse = QStringLiteral("主仓库");
    return line;
}

bool PostingFixture::post(const QString &typeName, const QList<DocumentLine> &lines,
                          const QString &counterpart, std::optional<Settlement> settlement,
                          const QString &number)
{
    const DocumentType *type = FindDocumentType(typeName);
    // An unknown type name returns false before any number is drawn.
    if (!type)
        return false;
    WorkingDocument document;
    DocumentNumber next;
    // A number is drawn only when none was given. With a given number, next keeps its default
    // sequence and posting uses Numbering::AsGiven.
    if (number.isEmpty())
        next = NextDocumentNumber(session, type->name, type->prefix);
    document.header.number = number.isEmpty() ? next.number : number;
    document.header.counterpart = counterpart;
    document.header.warehouse = QStringLiteral("主仓库");
    document.header.preparer = session.user.userName;
    document.header.date = QDateTime(QDate(2026, 12, 12), QTime());
    document.lines = lines;
    // This is set before the permission check, so even a refused post leaves the number it tried
    // in lastNumber.
    lastNumber = document.header.number;
    // A due of 0 means "the lines' total": line amounts of 5 and 6 give a due of 11. A settlement
    // with a nonzero due is passed on unchanged.
    if (settlement && settlement->due == 0) {
        for (const DocumentLine &line : lines)
            settlement->due += line.amount();
    }
    if (!MayPost(session, *type))
        return false;
    const PostedDocument posted = PostWorkingDocument(
        session, *type, document, next.sequence, settlement ? &*settlement : nullptr,
        number.isEmpty() ? Numbering::Automatic : Numbering::AsGiven);
    // lastNumber then takes the number that the posting reports back.
    lastNumber = posted.number;
    return posted.ok();
}

} // namespace fm::test

/*
 * Tests the chooser lists. FilterRows narrows an in-memory RowSet by FindKind, and ChosenRow reads
 * one row into optional fields. SaveListRow, DeleteListRow and the attribute helpers write through
 * the session on each engine that AddEngineRows supplies. The fixture gives the session a separate
 * member database next to the main one, so a customer rename must cascade across both connections.
 * That cascade covers the object row, the "[type:name]" ledger entries and the matching document
 * headers and lines, and a failure anywhere must leave both connections unchanged. A recording
 * prompter captures messages and answers confirmations.
 */
#include "core/db/runner.h"
#include "core/db/upgrade.h"
#include "core/documents/attributes.h"
#include "core/documents/chooser.h"
#include "core/documents/messages.h"
#include "core/startup/session.h"
#include "recordingprompter.h"
#include "sessionfixture.h"
#include "testdb.h"

#include <QTest>

// The registration lets QFETCH carry FindKind values in the data rows.
Q_DECLARE_METATYPE(fm::FindKind)

using namespace fm;
using namespace fm::db;
namespace msg = fm::documents::messages;

namespace {

// A main database and a separate member database, as a shop with shared members has.
struct Fixture : test::SessionFixture
{
    explicit Fixture(Dialect dialect)
        : SessionFixture(dialect)
    {
        // Setting separateMember sends customer records to this connection. EnsureTables gives it
        // the business tables the tests write to.
        session.connections.separateMember = testDb.open(dialect, "member");
        EnsureTables(member(), Database::Business);
    }

    Connection &member() { return *session.connections.separateMember; }

    void exec(Connection &c, const QString &sql, const Params &params = {})
    {
        // On failure the SQL text is printed, and the check returns only from this helper.
        QVERIFY2(RunSql(c, sql, params).ok(), qPrintable(sql));
    }
    // The new ID is read back by type and name after the insert. Names are unique within a type in
    // these tests, so the select finds exactly the inserted row.
    QVariant addObject(Connection &c, const QString &type, const QString &name)
    {
        exec(c, "insert into 对象管理 (对象类型, 名称, 电话) values (:t, :n, '123')",
             {{"t", type}, {"n", name}});
        return scalar(c, "select ID from 对象管理 where 对象类型 = :t and 名称 = :n",
                      {{"t", type}, {"n", name}});
    }
    // Ledger entries name their object as "[type:name]", which is the form a rename must rewrite.
    void ledger(Connection &c, const QString &object)
    {
        exec(c, "insert into 财务记录 (对象) values (:o)", {{"o", object}});
    }
    int documents = 0;
    // Document numbers are unique, so each call writes the next one.
    void document(const QString &kind, const QString &object, const QString &salesman = {})
    {
        // For example, the first call writes "D1" and the second "D2".
        const QString number = QStringLiteral("D%1").arg(++documents);
        // The same number, kind, object and salesman go into both the header table and the line
        // table, so the cascade can be checked on each.
        exec(main(),
             "insert into 出入库集 (单据号, 单据类型, 对象, 业务员) values (:d, :k, :o, :s)",
             {{"d", number}, {"k", kind}, {"o", object}, {"s", salesman}});
        exec(main(),
             "insert into 出入库表 (单据编号, 单据类型, 对象, 业务员) values (:d, :k, :o, :s)",
             {{"d", number}, {"k", kind}, {"o", object}, {"s", salesman}});
    }
    int count(Connection &c, const QString &table, const QString &column, const QString &value)
    {
        // Table and column names cannot be bound, so they are spliced into the text. Only the
        // tests' own names reach it, and the value is bound.
        return scalar(c, QStringLiteral("select count(*) from %1 where %2 = :v").arg(table, column),
                      {{"v", value}})
            .toInt();
    }
};

RowSet Members()
{
    RowSet rows;
    rows.columns = {"ID", "名称", "电话", "会员号", "联系人", "结余"};
    // The values are chosen so filters can tell the columns apart. "A001" is a prefix of "A0011",
    // both phones contain "0000", and one contact is "Zhang".
    rows.rows = {{1, "张三", "13800001111", "A001", "老王", 12.5},
                 {2, "李四", "13900002222", "A0011", "Zhang", 0},
                 {3, "王五食品", "021-555", "B7", "", -3}};
    return rows;
}

QStringList Names(const RowSet &rows)
{
    // Names are gathered in row order, so the comparisons also check that filtering keeps the
    // order.
    QStringList names;
    for (int i = 0; i < rows.rows.size(); ++i)
        names << rows.value(i, "名称").toString();
    return names;
}

} // namespace

class TestChooser : public QObject
{
    Q_OBJECT

private slots:
    void filterRows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<FindKind>("kind");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("empty keeps all")
            << "" << FindKind::Name << QStringList{"张三", "李四", "王五食品"};
        QTest::newRow("name part") << "食品" << FindKind::Name << QStringList{"王五食品"};
        QTest::newRow("name ignores phone") << "555" << FindKind::Name << QStringList{};
        // The card number must match whole, though case is ignored. "a001" finds "A001" but not
        // "A0011", while phone and contact match on any part.
        QTest::newRow("card number exact") << "a001" << FindKind::Member << QStringList{"张三"};
        QTest::newRow("phone part") << "0000" << FindKind::Member << QStringList{"张三", "李四"};
        QTest::newRow("contact part") << "zha" << FindKind::Member << QStringList{"李四"};
        // The quote and the "%" find nothing, so the text is compared as plain characters and not
        // used as SQL or a wildcard.
        QTest::newRow("quote taken literally")
            << "' or '1'='1" << FindKind::Member << QStringList{};
        QTest::newRow("wildcard taken literally") << "%" << FindKind::Name << QStringList{};
        QTest::newRow("card equals number")
            << "A0011" << FindKind::MemberCard << QStringList{"李四"};
        // MemberCard compares the card number only, so a name fragment finds nothing.
        QTest::newRow("card equals name only") << "王五" << FindKind::MemberCard << QStringList{};
    }
    void filterRows()
    {
        QFETCH(QString, text);
        QFETCH(FindKind, kind);
        QFETCH(QStringList, names);
        const RowSet filtered = FilterRows(Members(), text, kind);
        QCOMPARE(Names(filtered), names);
        // Columns stay the same even when rows are removed.
        QCOMPARE(filtered.columns, Members().columns);
    }

    void chosenRowFormatsBalanceAndSkipsMissingFields()
    {
        // With the "0.00" format, 12.5 becomes "12.50".
        const ChooserResult result = ChosenRow(Members(), 0, "0.00");
        QCOMPARE(result.name, std::optional<QString>("张三"));
        QCOMPARE(result.phone, std::optional<QString>("13800001111"));
        QCOMPARE(result.balance, std::optional<QString>("12.50"));
        RowSet nameOnly;
        nameOnly.columns = {"名称"};
        nameOnly.rows = {{"部门一"}};
        const ChooserResult partial = ChosenRow(nameOnly, 0, "0.00");
        QCOMPARE(partial.name, std::optional<QString>("部门一"));
        // Missing columns give empty optionals instead of failing.
        QVERIFY(!partial.phone && !partial.balance);
    }

    void renameCustomerCarriesIntoLedgerAndSales_data() { test::AddEngineRows(); }
    void renameCustomerCarriesIntoLedgerAndSales()
    {
        QFETCH(Dialect, dialect);
        Fixture f(dialect);
        // A customer lives in the member database.
        const QVariant id = f.addObject(f.member(), "顾客", "张三");
        f.ledger(f.member(), "[顾客:张三]");
        f.ledger(f.main(), "[顾客:张三]"); // the main ledger is not the customers' one
        f.document("销售单", "张三");
        f.document("采购单", "张三"); // a supplier of the same name keeps it

        // A ListRow holds the row's ID, its name before editing and the new values.
        ListRow row{id, "张三", {{"名称", "张三丰"}, {"电话", "999"}}};
        QCOMPARE(SaveListRow(f.session, ListTable::Objects, "顾客", row), ListSaveResult::Saved);
        QVERIFY(f.prompter.messages().isEmpty());
        QCOMPARE(f.count(f.member(), "对象管理", "名称", "张三丰"), 1);
        QCOMPARE(f.scalar(f.member(), "select 电话 from 对象管理 where ID = :id", {{"id", id}}),
                 QVariant("999"));
        // The member ledger entry is rewritten to the new name.
        QCOMPARE(f.count(f.member(), "财务记录", "对象", "[顾客:张三丰]"), 1);
        QCOMPARE(f.count(f.main(), "财务记录", "对象", "[顾客:张三]"), 1);
        // In both document tables only the sale is renamed, and the purchase keeps the old name.
        for (const char *table : {"出入库集", "出入库表"}) {
            QCOMPARE(f.count(f.main(), table, "对象", "张三丰"), 1);
            QCOMPARE(f.count(f.main(), table, "对象", "张三"), 1); // the purchase
        }
    }

    void renameFailureLeavesNothingOnEitherConnection_data() { test::AddEngineRows(); }
    void renameFailureLeavesNothingOnEitherConnection()
    {
        QFETCH(Dialect, dialect);
        Fixture f(dialect);
        const QVariant id = f.addObject(f.member(), "顾客", "张三");
        f.ledger(f.member(), "[顾客:张三]");
        f.document("销售单", "张三");
        // The last step of the cascade, the document lines, cannot be written.
        f.exec(f.main(), "drop table 出入库表");

        ListRow row{id, "张三", {{"名称", "张三丰"}}};
        // The cascade fails at its last step, yet the checks below show that the member database's
        // earlier changes were undone as well as the main one's.
        QCOMPARE(SaveListRow(f.session, ListTable::Objects, "顾客", row), ListSaveResult::Failed);
        QCOMPARE(f.count(f.member(), "对象管理", "名称", "张三"), 1);
        QCOMPARE(f.count(f.member(), "财务记录", "对象", "[顾客:张三]"), 1);
        QCOMPARE(f.count(f.main(), "出入库集", "对象", "张三"), 1);
    }

    void renameSupplierAndSalesman_data() { test::AddEngineRows(); }
    void renameSupplierAndSalesman()
    {
        QFETCH(Dialect, dialect);
        Fixture f(dialect);
        // A supplier lives in the main database.
        const QVariant id = f.addObject(f.main(), "供应商", "甲厂");
        f.ledger(f.main(), "[供应商:甲厂]");
        f.document("采购退货单", "甲厂");
        f.document("销售单", "甲厂");
        ListRow row{id, "甲厂", {{"名称", "乙厂"}}};
        QCOMPARE(SaveListRow(f.session, ListTable::Objects, "供应商", row), ListSaveResult::Saved);
        QCOMPARE(f.count(f.main(), "财务记录", "对象", "[供应商:乙厂]"), 1);
        // The purchase return is renamed.
        QCOMPARE(f.count(f.main(), "出入库集", "对象", "乙厂"), 1);
        QCOMPARE(f.count(f.main(), "出入库表", "对象", "甲厂"), 1); // the sale

        // Renaming a salesman rewrites the 业务员 column of sales documents only.
        const QVariant salesman = f.addObject(f.main(), "顾客业务员", "小李");
        f.document("销售单", "某店", "小李");
        f.document("采购单", "某厂", "小李");
        ListRow rename{salesman, "小李", {{"名称", "小王"}}};
        QCOMPARE(SaveListRow(f.session, ListTable::Objects, "顾客业务员", rename),
                 ListSaveResult::Saved);
        QCOMPARE(f.count(f.main(), "出入库表", "业务员", "小王"), 1);
        QCOMPARE(f.count(f.main(), "出入库表", "业务员", "小李"), 1); // the purchase
    }

    void duplicateNameIsRefusedAndPutBack_data() { test::AddEngineRows(); }
    void duplicateNameIsRefusedAndPutBack()
    {
        QFETCH(Dialect, dialect);
        Fixture f(dialect);
        const QVariant id = f.addObject(f.main(), "部门", "一车间");
        f.addObject(f.main(), "部门", "二车间");
        f.addObject(f.main(), "供应商", "三车间"); // another type does not count

        ListRow row{id, "一车间", {{"名称", "二车间"}}};
        // The new name already belongs to another object of the same type, so nothing is written.
        QCOMPARE(SaveListRow(f.session, ListTable::Objects, "部门", row),
                 ListSaveResult::NameExists);
        QCOMPARE(f.prompter.messages(), QStringList{msg::NameExists("二车间")});
        QCOMPARE(f.prompter.entries().first().caption, msg::kHint);
        // The row is passed by reference, and its new name is put back to the old one.
        QCOMPARE(row.values.value("名称"), QVariant("一车间"));
        QCOMPARE(f.count(f.main(), "对象管理", "名称", "一车间"), 1);

        ListRow other{id, "一车间", {{"名称", "三车间"}}};
        // A name used only under another type is allowed.
        QCOMPARE(SaveListRow(f.session, ListTable::Objects, "部门", other), ListSaveResult::Saved);
    }

    void addAndDeleteRows_data() { test::AddEngineRows(); }
    void addAndDeleteRows()
    {
        QFETCH(Dialect, dialect);
        Fixture f(dialect);
        // A null ID and an empty old name make this an insert.
        ListRow row{QVariant(), QString(), {{"名称", "红"}, {"内容", "01"}, {"对象类型", "x"}}};
        QCOMPARE(SaveListRow(f.session, ListTable::CommonObjects, "颜色编码", row),
                 ListSaveResult::Saved);
        const ChooserSource source =
            TypedListSource(f.session, ListTable::CommonObjects, "颜色编码");
        // Common objects are kept in the main database.
        QCOMPARE(source.connection, &f.main());
        std::optional<RowSet> rows = QueryRows(*source.connection, source.sql, source.params);
        QVERIFY(rows);
        QCOMPARE(rows->rows.size(), 1);
        QCOMPARE(rows->value(0, "内容"), QVariant("01"));
        const QVariant id = rows->value(0, "ID");

        // With the confirmation declined, nothing is deleted. Each attempt asks, which is why two
        // messages are recorded.
        f.prompter.answerAsk(false);
        QVERIFY(!DeleteListRow(f.session, ListTable::CommonObjects, "颜色编码", id, "红"));
        QCOMPARE(f.count(f.main(), "常用对象", "名称", "红"), 1);
        f.prompter.answerAsk(true);
        QVERIFY(DeleteListRow(f.session, ListTable::CommonObjects, "颜色编码", id, "红"));
        QCOMPARE(f.count(f.main(), "常用对象", "名称", "红"), 0);
        QCOMPARE(f.prompter.messages(),
                 (QStringList{msg::ConfirmDelete("红"), msg::ConfirmDelete("红")}));
    }

    void attributesSaveAndLoad_data() { test::AddEngineRows(); }
    void attributesSaveAndLoad()
    {
        QFETCH(Dialect, dialect);
        Fixture f(dialect);
        // The attribute names are registered under 销售单属性. Loading lists them with their values.
        for (const char *name : {"车牌", "司机"})
            f.exec(f.main(), "insert into 常用对象 (对象类型, 名称) values ('销售单属性', :n)",
                   {{"n", QString::fromUtf8(name)}});
        QVERIFY(SaveAttributes(f.session, "X001属性", {{"车牌", "沪A1"}, {"司机", ""}}));
        // The second save replaces the stored values instead of adding rows, as the count of 2
        // confirms.
        QVERIFY(SaveAttributes(f.session, "X001属性", {{"车牌", "沪B2"}, {"司机", "老赵"}}));
        QCOMPARE(LoadAttributes(f.session, "销售单属性", "X001属性"),
                 (QList<Attribute>{{"车牌", "沪B2"}, {"司机", "老赵"}}));
        QCOMPARE(f.count(f.main(), "常用对象", "对象类型", "X001属性"), 2);
    }
};

QTEST_GUILESS_MAIN(TestChooser)
#include "tst_chooser.moc"

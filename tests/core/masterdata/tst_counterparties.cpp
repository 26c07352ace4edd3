/*
 * Tests customer master data: search, area limits on listing and saving, save refusals and their
 * messages, renames carried into the ledger and sales documents, points parsing, spreadsheet
 * import and member types. Shop builds on PostingFixture. Customers and the ledger go to the
 * member connection and documents to the main one, so when members are separate a rename has to
 * change two databases together. Each test reads the prompter's messages to check exactly which
 * message a refusal or import showed.
 */
#include "core/db/messages.h"
#include "core/db/upgrade.h"
#include "core/masterdata/counterparties.h"
#include "core/masterdata/messages.h"
#include "core/printing/spreadsheetwriter.h"
#include "postingfixture.h"

#include <QTemporaryDir>
#include <QTest>

using namespace fm;
using namespace fm::db;
using namespace fm::masterdata;
namespace msg = fm::masterdata::messages;

namespace {

// A shop whose operator sees every area, members in a database of their own when asked.
struct Shop : test::PostingFixture
{
    explicit Shop(Dialect dialect, bool separateMembers = false)
        : PostingFixture(dialect)
    {
        // Members are moved to their own database before the grant is set; the grant 全部 means
        // every test sees all customers until it narrows the areas.
        if (separateMembers)
            this->separateMembers();
        session.user.areas = "全部";
    }

    void addCustomer(const QString &name, const QString &phone = {}, const QString &number = {},
                     const QString &area = {})
    {
        // Customers always go to the member connection with type 顾客 and a balance of 0.
        exec(member(),
             "insert into 对象管理 (对象类型, 名称, 电话, 会员号, 所属区域, 结余) values ('顾客', "
             ":n, :p, :m, :a, 0)",
             {{"n", name}, {"p", phone}, {"m", number}, {"a", area}});
    }

    QStringList names(const CustomerQuery &query)
    {
        QStringList found;
        const std::optional<RowSet> rows = LoadCustomers(session, query);
        // A failed load gives an empty list, so it compares as "nothing found".
        for (int row = 0; rows && row < rows->rows.size(); ++row)
            found.append(rows->value(row, "名称").toString());
        return found;
    }

    QStringList find(const QString &text)
    {
        CustomerQuery query;
        query.text = text;
        return names(query);
    }

    // Setting previousName makes the save an edit of an existing customer. The points text is
    // passed as typed so that parsing can be checked.
    CustomerSave rename(const QString &from, const QString &to, const QString &points = "0")
    {
        CustomerRecord record;
        record.previousName = from;
        record.name = to;
        record.pointsText = points;
        return SaveCustomer(session, record);
    }

    // A document of `type` naming `customer` in its header and one line.
    void addDocument(const QString &number, const QString &type, const QString &customer)
    {
        exec(main(), "insert into 出入库集 (单据号, 单据类型, 对象) values (:n, :t, :c)",
             {{"n", number}, {"t", type}, {"c", customer}});
        exec(main(), "insert into 出入库表 (单据编号, 单据类型, 对象) values (:n, :t, :c)",
             {{"n", number}, {"t", type}, {"c", customer}});
    }
    QString documentCounterpart(const QString &number)
    {
        const QString header =
            scalar("select 对象 from 出入库集 where 单据号 = :n", {{"n", number}}).toString();
        const QString line =
            scalar("select 对象 from 出入库表 where 单据编号 = :n", {{"n", number}}).toString();
        // Gives the shared name, or both names joined by ≠, so a header and line that disagree
        // show up in the comparison.
        return header == line ? header : header + "≠" + line;
    }
};

// A small workbook as a shop would prepare it.
bool WriteSheet(const QString &path, const QStringList &header, const QList<QVariantList> &rows)
{
    printing::SpreadsheetWriter writer;
    // Stops when open or header writing fails. Row write results are ignored, and the close result
    // decides success.
    if (!writer.open(path) || !writer.writeHeader(header))
        return false;
    for (const QVariantList &row : rows)
        writer.writeRow(row);
    return writer.close();
}

} // namespace

class TstCounterparties : public QObject
{
    Q_OBJECT

private slots:
    void search_data() { test::AddEngineRows(); }
    void search();
    void areasLimitWhatIsListedAndSaved();
    void saveRefusals_data();
    void saveRefusals();
    void renameCarriesIntoLedgerAndSales_data() { test::AddEngineAndMemberRows(); }
    void renameCarriesIntoLedgerAndSales();
    void renameFailingOnOneDatabaseChangesNeither();
    void editStoresPointsAsNumber();
    void importCreatesNewCustomersOnly();
    void importOfUnreadableFileTellsTheCount();
    void memberTypeRefusals();
};

void TstCounterparties::search()
{
    QFETCH(Dialect, dialect);
    Shop shop(dialect);
    shop.addCustomer("张三虎", "13812345678", "M100");
    shop.addCustomer("李四", "0571-88880000", "M1001");
    shop.addCustomer("王五", "", "100");

    // With empty text every customer is listed, expected in the order added.
    QCOMPARE(shop.find({}), QStringList({"张三虎", "李四", "王五"}));
    QCOMPARE(shop.find("1234"), QStringList{"张三虎"}); // part of a telephone
    QCOMPARE(shop.find("M100"), QStringList{"张三虎"}); // the member number, exactly
    QCOMPARE(shop.find("zsh"), QStringList{"张三虎"});  // pinyin initials
    QCOMPARE(shop.find("LS"), QStringList{"李四"});
    // 王五's number 100 matches exactly, while M100 and M1001, which contain it, do not.
    QCOMPARE(shop.find("100"), QStringList{"王五"}); // no substring of M100
    CustomerQuery first;
    // A limit of 2 keeps the first two of that same order.
    first.limit = 2;
    QCOMPARE(shop.names(first), QStringList({"张三虎", "李四"}));
}

void TstCounterparties::areasLimitWhatIsListedAndSaved()
{
    Shop shop(Dialect::Sqlite);
    shop.addCustomer("东区客户", "", "", "东区");
    shop.addCustomer("西区客户", "", "", "西区");
    shop.addCustomer("无区客户");
    // 东区 is stored as an area record while 西区 exists only on a customer; the node list has 未划分
    // first and then both areas.
    shop.exec(shop.member(), "insert into 常用对象 (对象类型, 名称) values ('所属区域', '东区')");
    shop.session.user.areas = "东区";

    QCOMPARE(shop.find({}), QStringList({"东区客户", "无区客户"}));
    QCOMPARE(CustomerAreaNodes(shop.session), QStringList({"未划分", "东区", "西区"}));
    QVERIFY(MayOpenArea(shop.session, "未划分"));
    QVERIFY(MayOpenArea(shop.session, "东区"));
    QVERIFY(!MayOpenArea(shop.session, "西区"));
    // Only the refused 西区 shows a message; opening 未划分 or 东区 shows none.
    QCOMPARE(shop.prompter.messages(), QStringList{"对不起,您无权操作本区域!"});
    CustomerQuery unassigned;
    unassigned.area = CustomerQuery::Area::Unassigned;
    QCOMPARE(shop.names(unassigned), QStringList{"无区客户"});

    // With a limited grant the editor offers only the granted areas and no typing, so saving into
    // 南区 is refused. After widening to 全部 the same record saves, and 南区 is then offered.
    const AreaChoices choices = EditorAreas(shop.session);
    QCOMPARE(choices.areas, QStringList{"东区"});
    QVERIFY(!choices.typingAllowed);
    CustomerRecord record;
    record.name = "新客户";
    record.area = "南区";
    QCOMPARE(SaveCustomer(shop.session, record), CustomerSave::Refused);
    shop.session.user.areas = "全部";
    QCOMPARE(SaveCustomer(shop.session, record), CustomerSave::Saved);
    QVERIFY(EditorAreas(shop.session).areas.contains("南区")); // a new area joins the list
}

void TstCounterparties::saveRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("birthday");
    QTest::addColumn<QStringList>("messages");
    // The columns are the typed name, the previous name, the birthday and the expected messages,
    // against a table already holding 张三 and 李四. " 张三 " is trimmed before the clash check. A
    // rename into a used name shows two messages. Editing a 赵六 who is not there fails.
    QTest::newRow("no name") << "  "
                             << ""
                             << "" << QStringList{msg::kEnterCustomerName};
    QTest::newRow("bad birthday") << "新客户"
                                  << ""
                                  << "1998-13-06" << QStringList{msg::kBirthdayFormat};
    QTest::newRow("new, name in use") << " 张三 "
                                      << ""
                                      << "" << QStringList{msg::CustomerExists("张三")};
    QTest::newRow("rename to a name in use")
        << "张三"
        << "李四"
        << "" << QStringList{msg::CounterpartNameInUse("张三"), msg::kCustomerUpdateFailed};
    QTest::newRow("changed customer vanished") << "赵六"
                                               << "赵六"
                                               << "" << QStringList{msg::kCustomerUpdateFailed};
}

void TstCounterparties::saveRefusals()
{
    QFETCH(QString, name);
    QFETCH(QString, previous);
    QFETCH(QString, birthday);
    QFETCH(QStringList, messages);
    Shop shop(Dialect::Sqlite);
    shop.addCustomer("张三");
    shop.addCustomer("李四");
    CustomerRecord record;
    record.name = name;
    record.previousName = previous;
    record.birthday = birthday;
    QVERIFY(SaveCustomer(shop.session, record) != CustomerSave::Saved);
    QCOMPARE(shop.prompter.messages(), messages);
    // After any refusal there are still two customers and 李四 is unchanged.
    QCOMPARE(shop.count(shop.member(), "对象管理"), 2);
    QCOMPARE(shop.count(shop.member(), "对象管理", "名称 = '李四'"), 1);
}

void TstCounterparties::renameCarriesIntoLedgerAndSales()
{
    QFETCH(Dialect, dialect);
    QFETCH(bool, separateMembers);
    Shop shop(dialect, separateMembers);
    shop.addCustomer("甲");
    shop.exec(shop.main(), "insert into 对象管理 (对象类型, 名称) values ('供应商', '乙')");
    // The ledger names a customer as "[顾客:甲]", so a rename must rewrite that form too.
    shop.exec(shop.member(), "insert into 财务记录 (对象, 金额) values ('[顾客:甲]', 5)");
    shop.addDocument("XS-1", "销售单", "甲");
    shop.addDocument("XT-1", "销售退货单", "甲");
    shop.addDocument("QT-1", "前台销售单", "甲");
    shop.addDocument("CG-1", "采购单", "甲");

    // 乙 is already a supplier's name, yet the rename is allowed because the types differ.
    QCOMPARE(shop.rename("甲", "乙"), CustomerSave::Saved); // a supplier's name is free
    QCOMPARE(shop.count(shop.member(), "对象管理", "对象类型 = '顾客' and 名称 = '乙'"), 1);
    QCOMPARE(shop.count(shop.member(), "财务记录", "对象 = '[顾客:乙]'"), 1);
    // 销售单 and 销售退货单 follow the rename in both header and line, while 前台销售单 and 采购单 keep 甲.
    QCOMPARE(shop.documentCounterpart("XS-1"), QString("乙"));
    QCOMPARE(shop.documentCounterpart("XT-1"), QString("乙"));
    QCOMPARE(shop.documentCounterpart("QT-1"), QString("甲"));
    QCOMPARE(shop.documentCounterpart("CG-1"), QString("甲"));
}

void TstCounterparties::renameFailingOnOneDatabaseChangesNeither()
{
    Shop shop(Dialect::Sqlite, true);
    shop.addCustomer("甲");
    shop.exec(shop.member(), "insert into 财务记录 (对象, 金额) values ('[顾客:甲]', 5)");
    shop.addDocument("XS-1", "销售单", "甲");
    // Dropping the line table makes the main-side update fail. The member-side changes must not
    // remain, so the customer, the ledger row and the document header all keep 甲.
    shop.exec(shop.main(), "drop table 出入库表");

    QCOMPARE(shop.rename("甲", "乙"), CustomerSave::Failed);
    // Only the start of the message is checked, so any detail after it is not pinned.
    QVERIFY(shop.prompter.messages().constFirst().startsWith(msg::kCustomerUpdateFailed));
    QCOMPARE(shop.count(shop.member(), "对象管理", "名称 = '甲'"), 1);
    QCOMPARE(shop.count(shop.member(), "财务记录", "对象 = '[顾客:甲]'"), 1);
    QCOMPARE(shop.scalar("select 对象 from 出入库集").toString(), QString("甲"));
}

void TstCounterparties::editStoresPointsAsNumber()
{
    Shop shop(Dialect::Sqlite);
    shop.addCustomer("甲");
    // Text that is not a number, "十分", is stored as 0, while "12.5" is stored as 12.5.
    QCOMPARE(shop.rename("甲", "甲", "十分"), CustomerSave::Saved);
    QCOMPARE(shop.scalar(shop.member(), "select 积分 from 对象管理").toDouble(), 0.0);
    QCOMPARE(shop.rename("甲", "甲", "12.5"), CustomerSave::Saved);
    QCOMPARE(shop.scalar(shop.member(), "select 积分 from 对象管理").toDouble(), 12.5);
}

void TstCounterparties::importCreatesNewCustomersOnly()
{
    Shop shop(Dialect::Sqlite, true);
    shop.addCustomer("老顾客", "111");
    QTemporaryDir folder;
    const QString path = folder.filePath("客户.xlsx");
    // K01 is new, with a padded number that must be trimmed. 老顾客 already exists and is skipped, so
    // its phone stays 111. K03 has a blank name and is skipped. K04 散客 has empty fields and is
    // still created.
    QVERIFY(WriteSheet(path, {"会员号", "名称", "电话", "帐户结余", "会员生日", "所属区域"},
                       {{" K01 ", "新顾客", "222", 100, "1998-05-06", "东区"},
                        {"K02", "老顾客", "999", 5, "", ""},
                        {"K03", " ", "333", 0, "", ""},
                        {"K04", "散客", "", "", "", ""}}));
    int reported = 0;
    const int created =
        ImportCustomers(shop.session, path, "金卡", [&](int, int, const QString &) { ++reported; });

    QCOMPARE(created, 2);
    // The progress callback runs twice here, matching the two customers created.
    QCOMPARE(reported, 2);
    QCOMPARE(shop.prompter.messages(), QStringList{msg::CustomersImported(2)});
    const RowSet rows = *QueryRows(shop.member(), "select * from 对象管理 where 名称 = '新顾客'");
    QCOMPARE(rows.value(0, "结余").toDouble(), -100.0); // a stored value is owed to them
    QCOMPARE(rows.value(0, "会员号").toString(), QString("K01"));
    QCOMPARE(rows.value(0, "会员类型").toString(), QString("金卡"));
    QCOMPARE(rows.value(0, "生日").toDateTime().date(), QDate(1998, 5, 6));
    QCOMPARE(
        shop.scalar(shop.member(), "select 电话 from 对象管理 where 名称 = '老顾客'").toString(),
        QString("111"));
    // The member type given to the import becomes a known member type.
    QCOMPARE(MemberTypeNames(shop.session), QStringList{"金卡"});
}

void TstCounterparties::importOfUnreadableFileTellsTheCount()
{
    Shop shop(Dialect::Sqlite);
    QTemporaryDir folder;
    QFile damaged(folder.filePath("坏.xlsx"));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    // The file starts like a zip archive but is no workbook.
    damaged.write("PK\x03\x04 not really a workbook");
    damaged.close();
    // A missing file and a damaged one each give exactly two messages, the last reporting zero
    // imported.
    for (const QString &path : {folder.filePath("缺.xlsx"), damaged.fileName()}) {
        shop.prompter.clear();
        QCOMPARE(ImportCustomers(shop.session, path, {}), 0);
        QCOMPARE(shop.prompter.messages().size(), 2);
        QCOMPARE(shop.prompter.messages().last(), msg::CustomersImported(0));
    }
}

void TstCounterparties::memberTypeRefusals()
{
    Shop shop(Dialect::Sqlite);
    // The name is trimmed and the rate text is kept as typed. A blank name, a negative or
    // non-numeric rate and a repeated name are each refused with one message, in that order. The
    // refused 0.8 leaves the stored 0.85 untouched.
    QVERIFY(AddMemberType(shop.session, " 金卡 ", "0.85"));
    QVERIFY(!AddMemberType(shop.session, "  ", "0.9"));
    QVERIFY(!AddMemberType(shop.session, "银卡", "-1"));
    QVERIFY(!AddMemberType(shop.session, "银卡", "九折"));
    QVERIFY(!AddMemberType(shop.session, "金卡", "0.8"));
    QCOMPARE(shop.prompter.messages(),
             QStringList({msg::kNameTheMemberType, msg::kEnterMemberTypeRate,
                          msg::kEnterMemberTypeRate, msg::kMemberTypeExists}));
    QCOMPARE(shop.scalar(shop.member(), "select 内容 from 常用对象 where 名称 = '金卡'").toString(),
             QString("0.85"));
}

QTEST_GUILESS_MAIN(TstCounterparties)
#include "tst_counterparties.moc"

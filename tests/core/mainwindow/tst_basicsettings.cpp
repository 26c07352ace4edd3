/*
 * Checks how the basic-settings lists are saved. Each test builds a Shop fixture and seeds rows in
 * 对象管理 or 常用对象, along with documents that name a clerk. It reads one category's list with
 * Shop::read, edits the returned ListRow values the way the window does, and passes the rows to
 * SaveSettingsRows. The checks then look at the tables, the prompter's messages and which
 * connection holds the rows. Category looks up a category by its label and ends the run when no
 * label matches, so a renamed label fails loudly instead of testing the wrong list.
 */
#include "core/mainwindow/basicsettings.h"
#include "postingfixture.h"

#include <QTest>

using namespace fm;
using namespace fm::db;

namespace {

// Scans SettingsCategories in order and returns the first category whose label matches. qFatal
// aborts the process when nothing matches, so control never runs off the end of the function.
const SettingsCategory &Category(const QString &label)
{
    for (const SettingsCategory &category : SettingsCategories()) {
        if (category.label == label)
            return category;
    }
    qFatal("no category");
}

// Extends PostingFixture with helpers that read a settings list and seed or inspect clerk names on
// documents.
struct Shop : test::PostingFixture
{
    explicit Shop(Dialect dialect)
        : PostingFixture(dialect)
    {}

    // Each row of the list as it was read, to be changed and saved as the window does.
    QList<ListRow> read(const SettingsCategory &category)
    {
        QList<ListRow> rows;
        // LoadSettingsList yields an empty optional when loading fails. The loop checks list
        // before reading its size, so a failed load gives an empty list instead of a crash.
        const std::optional<RowSet> list = LoadSettingsList(session, category);
        for (int row = 0; list && row < list->rows.size(); ++row) {
            // The ID and the read-time 名称 go into the row's first two members. values starts empty
            // and gets one entry per grid column field, so an edited name later sits beside the
            // original one.
            ListRow listRow{list->value(row, "ID"), list->value(row, "名称").toString(), {}};
            for (const GridColumn &column : category.columns)
                listRow.values.insert(column.field, list->value(row, column.field));
            rows.append(listRow);
        }
        return rows;
    }

    void addDocument(const QString &number, const QString &type, const QString &clerk)
    {
        // Writes the same number, type and clerk into both document tables. A clerk rename must
        // therefore update both 出入库集 (keyed by 单据号) and 出入库表 (keyed by 单据编号).
        exec(main(), "insert into 出入库集 (单据号, 单据类型, 业务员) values (:n, :t, :c)",
             {{"n", number}, {"t", type}, {"c", clerk}});
        exec(main(), "insert into 出入库表 (单据编号, 单据类型, 业务员) values (:n, :t, :c)",
             {{"n", number}, {"t", type}, {"c", clerk}});
    }
    QString clerkOf(const QString &number)
    {
        // Joins the clerk of the two tables with "/". An untouched document seeded with clerk X
        // gives "X/X", and an empty clerk gives "/".
        return scalar("select 业务员 from 出入库集 where 单据号 = :n", {{"n", number}}).toString()
               + "/"
               + scalar("select 业务员 from 出入库表 where 单据编号 = :n", {{"n", number}})
                     .toString();
    }
};

} // namespace

class TstBasicSettings : public QObject
{
    Q_OBJECT

private slots:
    // Adds one data row per database engine, so the rename test runs against each engine.
    void clerkRenameReachesItsSideOnly_data() { test::AddEngineRows(); }
    void clerkRenameReachesItsSideOnly();
    void duplicateNamesRefusedInObjectListsOnly();
    void failedBatchWritesNothing();
    void memberListsLiveWithTheMembers();
};

void TstBasicSettings::clerkRenameReachesItsSideOnly()
{
    QFETCH(Dialect, dialect);
    // Seeds two sales clerks of type 顾客业务员 and five documents. Three carry the first clerk: a
    // sales, a front-till sales and a purchase document. One carries the second clerk, and one has
    // an empty clerk.
    Shop shop(dialect);
    const SettingsCategory &clerks = Category("销售业务员信息");
    shop.exec(shop.main(), "insert into 对象管理 (对象类型, 名称) values ('顾客业务员', '张三')");
    shop.exec(shop.main(), "insert into 对象管理 (对象类型, 名称) values ('顾客业务员', '王五')");
    shop.addDocument("XS-1", "销售单", "张三");
    shop.addDocument("QT-1", "前台销售单", "张三");
    shop.addDocument("CG-1", "采购单", "张三");
    shop.addDocument("XS-2", "销售单", "王五");
    shop.addDocument("XS-3", "销售单", "");

    QList<ListRow> rows = shop.read(clerks);
    // The assertions below show that row 0 is the first clerk: its documents XS-1 and QT-1 end up
    // with the new name.
    rows[0].values["名称"] = "李四";
    rows[1].values["名称"] = "赵六";
    // A row with a null ID and an empty original name is saved as a new entry. This is why the
    // count of 顾客业务员 rows becomes 3.
    rows.append({QVariant(), QString(), {{"名称", "新人"}}});
    QCOMPARE(SaveSettingsRows(shop.session, clerks, rows), SettingsSave::Saved);

    QCOMPARE(shop.clerkOf("XS-1"), QString("李四/李四"));
    QCOMPARE(shop.clerkOf("QT-1"), QString("李四/李四"));
    // The purchase document keeps the old name, so the rename reaches only sales-side documents of
    // this category.
    QCOMPARE(shop.clerkOf("CG-1"), QString("张三/张三"));
    QCOMPARE(shop.clerkOf("XS-2"), QString("赵六/赵六"));
    QCOMPARE(shop.clerkOf("XS-3"), QString("/"));
    // After the save, the row's originalName holds the new name, so SaveSettingsRows writes back
    // into the list it was given.
    QCOMPARE(rows[0].originalName, QString("李四"));
    QCOMPARE(shop.count(shop.main(), "对象管理", "对象类型 = '顾客业务员'"), 3);
}

void TstBasicSettings::duplicateNamesRefusedInObjectListsOnly()
{
    // Producers are kept in 对象管理 and warehouses in 常用对象. The two halves show that a duplicate name
    // is refused only in the first table.
    Shop shop(Dialect::Sqlite);
    for (const char *name : {"甲厂", "乙厂"})
        shop.exec(shop.main(),
                  "insert into 对象管理 (对象类型, 名称, 电话) values ('生产单位', :n, '')",
                  {{"n", QString::fromUtf8(name)}});
    for (const char *name : {"一号库", "二号库"})
        shop.exec(shop.main(), "insert into 常用对象 (对象类型, 名称) values ('仓库', :n)",
                  {{"n", QString::fromUtf8(name)}});

    const SettingsCategory &producers = Category("厂家信息设置");
    QList<ListRow> rows = shop.read(producers);
    // Gives the second producer the first producer's name and, in the same row, a new phone
    // number.
    rows[1].values["名称"] = "甲厂";
    rows[1].values["电话"] = "123";
    // The save still reports Saved even though the name was refused. The refusal shows up only as
    // the prompter message.
    QCOMPARE(SaveSettingsRows(shop.session, producers, rows), SettingsSave::Saved);
    QCOMPARE(shop.prompter.messages(), QStringList{"操作取消，系统里已经存在一个相同的名称“甲厂”"});
    // The name goes back, the other change stays.
    QCOMPARE(shop.scalar("select 电话 from 对象管理 where 名称 = '乙厂'").toString(),
             QString("123"));

    const SettingsCategory &warehouses = Category("仓库设置");
    rows = shop.read(warehouses);
    rows[1].values["名称"] = "一号库";
    QCOMPARE(SaveSettingsRows(shop.session, warehouses, rows), SettingsSave::Saved);
    // For warehouses the duplicate is written as is, leaving two rows with the same name.
    QCOMPARE(shop.count(shop.main(), "常用对象", "名称 = '一号库'"), 2);
}

void TstBasicSettings::failedBatchWritesNothing()
{
    Shop shop(Dialect::Sqlite);
    const SettingsCategory &clerks = Category("采购业务员信息");
    shop.exec(shop.main(), "insert into 对象管理 (对象类型, 名称) values ('供应商业务员', '张三')");
    // Dropping 出入库表 makes the document update behind a clerk rename fail on purpose.
    shop.exec(shop.main(), "drop table 出入库表");
    QList<ListRow> rows = shop.read(clerks);
    rows[0].values["名称"] = "李四";
    rows.append({QVariant(), QString(), {{"名称", "新人"}}});

    // The batch holds a rename and an insert. Failed together with one message, and neither change
    // persisting, shows the rows are written all or nothing.
    QCOMPARE(SaveSettingsRows(shop.session, clerks, rows), SettingsSave::Failed);
    QCOMPARE(shop.prompter.messages().size(), 1);
    QCOMPARE(shop.count(shop.main(), "对象管理", "名称 = '张三'"), 1);
    QCOMPARE(shop.count(shop.main(), "对象管理", "名称 = '新人'"), 0);
}

void TstBasicSettings::memberListsLiveWithTheMembers()
{
    Shop shop(Dialect::Sqlite);
    // Moves the member tables onto their own connection.
    shop.separateMembers();
    const SettingsCategory &types = Category("会员类型设置");
    QList<ListRow> rows{{QVariant(), QString(), {{"名称", "金卡"}, {"内容", "0.9"}}}};
    QCOMPARE(SaveSettingsRows(shop.session, types, rows), SettingsSave::Saved);
    // The new membership type lands only on the member connection, and LoadSettingsList reads it
    // back from there.
    QCOMPARE(shop.count(shop.member(), "常用对象", "对象类型 = '会员类型'"), 1);
    QCOMPARE(shop.count(shop.main(), "常用对象", "对象类型 = '会员类型'"), 0);
    QCOMPARE(LoadSettingsList(shop.session, types)->rows.size(), 1);
}

QTEST_GUILESS_MAIN(TstBasicSettings)
#include "tst_basicsettings.moc"

/*
 * Tests field aliases, per-grid column layouts and the hidden-field list against fresh SQLite
 * databases. init runs before each test function and gives it a new settings database with its
 * tables created, so no test sees another's rows. Layouts are read back per grid name, and a
 * replace either writes the whole layout or leaves the stored one untouched. The hidden-field list
 * is built from 常用对象 rows of type 隐藏属性 in a separate database.
 */
#include "core/db/runner.h"
#include "core/db/upgrade.h"
#include "core/layout/columnsettings.h"
#include "testdb.h"

#include <QTest>

using namespace fm;
using namespace fm::db;

class TstColumnSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void fieldAlias();
    void layoutKeepsOrderPerGrid();
    void replaceIsAllOrNothing();
    void hiddenFieldList();

private:
    // Owns the temporary databases; the connections opened through it depend on it.
    std::unique_ptr<test::TestDb> m_testDb;
    std::unique_ptr<Connection> m_settings;
};

void TstColumnSettings::init()
{
    // The old connection is dropped before the old TestDb is replaced, so it never outlives the
    // database it came from.
    m_settings.reset();
    m_testDb = std::make_unique<test::TestDb>();
    m_settings = m_testDb->open(Dialect::Sqlite, "settings");
    EnsureTables(*m_settings, Database::Settings);
}

void TstColumnSettings::fieldAlias()
{
    // With no alias stored, the given default comes back.
    QCOMPARE(FieldAlias(*m_settings, "销售价", "零售价"), QStringLiteral("零售价"));
    // A name containing a quote is accepted.
    QVERIFY(SetFieldAlias(*m_settings, "销售价", "门市'价"));
    QVERIFY(SetFieldAlias(*m_settings, "销售价", "门市价"));
    QCOMPARE(FieldAlias(*m_settings, "销售价", "零售价"), QStringLiteral("门市价"));
    // Setting the alias twice leaves a single row: the second call overwrites the first.
    QCOMPARE(QueryRows(*m_settings, "select * from 别名")->rows.size(), 1);
}

void TstColumnSettings::layoutKeepsOrderPerGrid()
{
    // A grid with nothing stored reads as an empty list.
    QCOMPARE(ReadColumnSettings(*m_settings, "销售单"), QList<ColumnSetting>());
    const QList<ColumnSetting> sale = {
        {"序号", "序号", true, 35}, {"名称", "品名", true, 120}, {"成本", "成本", false, 60}};
    for (const ColumnSetting &column : sale)
        QVERIFY(AppendColumnSetting(*m_settings, "销售单", column));
    QVERIFY(AppendColumnSetting(*m_settings, "采购单", {"名称", "名称", true, 80}));
    // Columns come back in the order they were appended, and the 采购单 entry stays out of this grid.
    QCOMPARE(ReadColumnSettings(*m_settings, "销售单"), sale);
    QVERIFY(ClearGridSettings(*m_settings, "销售单"));
    QCOMPARE(ReadColumnSettings(*m_settings, "销售单"), QList<ColumnSetting>());
    // Clearing one grid leaves the other grids' settings in place.
    QCOMPARE(ReadColumnSettings(*m_settings, "采购单").size(), 1);
}

void TstColumnSettings::replaceIsAllOrNothing()
{
    const QList<ColumnSetting> before = {{"名称", "品名", true, 100}};
    QVERIFY(ReplaceColumnSettings(*m_settings, "库存分布", before));
    const QList<ColumnSetting> after = {{"仓库", "仓库", true, 80}, {"名称", "品名", true, 90}};
    QVERIFY(ReplaceColumnSettings(*m_settings, "库存分布", after));
    QCOMPARE(ReadColumnSettings(*m_settings, "库存分布"), after);

    // A layout that cannot be written leaves the stored one as it was.
    QVERIFY(RunSql(*m_settings, "create trigger refuse before insert on 字段设置 "
                                "when new.字段 = 'bad' begin select raise(abort, 'no'); end"));
    QVERIFY(!ReplaceColumnSettings(*m_settings, "库存分布",
                                   {{"x", "x", true, 1}, {"bad", "", true, 1}}));
    QCOMPARE(ReadColumnSettings(*m_settings, "库存分布"), after);
}

void TstColumnSettings::hiddenFieldList()
{
    auto main = m_testDb->open(Dialect::Sqlite, "main");
    QVERIFY(
        RunSql(*main, "create table 常用对象 (ID integer primary key, 对象类型 text, 名称 text)"));
    // With no rows, the list is just the delimiter "|".
    QCOMPARE(HiddenFieldList(*main), QStringLiteral("|"));
    QVERIFY(RunSql(*main, "insert into 常用对象 (对象类型, 名称) values ('隐藏属性', '颜色'), "
                          "('隐藏属性', '尺码'), ('仓库', '总仓')"));
    const QString list = HiddenFieldList(*main);
    // Only 隐藏属性 rows are listed, each followed by "|".
    QCOMPARE(list, QStringLiteral("|颜色|尺码|"));
    QVERIFY(IsHiddenField(list, "尺码"));
    // Matching is on whole names between delimiters, so "码" is not found even though it is part of
    // 尺码.
    QVERIFY(!IsHiddenField(list, "码"));
    QVERIFY(!IsHiddenField(list, "总仓"));
}

QTEST_GUILESS_MAIN(TstColumnSettings)
#include "tst_columnsettings.moc"

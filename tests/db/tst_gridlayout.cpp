/*
 * Exercises how grid column layouts are stored in and read back from a fresh SQLite settings
 * database. Each case seeds that database through ReplaceColumnSettings, SetFieldAlias,
 * SaveFieldSettingsWindow or a first LoadGridSettings. It then checks either the columns
 * LoadGridSettings hands back or the rows the read functions return. init runs before every case,
 * so no case sees another's stored layout. A GridContext carries a '|'-delimited list of hidden
 * attribute names and the flag that allows cost columns.
 */
#include "core/db/runner.h"
#include "core/db/upgrade.h"
#include "core/layout/columnsettings.h"
#include "core/layout/gridlayout.h"
#include "testdb.h"

#include <QTest>

using namespace fm;
using fm::db::Connection;
using fm::db::Dialect;

namespace {

// Reduces columns to their field names in order, so a comparison checks which columns appear and
// their order while ignoring captions and widths.
QStringList Fields(const QList<GridColumn> &columns)
{
    QStringList fields;
    for (const GridColumn &column : columns)
        fields.append(column.field);
    return fields;
}

// Same reduction for stored setting rows.
QStringList Fields(const QList<ColumnSetting> &rows)
{
    QStringList fields;
    for (const ColumnSetting &row : rows)
        fields.append(row.field);
    return fields;
}

// Returns a pointer into the list, valid only while the list is not changed, or nullptr when no
// column has the field. Callers dereference the result directly, so they rely on the column being
// there.
const GridColumn *Find(const QList<GridColumn> &columns, const QString &field)
{
    for (const GridColumn &column : columns) {
        if (column.field == field)
            return &column;
    }
    return nullptr;
}

// A design of four columns: a row-number entry with an empty field and the last flag set, two
// visible columns, and "备注", which the design draws hidden. On a first load only the three visible
// entries are stored.
const QList<GridColumn> kDesign = {{"", "序号", true, 35, true},
                                   {"名称", "品名", true, 120, false},
                                   {"数量", "数量", true, 60, false},
                                   {"备注", "备注", false, 80, false}};

} // namespace

class TstGridLayout : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void firstLoadStoresDesignAndKeepsIt();
    void laterDesignColumnAppendedVisible();
    void storedLayoutShownWithAliases();
    void costColumnsFollowPermission_data();
    void costColumnsFollowPermission();
    void hiddenAttributesNeverAdded();
    void salesDetailOperatorColumn();
    void stringGridSaveRule_data();
    void stringGridSaveRule();
    void stringGridLaterDefinitionStoredHidden();
    void windowSaveRow_data();
    void windowSaveRow();
    void windowSaveKeyRules_data();
    void windowSaveKeyRules();
    void windowSaveIsAllOrNothing();
    void windowRowsRoundTrip();

private:
    // Owns the database files; m_settings is a connection opened from it.
    std::unique_ptr<test::TestDb> m_testDb;
    std::unique_ptr<Connection> m_settings;
    // Default context: no hidden attributes, cost columns allowed.
    GridContext m_context{QString(), true};
};

void TstGridLayout::init()
{
    // The connection was opened from the current TestDb, so it is released before that TestDb is
    // replaced.
    m_settings.reset();
    m_testDb = std::make_unique<test::TestDb>();
    m_settings = m_testDb->open(Dialect::Sqlite, "settings");
    // Creates the settings tables, so every case starts from empty tables rather than missing
    // ones.
    db::EnsureTables(*m_settings, db::Database::Settings);
}

void TstGridLayout::firstLoadStoresDesignAndKeepsIt()
{
    QList<GridColumn> columns = kDesign;
    // On a first load with nothing stored, the call returns false and the design comes back
    // unchanged. Only the design's visible columns are written.
    QVERIFY(!LoadGridSettings(*m_settings, "销售单", columns, m_context));
    QCOMPARE(columns, kDesign);
    const QList<ColumnSetting> expected = {
        {"", "序号", true, 35}, {"名称", "品名", true, 120}, {"数量", "数量", true, 60}};
    QCOMPARE(ReadColumnSettings(*m_settings, "销售单"), expected);
}

void TstGridLayout::laterDesignColumnAppendedVisible()
{
    // Stores a layout of the first three design columns.
    QList<GridColumn> columns = kDesign.mid(0, 3);
    LoadGridSettings(*m_settings, "销售单", columns, m_context);

    QList<GridColumn> extended = kDesign;
    // "规格" is inserted in the middle of the design, yet the check below finds it at the end.
    extended.insert(2, {"规格", "规格", true, 70, false});
    LoadGridSettings(*m_settings, "销售单", extended, m_context);
    // Order comes from the stored layout, so the newcomers land at its end, shown.
    QCOMPARE(Fields(extended), QStringList({"", "名称", "数量", "规格", "备注"}));
    QVERIFY(Find(extended, "规格")->visible);
    // "备注" is drawn hidden in the design, but a column new to the stored layout is shown anyway.
    QVERIFY(Find(extended, "备注")->visible);
    // Both newcomers are now stored, 3 + 2 = 5 rows.
    QCOMPARE(ReadColumnSettings(*m_settings, "销售单").size(), 5);

    // Loading again adds nothing more.
    LoadGridSettings(*m_settings, "销售单", extended, m_context);
    QCOMPARE(ReadColumnSettings(*m_settings, "销售单").size(), 5);
}

void TstGridLayout::storedLayoutShownWithAliases()
{
    // The stored order, caption, visibility and widths differ from the design below, and the
    // stored values win.
    QVERIFY(ReplaceColumnSettings(*m_settings, "销售单",
                                  {{"数量", "件数", false, 50}, {"名称", "品名", true, 90}}));
    // A field alias outranks the stored caption: "名称" shows as "商品名称", not "品名".
    QVERIFY(SetFieldAlias(*m_settings, "名称", "商品名称"));
    QList<GridColumn> columns = {{"名称", "名称", true, 100}, {"数量", "数量", true, 60}};
    LoadGridSettings(*m_settings, "销售单", columns, m_context);
    const QList<GridColumn> expected = {{"数量", "件数", false, 50, false},
                                        {"名称", "商品名称", true, 90, false}};
    QCOMPARE(columns, expected);
}

void TstGridLayout::costColumnsFollowPermission_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("canSeeCost");
    QTest::addColumn<bool>("visible");
    // Rows: 成本 and 采购价 are hidden when cost is refused; 销售价 stays shown even then.
    QTest::newRow("成本 allowed") << "成本" << true << true;
    QTest::newRow("成本 refused") << "成本" << false << false;
    QTest::newRow("采购价 refused") << "采购价" << false << false;
    QTest::newRow("销售价 refused") << "销售价" << false << true;
}

void TstGridLayout::costColumnsFollowPermission()
{
    QFETCH(QString, field);
    QFETCH(bool, canSeeCost);
    QFETCH(bool, visible);
    const GridContext context{QString(), canSeeCost};

    // A stored layout that shows the column, and a first load of a design that shows it.
    QVERIFY(ReplaceColumnSettings(*m_settings, "销售单", {{field, field, true, 60}}));
    QList<GridColumn> stored = {{field, field, true, 60}};
    // Path with a layout already stored under the key.
    LoadGridSettings(*m_settings, "销售单", stored, context);
    QCOMPARE(stored.value(0).visible, visible);

    QList<GridColumn> design = {{field, field, true, 60}};
    // A key with nothing stored, so this is the first-load path.
    LoadGridSettings(*m_settings, "采购单", design, context);
    QCOMPARE(design.value(0).visible, visible);
    // The stored layout keeps the design as drawn, whoever loaded it first.
    QVERIFY(ReadColumnSettings(*m_settings, "采购单").value(0).visible);
}

void TstGridLayout::hiddenAttributesNeverAdded()
{
    // Hidden attributes are written between '|' marks, so matching is by whole name.
    const GridContext context{"|颜色|尺码|", true};
    QList<GridColumn> added;
    AddGridColumn(*m_settings, added, context, "颜色", "颜色", true, 50);
    // "色" is part of "颜色" but is not itself listed between bars, so it is added.
    AddGridColumn(*m_settings, added, context, "色", "色", true, 50);
    QCOMPARE(Fields(added), QStringList({"色"}));

    QVERIFY(ReplaceColumnSettings(*m_settings, "销售单",
                                  {{"名称", "名称", true, 90}, {"尺码", "尺码", true, 40}}));
    QList<GridColumn> columns = {{"名称", "名称", true, 90}, {"颜色", "颜色", true, 40}};
    // The stored "尺码" is dropped, and the design's "颜色", though missing from the stored layout, is
    // not appended as newcomers usually are.
    LoadGridSettings(*m_settings, "销售单", columns, context);
    QCOMPARE(Fields(columns), QStringList({"名称"}));

    QList<GridColumn> design = {{"名称", "名称", true, 90}, {"颜色", "颜色", true, 40}};
    LoadGridSettings(*m_settings, "采购单", design, context);
    QCOMPARE(Fields(design), QStringList({"名称"}));
}

void TstGridLayout::salesDetailOperatorColumn()
{
    // The one key here that gets an extra operator column.
    const QString key = "销售明细查询";
    QVERIFY(ReplaceColumnSettings(*m_settings, key, {{"名称", "名称", true, 90}}));
    QList<GridColumn> columns = {{"名称", "名称", true, 90}};
    QVERIFY(!LoadGridSettings(*m_settings, key, columns, m_context));
    // The operator column is appended after the stored ones with caption "操作员", width 75, shown.
    QCOMPARE(columns.value(1), GridColumn({"操作员", "操作员", true, 75, false}));
    // Only shown, not stored: the stored layout still lacks it.
    QCOMPARE(Fields(ReadColumnSettings(*m_settings, key)), QStringList({"名称"}));

    QVERIFY(ReplaceColumnSettings(*m_settings, key,
                                  {{"操作员", "开单人", true, 60}, {"名称", "名称", true, 90}}));
    // Once the layout stores the operator column, the call returns true. The stored order puts it
    // first.
    QVERIFY(LoadGridSettings(*m_settings, key, columns, m_context));
    QCOMPARE(Fields(columns), QStringList({"操作员", "名称"}));

    // Other keys never get the column.
    QList<GridColumn> other = {{"名称", "名称", true, 90}};
    QVERIFY(ReplaceColumnSettings(*m_settings, "销售单", {{"名称", "名称", true, 90}}));
    // Another key returns false and keeps its single column.
    QVERIFY(!LoadGridSettings(*m_settings, "销售单", other, m_context));
    QCOMPARE(other.size(), 1);
}

void TstGridLayout::stringGridSaveRule_data()
{
    QTest::addColumn<QString>("widthText");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<int>("storedWidth");
    QTest::addColumn<int>("shownWidth");
    // Width text decides storage. A positive number is stored shown at that width. Zero or
    // negative is stored hidden at 60 and shown at its own value. Non-numeric or empty text is
    // stored hidden at 60 and shown at 40.
    QTest::newRow("number") << "80" << true << 80 << 80;
    QTest::newRow("zero") << "0" << false << 60 << 0;
    QTest::newRow("negative") << "-5" << false << 60 << -5;
    QTest::newRow("text") << "宽" << false << 60 << 40;
    QTest::newRow("empty") << "" << false << 60 << 40;
}

void TstGridLayout::stringGridSaveRule()
{
    QFETCH(QString, widthText);
    QFETCH(bool, visible);
    QFETCH(int, storedWidth);
    QFETCH(int, shownWidth);
    QList<GridColumnDef> definitions;
    // The "Y" mark does not decide what is stored: only the width does.
    AddColumnDef(definitions, "仓库", "仓库", !visible, widthText);
    QCOMPARE(ColumnDefWidth(definitions.first()), shownWidth);

    const QList<GridColumnDef> design = definitions;
    LoadGridSettings(*m_settings, "库存分布", definitions, m_context);
    // Loading leaves the definitions exactly as built.
    QCOMPARE(definitions, design);
    const QList<ColumnSetting> expected = {{"仓库", "仓库", visible, storedWidth}};
    QCOMPARE(ReadColumnSettings(*m_settings, "库存分布"), expected);
}

void TstGridLayout::stringGridLaterDefinitionStoredHidden()
{
    QList<GridColumnDef> definitions;
    AddColumnDef(definitions, "仓库", "仓库", true, "80");
    LoadGridSettings(*m_settings, "库存分布", definitions, m_context);

    QVERIFY(SetFieldAlias(*m_settings, "仓库", "库房"));
    QList<GridColumnDef> extended;
    // Width text "x" makes this definition show with width "40".
    AddColumnDef(extended, "批号", "批号", true, "x");
    AddColumnDef(extended, "仓库", "仓库", true, "80");
    AddColumnDef(extended, "颜色", "颜色", true, "50");
    // Inline context with "颜色" as a hidden attribute.
    LoadGridSettings(*m_settings, "库存分布", extended, {"|颜色|", true});
    // The stored "仓库" comes first with its new alias "库房". The newcomer "批号" follows, not shown.
    // "颜色" is left out of the shown list.
    const QList<GridColumnDef> expected = {{"仓库", "库房", "80", true},
                                           {"批号", "批号", "40", false}};
    QCOMPARE(extended, expected);
    // Unlike the other grid path, the hidden "颜色" is still written to the stored layout.
    QCOMPARE(Fields(ReadColumnSettings(*m_settings, "库存分布")),
             QStringList({"仓库", "批号", "颜色"}));
    // Conversion turns width text "40" into 40 and keeps the hidden flag.
    QCOMPARE(ColumnsFromDefs(extended).value(1), GridColumn({"批号", "批号", false, 40, false}));
}

void TstGridLayout::windowSaveRow_data()
{
    QTest::addColumn<FieldSettingRow>("row");
    QTest::addColumn<ColumnSetting>("stored");
    // Row fields: field, alias, mark, width text. Only "Y" means shown. An empty alias is stored
    // as "_". A zero or non-numeric width is stored hidden at 60.
    QTest::newRow("shown") << FieldSettingRow{"名称", "品名", "Y", "120"}
                           << ColumnSetting{"名称", "品名", true, 120};
    QTest::newRow("not shown") << FieldSettingRow{"名称", "品名", "", "120"}
                               << ColumnSetting{"名称", "品名", false, 120};
    QTest::newRow("hidden attribute") << FieldSettingRow{"颜色", "颜色", "无效", "50"}
                                      << ColumnSetting{"颜色", "颜色", false, 50};
    QTest::newRow("empty alias") << FieldSettingRow{"名称", "", "Y", "90"}
                                 << ColumnSetting{"名称", "_", true, 90};
    QTest::newRow("zero width") << FieldSettingRow{"名称", "品名", "Y", "0"}
                                << ColumnSetting{"名称", "品名", false, 60};
    QTest::newRow("text width") << FieldSettingRow{"名称", "品名", "Y", "宽"}
                                << ColumnSetting{"名称", "品名", false, 60};
}

void TstGridLayout::windowSaveRow()
{
    QFETCH(FieldSettingRow, row);
    QFETCH(ColumnSetting, stored);
    QVERIFY(SaveFieldSettingsWindow(*m_settings, "销售单", {row}));
    const QList<ColumnSetting> expected = {{"", "序号", true, 35}, stored};
    // For "销售单" the save puts a row-number row (empty field, "序号", 35) before the given rows.
    QCOMPARE(ReadColumnSettings(*m_settings, "销售单"), expected);
}

void TstGridLayout::windowSaveKeyRules_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("rowNumberRow");
    QTest::addColumn<bool>("sharesAliases");
    // Per key: whether the save adds the row-number row, and whether aliases are written as shared
    // field aliases.
    QTest::newRow("销售单") << "销售单" << true << false;
    QTest::newRow("库存分布") << "库存分布" << false << true;
    QTest::newRow("库存分布横向显示") << "库存分布横向显示" << true << true;
}

void TstGridLayout::windowSaveKeyRules()
{
    QFETCH(QString, key);
    QFETCH(bool, rowNumberRow);
    QFETCH(bool, sharesAliases);
    // The old layout must vanish entirely: the save replaces rather than merges.
    QVERIFY(ReplaceColumnSettings(*m_settings, key, {{"旧", "旧", true, 10}}));
    const QList<FieldSettingRow> rows = {
        {"名称", "品名", "Y", "100"}, {"仓库", "库房", "Y", "80"}, {"总数", "", "Y", "60"}};
    QVERIFY(SaveFieldSettingsWindow(*m_settings, key, rows));

    QStringList fields = {"名称", "仓库", "总数"};
    if (rowNumberRow)
        fields.prepend("");
    QCOMPARE(Fields(ReadColumnSettings(*m_settings, key)), fields);
    // Only the "名称" alias becomes a shared alias, and only on keys that share. "库房" and the empty
    // alias are not recorded.
    QCOMPARE(FieldAlias(*m_settings, "名称", "?"), QString(sharesAliases ? "品名" : "?"));
    QCOMPARE(FieldAlias(*m_settings, "仓库", "?"), QString("?"));
    QCOMPARE(FieldAlias(*m_settings, "总数", "?"), QString("?"));
}

void TstGridLayout::windowSaveIsAllOrNothing()
{
    const QList<ColumnSetting> before = {{"名称", "品名", true, 100}};
    QVERIFY(ReplaceColumnSettings(*m_settings, "库存分布", before));
    // Aborts only the insert for field 'bad', so the first row's writes succeed before the save
    // fails.
    QVERIFY(db::RunSql(*m_settings, "create trigger refuse before insert on 字段设置 "
                                    "when new.字段 = 'bad' begin select raise(abort, 'no'); end"));
    QVERIFY(!SaveFieldSettingsWindow(*m_settings, "库存分布",
                                     {{"规格", "型号", "Y", "50"}, {"bad", "", "Y", "1"}}));
    // Neither the layout nor the alias from the first row survives: the failed save leaves
    // everything as it was before.
    QCOMPARE(ReadColumnSettings(*m_settings, "库存分布"), before);
    QCOMPARE(FieldAlias(*m_settings, "规格", "?"), QString("?"));
}

void TstGridLayout::windowRowsRoundTrip()
{
    QVERIFY(SaveFieldSettingsWindow(
        *m_settings, "销售单",
        {{"名称", "品名", "Y", "100"}, {"颜色", "颜色", "Y", "50"}, {"数量", "数量", "", "60"}}));
    // Neither the row-number row written by the save nor this appended "序号" row appears in the
    // rows read back.
    QVERIFY(AppendColumnSetting(*m_settings, "销售单", {"序号", "序号", true, 35}));
    QVERIFY(SetFieldAlias(*m_settings, "数量", "件数"));
    const QList<FieldSettingRow> expected = {
        {"名称", "品名", "Y", "100"}, {"颜色", "颜色", "无效", "50"}, {"数量", "件数", "", "60"}};
    // With "颜色" hidden, its mark reads back as "无效". The alias set after the save shows as "件数".
    QCOMPARE(ReadFieldSettingRows(*m_settings, "销售单", "|颜色|"), expected);
}

QTEST_GUILESS_MAIN(TstGridLayout)
#include "tst_gridlayout.moc"

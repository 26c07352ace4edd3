/*
 * Fits grid columns to layouts stored per grid key, for data grids (GridColumn, width in pixels)
 * and for string grids (GridColumnDef, width as text). Each load reads the stored rows. With none
 * it stores the design; otherwise it appends design columns the layout lacks and rebuilds the
 * columns from the stored rows through the alias, hidden-attribute and cost rules. Saves only
 * append through AppendAll, so a full replacement clears the key first, as SaveFieldSettingsWindow
 * does in its own transaction. The settings window reads and writes FieldSettingRow values,
 * turning its width and "Y" texts into stored integers and flags.
 */
#include "gridlayout.h"

#include "columnsettings.h"
#include "core/common/messages.h"
#include "core/db/runner.h"
#include "core/db/transaction.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <optional>

namespace fm {

namespace {

// A reference to the shared row-number title; fields and titles are both compared against it.
const QString &kRowNumber = messages::kRowNumberTitle;
const QString kSalesDetailKey = QStringLiteral("销售明细查询");
const QString kOperatorColumn = QStringLiteral("操作员");
const int kOperatorWidth = 75;
const QString kStockSpreadKey = QStringLiteral("库存分布");
const QString kStockSpreadAcrossKey = QStringLiteral("库存分布横向显示");
const QString kShownMark = QStringLiteral("Y");
const QString &kHiddenAttributeMark = messages::kFieldSettingsHiddenAttribute;
const QString kEmptyAlias = QStringLiteral("_");
const QString kAdministrator = QStringLiteral("系统管理员");
const int kRowNumberWidth = 35;
const int kFallbackSavedWidth = 60; // pixels for a column stored without a usable width
const int kFallbackShownWidth = 40; // pixels for a string-grid column without a number

bool IsCostColumn(const QString &field)
{
    return field == QStringLiteral("成本") || field == QStringLiteral("采购价");
}

// The width text as whole pixels; empty when it is not a number of a plausible size.
std::optional<int> WidthOf(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // Rejects non-numbers, NaN, infinities and magnitudes above 1e6 so the rounded value fits an
    // int; for example " 72.6 " gives 73, "abc" gives nothing and "-5" gives -5.
    if (!ok || !std::isfinite(value) || std::abs(value) > 1e6)
        return std::nullopt;
    return static_cast<int>(std::lround(value));
}

std::optional<int> PositiveWidthOf(const QString &text)
{
    const std::optional<int> width = WidthOf(text);
    // Zero and negatives are dropped as well: "0" and "-5" give nothing, "80" gives 80.
    return width && *width > 0 ? width : std::nullopt;
}

bool HasRowFor(const QList<ColumnSetting> &rows, const QString &field)
{
    return std::any_of(rows.begin(), rows.end(),
                       [&](const ColumnSetting &row) { return row.field == field; });
}

// The column settings window stores the row-number column under an empty name, while a
// design may name it "序号"; either spelling stands for the other.
bool HasRowForColumn(const QList<ColumnSetting> &rows, const GridColumn &column)
{
    if (!IsRowNumberColumn(column))
        return HasRowFor(rows, column.field);
    // Either stored spelling of the row-number column counts as a match for a design row-number
    // column.
    return HasRowFor(rows, QString()) || HasRowFor(rows, kRowNumber);
}

// Appends rows inside one transaction, so a half-written layout is never left behind.
bool AppendAll(db::Connection &settings, const QString &key, const QList<ColumnSetting> &rows)
{
    db::Transaction transaction(settings);
    // An inactive transaction means nothing is written and the caller sees false.
    if (!transaction.isActive())
        return false;
    for (const ColumnSetting &row : rows) {
        if (!AppendColumnSetting(settings, key, row))
            return false;
    }
    return transaction.commit();
}

// The design as shown when nothing is stored: the design itself, but never a hidden
// attribute and never a cost the operator may not see.
QList<GridColumn> DesignUnderRules(const QList<GridColumn> &design, const GridContext &context)
{
    QList<GridColumn> shown;
    // Each column is copied, so hiding a cost column never touches the design list.
    for (GridColumn column : design) {
        if (IsHiddenField(context.hiddenFields, column.field))
            continue;
        // A cost column the operator may not see keeps its place but is hidden, while a hidden
        // attribute is removed entirely.
        if (IsCostColumn(column.field) && !context.canSeeCost)
            column.visible = false;
        shown.append(column);
    }
    return shown;
}

// The same delete-then-insert as SetFieldAlias, but with no transaction of its own, so its writes
// are committed or abandoned with the caller's transaction.
bool StoreAlias(db::Connection &settings, const QString &field, const QString &alias)
{
    const db::Params params{{QStringLiteral("f"), field}, {QStringLiteral("a"), alias}};
    return db::RunSql(settings, QStringLiteral("delete from 别名 where 字段 = :f"), params).ok()
           && db::RunSql(settings, QStringLiteral("insert into 别名 (字段, 别名) values (:f, :a)"),
                         params)
                  .ok();
}

bool KeepsOwnAlias(const QString &field)
{
    // Fields whose shared alias the stock-spread windows leave unchanged when they save.
    static const QSet<QString> kept = {QStringLiteral("仓库"), QStringLiteral("单位"),
                                       QStringLiteral("库存数量"), QStringLiteral("总数")};
    return kept.contains(field);
}

ColumnSetting StoredRow(const FieldSettingRow &row)
{
    // For example {alias "", shown "Y", width "abc"} is stored with alias "_", hidden, at 60
    // pixels; {shown "Y", width "80"} is stored visible at 80. A row is visible only with both the
    // "Y" mark and a positive width.
    const QString alias = row.alias.isEmpty() ? kEmptyAlias : row.alias;
    const std::optional<int> width = PositiveWidthOf(row.width);
    return {row.field, alias, width && row.shown == kShownMark,
            width.value_or(kFallbackSavedWidth)};
}

} // namespace

bool IsRowNumberColumn(const GridColumn &column)
{
    return column.field.isEmpty() || column.field == kRowNumber;
}

void AddGridColumn(db::Connection &settings, QList<GridColumn> &columns, const GridContext &context,
                   const QString &title, const QString &field, bool visible, int width)
{
    // Hidden attributes are dropped here, so every caller that builds columns through this
    // function filters them.
    if (IsHiddenField(context.hiddenFields, field))
        return;
    GridColumn column;
    column.field = field;
    // The shared alias wins over the given title; the title is used only when no alias is stored.
    column.title = FieldAlias(settings, field, title);
    column.visible = visible && (context.canSeeCost || !IsCostColumn(field));
    column.width = width;
    // Either the given title or the resolved alias being the row-number title makes the column
    // read-only.
    column.readOnly = title == kRowNumber || column.title == kRowNumber;
    columns.append(column);
}

bool LoadGridSettings(db::Connection &settings, const QString &key, QList<GridColumn> &columns,
                      const GridContext &context)
{
    QList<ColumnSetting> rows = ReadColumnSettings(settings, key);
    // With nothing stored, the raw design is saved, the shown copy passes through the rules, and
    // false is returned because no stored layout had 操作员.
    if (rows.isEmpty()) {
        SaveGridSettings(settings, key, columns);
        columns = DesignUnderRules(columns, context);
        return false;
    }
    QList<ColumnSetting> missing;
    for (const GridColumn &column : std::as_const(columns)) {
        // Checking `missing` too stores a field that appears twice in the design only once.
        if (!HasRowForColumn(rows, column) && !HasRowForColumn(missing, column))
            missing.append({column.field, column.title, true, column.width});
    }
    // Rows are re-read only after a successful append; when the append fails, the columns are
    // rebuilt from the earlier rows without the missing ones.
    if (!missing.isEmpty() && AppendAll(settings, key, missing))
        rows = ReadColumnSettings(settings, key);

    QList<GridColumn> rebuilt;
    for (const ColumnSetting &row : std::as_const(rows))
        AddGridColumn(settings, rebuilt, context, row.alias, row.field, row.visible, row.width);
    const bool hadOperator = key == kSalesDetailKey && HasRowFor(rows, kOperatorColumn);
    // The added 操作员 column (75 pixels) goes at the end and is not written to the stored layout
    // here.
    if (key == kSalesDetailKey && !hadOperator) {
        AddGridColumn(settings, rebuilt, context, kOperatorColumn, kOperatorColumn, true,
                      kOperatorWidth);
    }
    columns = rebuilt;
    return hadOperator;
}

bool SaveGridSettings(db::Connection &settings, const QString &key,
                      const QList<GridColumn> &columns)
{
    QList<ColumnSetting> rows;
    for (const GridColumn &column : columns) {
        // Hidden columns are not stored, so on the next load they count as missing and are
        // appended again as visible.
        if (column.visible) {
            rows.append({column.field, FieldAlias(settings, column.field, column.title), true,
                         column.width});
        }
    }
    return AppendAll(settings, key, rows);
}

void AddColumnDef(QList<GridColumnDef> &definitions, const QString &field, const QString &title,
                  bool visible, const QString &widthText)
{
    definitions.append({field, title, widthText, visible});
}

int ColumnDefWidth(const GridColumnDef &definition)
{
    // Unlike saving, this keeps zero and negative numbers: "abc" gives 40 and "-5" gives -5.
    return WidthOf(definition.widthText).value_or(kFallbackShownWidth);
}

QList<GridColumn> ColumnsFromDefs(const QList<GridColumnDef> &definitions)
{
    QList<GridColumn> columns;
    for (const GridColumnDef &definition : definitions) {
        columns.append({definition.field, definition.title, definition.visible,
                        ColumnDefWidth(definition), definition.title == kRowNumber});
    }
    return columns;
}

void LoadGridSettings(db::Connection &settings, const QString &key,
                      QList<GridColumnDef> &definitions, const GridContext &context)
{
    QList<ColumnSetting> rows = ReadColumnSettings(settings, key);
    if (rows.isEmpty()) {
        // With nothing stored, the definitions are returned exactly as given, without
        // hidden-attribute filtering.
        SaveGridSettings(settings, key, definitions);
        return;
    }
    QList<ColumnSetting> missing;
    for (const GridColumnDef &definition : std::as_const(definitions)) {
        // Matching is by field only, so the two row-number spellings are not treated as one here;
        // a missing definition is stored hidden, with "abc" becoming 40 pixels.
        if (!HasRowFor(rows, definition.field) && !HasRowFor(missing, definition.field))
            missing.append({definition.field, definition.title, false, ColumnDefWidth(definition)});
    }
    if (!missing.isEmpty() && AppendAll(settings, key, missing))
        rows = ReadColumnSettings(settings, key);

    QList<GridColumnDef> rebuilt;
    for (const ColumnSetting &row : std::as_const(rows)) {
        if (IsHiddenField(context.hiddenFields, row.field))
            continue;
        // The stored integer width goes back into text, because GridColumnDef keeps its width as
        // text.
        AddColumnDef(rebuilt, row.field, FieldAlias(settings, row.field, row.alias), row.visible,
                     QString::number(row.width));
    }
    definitions = rebuilt;
}

bool SaveGridSettings(db::Connection &settings, const QString &key,
                      const QList<GridColumnDef> &definitions)
{
    QList<ColumnSetting> rows;
    for (const GridColumnDef &definition : definitions) {
        // The definition's own visible flag is not consulted: "0" or "abc" is stored hidden at 60
        // pixels, "90" visible at 90.
        const std::optional<int> width = PositiveWidthOf(definition.widthText);
        rows.append({definition.field, FieldAlias(settings, definition.field, definition.title),
                     width.has_value(), width.value_or(kFallbackSavedWidth)});
    }
    return AppendAll(settings, key, rows);
}

QList<FieldSettingRow> ReadFieldSettingRows(db::Connection &settings, const QString &key,
                                            const QString &hiddenFields)
{
    QList<FieldSettingRow> rows;
    for (const ColumnSetting &stored : ReadColumnSettings(settings, key)) {
        // Row-number rows under either spelling are left out because saving writes one again at
        // the top.
        if (stored.field.isEmpty() || stored.field == kRowNumber)
            continue;
        // A hidden attribute is marked 无效 whatever its stored visibility; otherwise "Y" or empty
        // follows the stored flag.
        const QString shown = IsHiddenField(hiddenFields, stored.field) ? kHiddenAttributeMark
                              : stored.visible                          ? kShownMark
                                                                        : QString();
        rows.append({stored.field, FieldAlias(settings, stored.field, stored.alias), shown,
                     QString::number(stored.width)});
    }
    return rows;
}

bool SaveFieldSettingsWindow(db::Connection &settings, const QString &key,
                             const QList<FieldSettingRow> &rows)
{
    db::Transaction transaction(settings);
    if (!transaction.isActive() || !ClearGridSettings(settings, key))
        return false;
    // The row-number row is stored with an empty field, visible, 35 pixels wide; the 库存分布 layout
    // gets none.
    if (key != kStockSpreadKey
        && !AppendColumnSetting(settings, key, {QString(), kRowNumber, true, kRowNumberWidth}))
        return false;
    const bool sharesAliases = key == kStockSpreadKey || key == kStockSpreadAcrossKey;
    for (const FieldSettingRow &row : rows) {
        const ColumnSetting stored = StoredRow(row);
        // The alias written is the stored one, so an empty alias becomes "_" in the shared alias
        // table as well.
        if (sharesAliases && !KeepsOwnAlias(row.field)
            && !StoreAlias(settings, row.field, stored.alias))
            return false;
        if (!AppendColumnSetting(settings, key, stored))
            return false;
    }
    return transaction.commit();
}

bool MayInitialiseGridSettings(const QString &userName)
{
    // Only an exact match with the administrator's login name qualifies.
    return userName == kAdministrator;
}

} // namespace fm

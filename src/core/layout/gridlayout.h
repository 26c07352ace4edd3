#pragma once

#include <QList>
#include <QString>

namespace fm {

namespace db {
class Connection;
}

// One column of a data grid: the data-set column it shows, its title, and its width in
// pixels. A column whose field is empty or "序号" shows row numbers.
struct GridColumn
{
    QString field;
    QString title;
    bool visible = true;
    int width = 0;
    bool readOnly = false;

    bool operator==(const GridColumn &) const = default;
};

// One column definition of a string grid. The width is kept as text because string grids
// store what the window designer typed; it is read by ColumnDefWidth.
struct GridColumnDef
{
    QString field;
    QString title;
    QString widthText;
    bool visible = false; // the "Y" mark

    bool operator==(const GridColumnDef &) const = default;
};

// What the layout rules need to know about the run: the hidden-field list ("|a|b|", built
// once by the caller with HiddenFieldList) and whether the operator may see costs (the
// caller passes HasPermission("显示成本价")).
struct GridContext
{
    QString hiddenFields;
    bool canSeeCost = false;
};

// What the grid widgets and the column settings window need instead of globals. The
// settings connection may be null: the grid then keeps its design and offers no settings.
struct GridEnvironment
{
    db::Connection *settings = nullptr;
    GridContext context;
    QString userName; // the operator's login name; "初始化" is offered to 系统管理员 only
};

bool IsRowNumberColumn(const GridColumn &column);

// Appends a column unless its field is a hidden attribute; the title goes through
// FieldAlias; "成本" and "采购价" are shown only to operators who may see costs; a column
// titled "序号" is read-only.
void AddGridColumn(db::Connection &settings, QList<GridColumn> &columns, const GridContext &context,
                   const QString &title, const QString &field, bool visible, int width);

// Applies the stored layout of `key` to a data grid. `columns` holds the grid's designed
// columns and receives the layout to show. With nothing stored yet the visible design
// columns are stored and the design is kept (costs and hidden attributes still obey the
// rules above). Design columns missing from the stored layout are stored at its end as
// visible columns. Under the key "销售明细查询" a column "操作员" is added when the layout
// lacks it; the result says whether the stored layout had it. Database errors leave the
// design as it is.
bool LoadGridSettings(db::Connection &settings, const QString &key, QList<GridColumn> &columns,
                      const GridContext &context);

// Appends the visible columns in order to the stored layout of `key` (titles through
// FieldAlias). Callers clear an old layout first.
bool SaveGridSettings(db::Connection &settings, const QString &key,
                      const QList<GridColumn> &columns);

void AddColumnDef(QList<GridColumnDef> &definitions, const QString &field, const QString &title,
                  bool visible, const QString &widthText);

// The width a string grid gives a definition's column: its width text as a number, 40
// when the text is not a number.
int ColumnDefWidth(const GridColumnDef &definition);

// The grid columns a string grid shows for its definitions.
QList<GridColumn> ColumnsFromDefs(const QList<GridColumnDef> &definitions);

// The string-grid form: with nothing stored the definitions are stored and kept; a
// definition missing from the stored layout is stored hidden at its end; otherwise the
// definitions are rebuilt from the stored rows (hidden attributes skipped, titles through
// FieldAlias). The database column holds whole pixels, so a width that is not a number is
// stored as the 40 pixels it is shown with.
void LoadGridSettings(db::Connection &settings, const QString &key,
                      QList<GridColumnDef> &definitions, const GridContext &context);

// Stores every definition: visible with its width when that is a positive number, else
// hidden with 60 pixels.
bool SaveGridSettings(db::Connection &settings, const QString &key,
                      const QList<GridColumnDef> &definitions);

// One row of the column settings window. `shown` is "Y", empty, or "无效" for a hidden
// attribute (which can never be shown); `width` is the text in the cell.
struct FieldSettingRow
{
    QString field;
    QString alias;
    QString shown;
    QString width;

    bool operator==(const FieldSettingRow &) const = default;
};

// The rows the column settings window lists for `key`: the stored layout without the
// row-number column, aliases through FieldAlias.
QList<FieldSettingRow> ReadFieldSettingRows(db::Connection &settings, const QString &key,
                                            const QString &hiddenFields);

// Replaces the stored layout of `key` by the window's rows, in one transaction (a failure
// keeps the old layout): a "序号" row first (except for "库存分布"), "_" for an empty alias,
// a width that is not a positive number stored as 60 and hidden. For the keys "库存分布"
// and "库存分布横向显示" the aliases also become the shared display aliases, except those
// of 仓库, 单位, 库存数量 and 总数.
bool SaveFieldSettingsWindow(db::Connection &settings, const QString &key,
                             const QList<FieldSettingRow> &rows);

// Whether the operator may reset a grid's stored layout to its design.
bool MayInitialiseGridSettings(const QString &userName);

} // namespace fm

/*
 * Supplies the column designs of the till's two grids and turns the session's lines into the row
 * set the lines grid shows. IndexedRows appends each row's source index in a column of its own,
 * and SourceRow reads it back, so a sorted grid still maps a shown row to its line in
 * TillSession::lines(). TillLinesRows builds on IndexedRows, adding the session's discount text
 * and replacing the two flags' booleans with display text.
 */
#include "tillgrids.h"

#include "core/till/tillsession.h"
#include "tillwindowtexts.h"
#include "ui/common/datagrid.h"

namespace fm::ui {

namespace {

// Not a table column, so no stored layout can show it.
const QString kIndexColumn = QStringLiteral("_index");
const QString kDiscountColumn = QStringLiteral("折扣");
const QStringList kFlagColumns{QStringLiteral("参与折扣"), QStringLiteral("参与积分")};

// The title defaults to the field name; the second overload replaces it, as when 库存规格 is shown as
// 规格.
GridColumn Column(const QString &field, int width)
{
    GridColumn column;
    column.field = field;
    column.title = field;
    column.width = width;
    return column;
}

GridColumn Column(const QString &field, const QString &title, int width)
{
    GridColumn column = Column(field, width);
    column.title = title;
    return column;
}

} // namespace

QList<GridColumn> TillLinesDesign()
{
    // 折扣 is designed here as a column of its own; TillLinesRows appends its values to each row.
    return {Column(QStringLiteral("序号"), 40),  Column(QStringLiteral("编码"), 90),
            Column(QStringLiteral("名称"), 180), Column(QStringLiteral("规格"), 70),
            Column(QStringLiteral("颜色"), 50),  Column(QStringLiteral("尺码"), 50),
            Column(QStringLiteral("数量"), 70),  Column(QStringLiteral("单位"), 50),
            Column(QStringLiteral("原价"), 70),  Column(QStringLiteral("单价"), 70),
            Column(kDiscountColumn, 50),         Column(QStringLiteral("金额"), 80),
            Column(kFlagColumns[0], 60),         Column(kFlagColumns[1], 60),
            Column(QStringLiteral("批号"), 80),  Column(QStringLiteral("备注"), 60)};
}

QList<GridColumn> TillResultsDesign()
{
    return {Column(QStringLiteral("编码"), 90),
            Column(QStringLiteral("名称"), 180),
            Column(QStringLiteral("库存规格"), QStringLiteral("规格"), 70),
            Column(QStringLiteral("单位"), 50),
            Column(QStringLiteral("销售价"), 70),
            Column(QStringLiteral("特价"), 70),
            Column(QStringLiteral("仓库"), 80),
            Column(QStringLiteral("批号"), 80),
            Column(QStringLiteral("颜色"), 50),
            Column(QStringLiteral("尺码"), 50),
            Column(QStringLiteral("库存"), 70),
            Column(QStringLiteral("有效日期"), 90)};
}

db::RowSet TillLinesRows(const till::TillSession &till)
{
    // The index column is appended first and 折扣 second, so each row's values are appended in that
    // same order below.
    db::RowSet rows = IndexedRows(till.lines());
    rows.columns.append(kDiscountColumn);
    QList<int> flags;
    for (const QString &flag : kFlagColumns)
        flags.append(rows.columnIndex(flag));
    for (int row = 0; row < rows.rows.size(); ++row) {
        QVariantList &values = rows.rows[row];
        // The rows are still in the order of lines(), so `row` is the line's own position.
        values.append(till.lineDiscountText(row));
        for (const int column : std::as_const(flags))
            if (column >= 0)
                values[column] = values[column].toBool() ? tilltext::kFlagSet : QString();
    }
    return rows;
}

db::RowSet IndexedRows(db::RowSet rows)
{
    rows.columns.append(kIndexColumn);
    for (int row = 0; row < rows.rows.size(); ++row)
        rows.rows[row].append(row);
    return rows;
}

int SourceRow(const DataGrid &grid, int shownRow)
{
    const QVariant index = grid.value(shownRow, kIndexColumn);
    // A missing value, with no such row or no index column, is reported as -1.
    return index.isValid() ? index.toInt() : -1;
}

} // namespace fm::ui

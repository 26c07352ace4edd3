/*
 * Supplies the column designs of the goods windows' grids and reshapes database row sets for
 * display before they reach a grid. The display helpers take the rows by value and rewrite cells
 * column by column through ReplaceColumn, which does nothing when a column is absent. The two
 * ShownGoods overloads chain: first the flag text, then, when ratios are given, the price columns
 * recomputed row by row. RemoveZeroStockRows works on the main connection and reports a failure
 * through the prompter.
 */
#include "goodsgrids.h"

#include "core/common/prompter.h"
#include "core/db/messages.h"
#include "core/masterdata/displayratios.h"
#include "core/masterdata/goodslist.h"
#include "core/masterdata/messages.h"
#include "core/startup/session.h"

#include <QDateTime>
#include <QLabel>

namespace fm::ui {

namespace {

namespace msg = masterdata::messages;

// The field name is also the title unless one is given, so Column("类型", 80, "类别") reads field 类型
// under the title 类别.
GridColumn Column(const char *field, int width, const char *title = nullptr)
{
    const QString name = QString::fromUtf8(field);
    return {name, title ? QString::fromUtf8(title) : name, true, width};
}

void ReplaceColumn(db::RowSet &rows, const QString &column,
                   const std::function<QVariant(const QVariant &, int row)> &shown)
{
    // A row set without the column is left unchanged.
    const int index = rows.columnIndex(column);
    if (index < 0)
        return;
    for (int row = 0; row < rows.rows.size(); ++row)
        if (index < rows.rows[row].size())
            rows.rows[row][index] = shown(rows.rows[row][index], row);
}

} // namespace

QList<GridColumn> GoodsGridDesign()
{
    return {Column("编码", 100),
            Column("名称", 200),
            Column("类型", 80, "类别"),
            Column("采购价", 70),
            Column("销售价", 70),
            Column("特价", 70, "会员价"),
            Column("批发价", 70),
            Column("库存", 80, "当前库存"),
            Column("单位", 50),
            Column("成本", 70, "平均成本"),
            Column("参与折扣", 60, "会员折扣"),
            Column("参与积分", 60),
            Column("保质期", 60),
            Column("生产单位", 120, "厂家"),
            Column("条形码", 100, "其他编码")};
}

QList<GridColumn> StockGridDesign()
{
    return {Column("仓库", 90, "存放仓库"),
            Column("规格", 80),
            Column("批号", 100),
            Column("尺码", 60),
            Column("颜色", 60),
            Column("生产日期", 90),
            Column("有效日期", 90),
            Column("库存数量", 80, "当前库存"),
            Column("单位", 60)};
}

QList<GridColumn> SizeGridDesign()
{
    return {Column("仓库", 90), Column("名称", 150), Column("批号", 100), Column("规格", 80),
            Column("颜色", 60), Column("总数", 60),  Column("单位", 50)};
}

// Every pivot column that is not in the fixed design and is not "_" or "排序" counts as a size;
// columns 仓库, S, M and 排序 give "尺码|S" and "尺码|M".
QList<GridColumn> SizeColumns(const db::RowSet &pivot)
{
    QList<GridColumn> columns;
    const QList<GridColumn> fixed = SizeGridDesign();
    for (const QString &column : pivot.columns) {
        const bool known = std::any_of(fixed.begin(), fixed.end(),
                                       [&](const GridColumn &c) { return c.field == column; });
        if (!known && column != QStringLiteral("_") && column != QStringLiteral("排序"))
            columns.append({column, QStringLiteral("尺码|") + column, true, 35});
    }
    return columns;
}

db::RowSet ShownGoods(db::RowSet rows)
{
    for (const QString &flag : {QStringLiteral("参与折扣"), QStringLiteral("参与积分")})
        ReplaceColumn(rows, flag, [](const QVariant &value, int) {
            // A set flag shows kFlagYes, and an unset or null one shows an empty cell.
            return QVariant(value.toBool() ? msg::kFlagYes : QString());
        });
    return rows;
}

db::RowSet ShownGoods(db::RowSet rows, const masterdata::DisplayRatios *ratios)
{
    rows = ShownGoods(std::move(rows));
    if (!ratios)
        return rows;
    // The name and type lookups read this copy, taken before the price loop below rewrites any
    // cells.
    const db::RowSet names = rows;
    for (const QString &column : masterdata::DisplayRatios::Columns())
        ReplaceColumn(rows, column, [&](const QVariant &value, int row) {
            return QVariant(ratios->shownPrice(names.value(row, QStringLiteral("名称")).toString(),
                                               names.value(row, QStringLiteral("类型")).toString(),
                                               column, value.toDouble()));
        });
    return rows;
}

db::RowSet ShownStockRows(db::RowSet rows)
{
    for (const QString &date : {QStringLiteral("生产日期"), QStringLiteral("有效日期")})
        ReplaceColumn(rows, date, [](const QVariant &value, int) {
            // A value that is not a valid date-time becomes an empty cell; a valid one keeps only
            // its day.
            const QDateTime time = value.toDateTime();
            return time.isValid() ? QVariant(time.date()) : QVariant();
        });
    return rows;
}

db::RowSet GoodsInStock(const db::RowSet &rows)
{
    // Keeps the columns and only the rows whose 库存 converts to a number other than 0.
    db::RowSet kept{rows.columns, {}};
    for (int row = 0; row < rows.rows.size(); ++row)
        if (rows.value(row, QStringLiteral("库存")).toDouble() != 0)
            kept.rows.append(rows.rows[row]);
    return kept;
}

QLabel *ListCaption(const QString &text)
{
    auto *label = new QLabel(text);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

void RemoveZeroStockRows(Session &session)
{
    db::Connection &main = session.connections.MainConnection();
    // The deletion runs only with the setting on, and the message is shown only when it fails.
    if (session.settings.deleteAttributesAtZero && !masterdata::DeleteZeroStockRows(main))
        session.prompter->info(db::messages::FailureMessage(main.lastFailure(), main.location()),
                               msg::kHint);
}

} // namespace fm::ui

/*
 * Builds the goods export. GoodsExportRows looks up each listed goods' stock rows in 商品库 by name
 * and turns each goods/stock pair into one spreadsheet row. ExportGoods then writes the header
 * from GoodsExportColumns and those rows through the spreadsheet writer. GoodsExportColumns
 * supplies the headers and ExportRow the cells, so the two must keep the same column order. A
 * failed stock query or a failed write reports one message and gives nullopt.
 */
#include "goodsexport.h"

#include "core/common/prompter.h"
#include "core/db/runner.h"
#include "core/printing/spreadsheetwriter.h"
#include "core/startup/session.h"
#include "messages.h"

#include <QDateTime>

namespace fm::masterdata {

namespace {

namespace msg = masterdata::messages;

// Written into the last column; the import ignores it.
constexpr int kIdentificationMark = 88;

QString Text(const QVariant &value)
{
    // A null value becomes an empty string, so every text column is filled with a QString.
    return value.isNull() ? QString() : value.toString();
}

QVariant DateCell(const QVariant &value)
{
    const QDateTime date = value.toDateTime();
    // Only the date part is kept; a missing or unreadable value leaves the cell empty.
    return date.isValid() ? QVariant(date.date()) : QVariant();
}

// One spreadsheet row: the goods' columns, and the stock row's when there is one.
QVariantList ExportRow(int number, const db::RowSet &goods, int goodsRow, const db::RowSet *stock,
                       int stockRow)
{
    const auto g = [&](const char *column) {
        return goods.value(goodsRow, QString::fromUtf8(column));
    };
    // Without a stock row every stock column reads as a null value, so its text cells are empty
    // and the 库存 cell stays empty rather than 0. The import relies on that to recognise a goods
    // exported without stock.
    const auto s = [&](const char *column) {
        return stock ? stock->value(stockRow, QString::fromUtf8(column)) : QVariant();
    };
    return {number,
            Text(g("编码")),
            Text(g("名称")),
            Text(g("类型")),
            Text(s("规格")),
            Text(s("批号")),
            Text(g("单位")),
            Text(s("仓库")),
            Text(s("颜色")),
            Text(s("尺码")),
            stock ? QVariant(s("库存数量").toDouble()) : QVariant(),
            g("采购价").toDouble(),
            g("销售价").toDouble(),
            g("特价").toDouble(),
            g("批发价").toDouble(),
            g("成本").toDouble(),
            DateCell(s("生产日期")),
            Text(g("保质期")),
            Text(g("生产单位")),
            kIdentificationMark};
}

} // namespace

const QStringList &GoodsExportColumns()
{
    // The price headers carry displayed names: 零售价 holds 销售价, 会员价 holds 特价 and 平均成本 holds 成本, as
    // ExportRow fills them.
    static const QStringList columns{
        QStringLiteral("序号"),     QStringLiteral("编码"),     QStringLiteral("名称"),
        QStringLiteral("类型"),     QStringLiteral("规格"),     QStringLiteral("批号"),
        QStringLiteral("单位"),     QStringLiteral("仓库"),     QStringLiteral("颜色"),
        QStringLiteral("尺码"),     QStringLiteral("库存"),     QStringLiteral("采购价"),
        QStringLiteral("零售价"),   QStringLiteral("会员价"),   QStringLiteral("批发价"),
        QStringLiteral("平均成本"), QStringLiteral("生产日期"), QStringLiteral("保质期"),
        QStringLiteral("生产单位"), QStringLiteral("识别码")};
    return columns;
}

std::optional<QList<QVariantList>> GoodsExportRows(db::Connection &main, const db::RowSet &goods)
{
    QList<QVariantList> rows;
    for (int row = 0; row < goods.rows.size(); ++row) {
        const std::optional<db::RowSet> stock =
            db::QueryRows(main, QStringLiteral("select * from 商品库 where 名称 = :n order by ID"),
                          {{"n", goods.value(row, QStringLiteral("名称"))}});
        if (!stock)
            return std::nullopt;
        // The number is the count of rows so far plus one, so numbering runs on across goods: a
        // goods with two stock rows gets 1 and 2, and a following goods without stock gets 3.
        if (stock->rows.isEmpty())
            rows.append(ExportRow(int(rows.size()) + 1, goods, row, nullptr, 0));
        for (int stockRow = 0; stockRow < stock->rows.size(); ++stockRow)
            rows.append(ExportRow(int(rows.size()) + 1, goods, row, &*stock, stockRow));
    }
    return rows;
}

std::optional<int> ExportGoods(Session &session, const db::RowSet &goods, const QString &path)
{
    const std::optional<QList<QVariantList>> rows =
        GoodsExportRows(session.connections.MainConnection(), goods);
    printing::SpreadsheetWriter writer;
    bool written = rows && writer.open(path) && writer.writeHeader(GoodsExportColumns());
    for (int i = 0; written && i < rows->size(); ++i)
        written = writer.writeRow(rows->at(i));
    // close() runs even after a failed open or write, and a failed close on its own also fails the
    // export.
    written = writer.close() && written;
    if (written)
        return int(rows->size());
    session.prompter->info(msg::kExportFillFailed, msg::kHintInfo);
    return std::nullopt;
}

} // namespace fm::masterdata

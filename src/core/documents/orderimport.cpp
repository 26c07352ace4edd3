/*
 * Turns an online-shop order sheet into grid rows and fills 确认订单个数 by handing each goods' stock to
 * the orders in file order. ImportShopOrders maps sheet columns to the given grid columns by their
 * title in sheet row 0. It reads each goods' stock once through StockOf and keeps a running
 * per-goods total of 订单个数, which tells each row how much stock earlier rows already took. Rows
 * without a 交易编号 are dropped and the rest renumbered from 1. OrderImportColumns supplies the
 * default column titles and widths, and nothing is written to the database.
 */
#include "orderimport.h"

#include "core/common/numberformat.h"
#include "core/common/prompter.h"
#include "core/db/runner.h"
#include "core/printing/spreadsheetreader.h"
#include "core/startup/session.h"
#include "messages.h"

#include <QFileInfo>
#include <QHash>

namespace fm {

namespace {

// Titles the allocation reads. A grid column the sheet does not fill reads as an empty string
// through the cell lambda.
const QString kConfirmed = QStringLiteral("确认订单个数");
const QString kGoods = QStringLiteral("商品名");
const QString kOrdered = QStringLiteral("订单个数");
const QString kTrade = QStringLiteral("交易编号");

// The stock of a goods in base units over its stock rows; 0 without any or on an error.
double StockOf(Session &session, const QString &goods)
{
    db::SqlRun run = db::RunSql(session.connections.MainConnection(),
                                QStringLiteral("select sum(库存数量 * 比率) from 商品库 where 名称 "
                                               "= :g and 比率 <> 0 and 库存数量 <> 0"),
                                {{"g", goods}});
    return run.next() ? run.query()->value(0).toDouble() : 0;
}

} // namespace

QList<GridColumn> OrderImportColumns()
{
    QList<GridColumn> columns;
    for (const auto &[title, width] :
         std::initializer_list<std::pair<const char *, int>>{{"序号", 35},
                                                             {"交易日期", 90},
                                                             {"交易编号", 90},
                                                             {"客户姓名", 60},
                                                             {"客户地址", 90},
                                                             {"电话", 90},
                                                             {"收货人", 50},
                                                             {"收货地址", 90},
                                                             {"商品编码", 90},
                                                             {"商品名", 130},
                                                             {"售价", 50},
                                                             {"订单个数", 70},
                                                             {"小计", 50},
                                                             {"运费", 50},
                                                             {"销售合计", 70},
                                                             {"确认订单个数", 90}}) {
        const QString text = QString::fromUtf8(title);
        // Each default column uses its title for both of the first two fields, with the flag true
        // and the listed width.
        columns.append({text, text, true, width});
    }
    return columns;
}

std::optional<db::RowSet> ImportShopOrders(Session &session, const QString &path,
                                           const QList<GridColumn> &columns)
{
    Prompter &prompter = *session.prompter;
    // The status text stays up only while the file is being opened.
    prompter.status(documents::messages::kImportingData);
    printing::SpreadsheetReader sheet;
    const bool read = sheet.open(path);
    prompter.status(QString());
    if (!read) {
        prompter.info(documents::messages::FileUnreadable(QFileInfo(path).fileName()),
                      documents::messages::kHint);
        return std::nullopt;
    }
    db::RowSet grid;
    QHash<QString, int> gridColumn; // title → column; the first holds the row number
    for (const GridColumn &column : columns) {
        // The index is taken before the append, so it is the column's position in every row built
        // below.
        gridColumn.insert(column.title, int(grid.columns.size()));
        grid.columns.append(column.title);
    }
    QHash<QString, double> stock;   // goods → stock in base units, read once
    QHash<QString, double> ordered; // goods → 订单个数 of the rows before
    // Sheet row 0 holds the titles, so orders start at row 1.
    for (int a = 1; a < sheet.rowCount(); ++a) {
        QVariantList row(grid.columns.size());
        // The lambda reads the row being built, so it sees only values already copied from sheet
        // columns to the left of the one being handled.
        const auto cell = [&](const QString &title) {
            return gridColumn.contains(title) ? row[gridColumn.value(title)].toString() : QString();
        };
        // Cells are taken in the file's column order: 商品名 and 订单个数 count for the
        // allocation only when they stand left of 确认订单个数.
        for (int i = 0; i < sheet.columnCount(); ++i) {
            const QString title = sheet.cell(0, i).trimmed();
            // Sheet columns whose title matches no grid column are skipped. When a title appears
            // twice, the later sheet column overwrites the earlier one.
            if (title.isEmpty() || !gridColumn.contains(title))
                continue;
            if (title != kConfirmed) {
                row[gridColumn.value(title)] = sheet.cell(a, i);
                continue;
            }
            const QString goods = cell(kGoods);
            const double wanted = NumberFromText(cell(kOrdered)).value_or(0);
            // Each goods' stock is read from the database once per import.
            if (!stock.contains(goods))
                stock.insert(goods, StockOf(session, goods));
            // The stock left for this row is the goods' stock minus the 订单个数 of earlier rows of
            // the same goods.
            const double left = stock.value(goods) - ordered.value(goods);
            // Worked example with stock 5 and this row wanting 4. If earlier rows took 0, then
            // left is 5 and the row shows 4. If they took 3, left is 2 and the row shows 2−4 = −2.
            // If they took 6, left is −1 and the row shows −4.
            const double confirmed = left <= 0 ? -wanted : left < wanted ? left - wanted : wanted;
            // 0 + keeps a shortfall of nothing from showing as "-0".
            row[gridColumn.value(title)] =
                QuantityText(0.0 + confirmed, session.settings.quantityFormat);
        }
        const QString goods = cell(kGoods);
        // The row's order adds to the goods' total only after the row is handled. It does so even
        // for a row later dropped for lacking 交易编号.
        ordered[goods] += NumberFromText(cell(kOrdered)).value_or(0);
        grid.rows.append(row);
    }
    // Rows without a trade number (a totals row, a blank line) are not orders.
    const int tradeColumn = gridColumn.value(kTrade, -1);
    QList<QVariantList> orders;
    for (QVariantList &row : grid.rows) {
        if (tradeColumn >= 0 && row[tradeColumn].toString().isEmpty())
            continue;
        // The first column gets the row's 1-based position among the rows kept.
        if (!row.isEmpty())
            row[0] = int(orders.size()) + 1;
        orders.append(row);
    }
    // Only the kept rows remain in the grid returned.
    grid.rows = orders;
    return grid;
}

} // namespace fm

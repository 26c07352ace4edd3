/*
 * Saves the default sale price column and the back-office unit mode, first to the settings file
 * and then to the session. It also turns a spreadsheet into document lines, creating any goods it
 * does not know on the main connection. The import finds its columns by title in the header row,
 * then walks the data rows and skips rows without a name. Each name is looked up; a goods that is
 * missing gets a row in 商品基本信息 and a base-unit row in 商品单位 before its line is kept. Any failed
 * query ends the import with nullopt, and the lines gathered so far are dropped.
 */
#include "entrysettings.h"

#include "core/common/inifile.h"
#include "core/common/pinyin.h"
#include "core/db/runner.h"
#include "core/printing/spreadsheetreader.h"
#include "core/startup/session.h"
#include "core/startup/settingkeys.h"
#include "doctypes.h"

namespace fm {

bool SaveDefaultPriceSetting(Session &session, const QString &priceColumn, const QString &unitMode)
{
    // Only these three columns are accepted. Any other text returns false before anything is
    // written, so neither the file nor the session changes.
    static const QStringList columns{QStringLiteral("销售价"), QStringLiteral("特价"),
                                     QStringLiteral("批发价")};
    if (!columns.contains(priceColumn))
        return false;
    // Outside the network edition the mode is forced to the main unit, whatever the caller passed.
    // For example, a single-workstation edition given 其他计量单位 still stores 主计量单位.
    const QString mode = session.edition.isNetwork() ? unitMode : QStringLiteral("主计量单位");
    IniFile file(session.folder.settingsFile());
    file.writeString(settings::kDefaultPriceSection, QStringLiteral("销售开单"), priceColumn);
    file.writeString(settings::kSystemSection, QStringLiteral("后台计量单位"), mode);
    // The session takes the new values only after the file was saved, so a failed save leaves the
    // running settings matching the file on disk.
    if (!file.save())
        return false;
    session.settings.salesPriceColumn = priceColumn;
    session.settings.backOfficeUnitMode = mode;
    return true;
}

std::optional<QList<DocumentLine>> ImportLinesFromSheet(Session &session, const QString &type,
                                                        const QString &path,
                                                        const QString &warehouse,
                                                        const std::function<void(int)> &progress)
{
    printing::SpreadsheetReader sheet;
    if (!sheet.open(path))
        return std::nullopt;
    // Returns the index of the first title the sheet has, trying them in the order given. For
    // example, a sheet with both 编码 and 商品编码 uses 商品编码. Returns -1 when none of the titles is
    // present.
    const auto column = [&](std::initializer_list<const char *> names) {
        for (const char *name : names)
            if (const int index = sheet.columnIndex(QString::fromUtf8(name)); index >= 0)
                return index;
        return -1;
    };
    const int code = column({"商品编码", "编码"});
    const int name = column({"商品名", "名称"});
    const int price = column({"售价", "单价"});
    const int quantity = column({"数量"});
    const int unit = column({"单位"});
    const int specification = column({"规格"});
    const int batch = column({"批号"});
    const int colour = column({"颜色"});
    const int size = column({"尺码"});
    const int produced = column({"生产日期"});
    const int shelfLife = column({"保质期"});
    const int producer = column({"生产单位"});
    const int listPrice = column({"原价"});

    db::Connection &main = session.connections.MainConnection();
    const DocumentType *found = FindDocumentType(type);
    // A new goods takes its purchase price and cost from the row only when the type updates
    // purchase prices, and its sale price only for a sale. An unknown type name gives neither, so
    // both prices are stored as 0.
    const bool purchase = found && found->updatesPurchasePrice;
    const bool sale = found && found->isSale();
    QList<DocumentLine> lines;
    // Row 0 holds the column titles, so data starts at row 1. Progress is told the sheet row
    // before the row is checked, so skipped nameless rows are counted too.
    for (int row = 1; row < sheet.rowCount(); ++row) {
        if (progress)
            progress(row);
        DocumentLine line;
        line.name = sheet.cell(row, name).trimmed();
        if (line.name.isEmpty())
            continue;
        line.code = sheet.cell(row, code).trimmed();
        line.price = sheet.cell(row, price).toDouble();
        // With no 原价 column the list price copies the row's price; with one, an unreadable cell
        // gives 0.
        line.listPrice = listPrice >= 0 ? sheet.cell(row, listPrice).toDouble() : line.price;
        line.quantity = sheet.cell(row, quantity).toDouble();
        line.unit = sheet.cell(row, unit).trimmed();
        // A sheet without a 单位 column, or with a blank unit cell, gives 件. That unit is also the
        // one stored with a newly created goods.
        if (line.unit.isEmpty())
            line.unit = QStringLiteral("件");
        line.specification = sheet.cell(row, specification).trimmed();
        line.batch = sheet.cell(row, batch).trimmed();
        line.colour = sheet.cell(row, colour).trimmed();
        line.size = sheet.cell(row, size).trimmed();
        // Only the yyyy-MM-dd form is read. Any other form, or an empty cell, leaves the
        // production date unset and keeps the row.
        const QDate day =
            QDate::fromString(sheet.cell(row, produced).trimmed(), QStringLiteral("yyyy-MM-dd"));
        if (day.isValid())
            line.productionDate = QDateTime(day, QTime());
        line.shelfLife = sheet.cell(row, shelfLife).trimmed();
        line.producer = sheet.cell(row, producer).trimmed();
        // Every imported line goes to the warehouse the caller passed.
        line.warehouse = warehouse;

        // Goods are matched by exact name only, and the code cell plays no part. A later row
        // repeating a name finds the goods an earlier row created, so it is created once.
        db::SqlRun found =
            db::RunSql(main, QStringLiteral("select ID from 商品基本信息 where 名称 = :n"),
                       {{"n", line.name}});
        if (!found.ok())
            return std::nullopt;
        if (!found.next()) {
            // The lookup's result is replaced by an empty one before the two inserts run on the
            // same connection.
            found = {};
            const double buy = purchase ? line.price : 0;
            const double sell = sale ? line.price : 0;
            // The new goods gets 商品ID 0, a 简码 built from the pinyin initials of its name, a cost
            // equal to its purchase price, and the server's time. Its 商品单位 row has ratio 1, which
            // makes the row's unit the base unit.
            if (!db::RunSql(main,
                            QStringLiteral(
                                "insert into 商品基本信息 (商品ID, 编码, 名称, 简码, 单位, 规格, "
                                "采购价, 成本, 销售价, 生产单位, 保质期, 创建时间) values (0, "
                                ":code, :name, :quick, :unit, :spec, :buy, :buy, :sell, "
                                ":producer, :shelf, :now)"),
                            {{"code", line.code},
                             {"name", line.name},
                             {"quick", PinyinInitials(line.name)},
                             {"unit", line.unit},
                             {"spec", line.specification},
                             {"buy", buy},
                             {"sell", sell},
                             {"producer", line.producer},
                             {"shelf", line.shelfLife},
                             {"now", session.ServerNow()}})
                || !db::RunSql(
                    main,
                    QStringLiteral(
                        "insert into 商品单位 (商品名称, 单位名称, 比率, 采购价, 销售价) "
                        "values (:name, :unit, 1, :buy, :sell)"),
                    {{"name", line.name}, {"unit", line.unit}, {"buy", buy}, {"sell", sell}}))
                return std::nullopt;
        }
        // The line is kept whether its goods existed or was just created. The stored prices of
        // existing goods are left as they were.
        lines.append(line);
    }
    // A sheet with only a title row, or only nameless rows, gives an empty list rather than
    // nullopt.
    return lines;
}

} // namespace fm

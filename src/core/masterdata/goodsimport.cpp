/*
 * Reads goods spreadsheets and creates the goods they name. Sheet finds cells by header name.
 * BasicRow or FullImportRow turns a row into a NewGoods, and the full import also into a stock
 * booking. CreateGoods writes the goods, its category, its main unit and its producer on the main
 * connection. Both imports clear the connection's recorded failures, open one transaction per row
 * and end through Finish; the basic import stops at the first failed row, while the full import
 * rolls that row back, keeps its label and goes on.
 */
#include "goodsimport.h"

#include "core/common/numberformat.h"
#include "core/common/pinyin.h"
#include "core/common/prompter.h"
#include "core/db/messages.h"
#include "core/db/runner.h"
#include "core/db/transaction.h"
#include "core/printing/spreadsheetreader.h"
#include "core/startup/session.h"
#include "keys.h"
#include "messages.h"

#include <QFileInfo>

#include <cmath>

namespace fm::masterdata {

namespace {

namespace msg = masterdata::messages;

const QString kCategoryType = QStringLiteral("类别");
constexpr int kNoCategoryValue = 2;

// The sheet's cells by column name; a column the sheet lacks reads as empty text.
class Sheet
{
public:
    bool open(const QString &path) { return m_reader.open(path); }
    bool hasColumn(const QString &name) const { return m_reader.columnIndex(name) >= 0; }
    int rowCount() const { return m_reader.rowCount(); }
    QString text(int row, const char *column) const
    {
        return m_reader.cell(row, m_reader.columnIndex(QString::fromUtf8(column)));
    }
    double number(int row, const char *column) const
    {
        // Text that NumberFromText cannot read, empty text included, counts as 0.
        return NumberFromText(text(row, column)).value_or(0);
    }

private:
    printing::SpreadsheetReader m_reader;
};

// Goods texts are never NULL: lists and look-ups compare them with ''.
QString NotNull(const QString &text)
{
    // A null string is turned into an empty one, so the bound value is '' rather than null.
    return text.isNull() ? QStringLiteral("") : text;
}

QVariant NullInteger()
{
    // A null variant typed as Int, so the column bound from it receives NULL.
    return QVariant(QMetaType(QMetaType::Int));
}

QDateTime SheetDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    // The formats are tried in order and the first that parses wins; text matching none gives a
    // null date, which the stock booking takes as no date.
    for (const char *format : {"yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss", "yyyy-M-d", "yyyy/M/d"}) {
        QDateTime date = QDateTime::fromString(trimmed, QString::fromUtf8(format));
        if (date.isValid())
            return date;
    }
    return {};
}

// What a goods row of either import writes; the basic import leaves the category number
// null for the category repair, the full one gives it.
struct NewGoods
{
    QString code, name, type, specification, unit, producer, shelfLife;
    // Stays null unless CreateGoods places the category.
    QVariant category = NullInteger();
    double purchase = 0, cost = 0, retail = 0, wholesale = 0, member = 0;
};

enum class Created { Yes, Exists, Failed };

// The goods row, unless a goods of that name exists (also one another workstation just
// created: the unique name decides).
Created InsertGoods(Session &session, const NewGoods &goods)
{
    // on conflict (名称) do nothing returns no row when the name is taken, so next() separates Yes
    // from Exists without a second query.
    db::SqlRun run = db::RunSql(
        session.connections.MainConnection(),
        QStringLiteral(
            "insert into 商品基本信息 (编码, 名称, 简码, 类型, 类别, 规格, 单位, 采购价, "
            "成本, 销售价, 批发价, 特价, 生产单位, 保质期, 创建时间) values (:code, :name, "
            ":quick, :type, :cat, :spec, :unit, :buy, :cost, :sell, :whole, :member, "
            ":producer, :shelf, :now) on conflict (名称) do nothing returning ID"),
        {{"code", NotNull(goods.code)},
         {"name", goods.name},
         {"quick", PinyinOf(goods.name, false)},
         {"type", NotNull(goods.type)},
         {"cat", goods.category},
         {"spec", NotNull(goods.specification)},
         {"unit", goods.unit},
         {"buy", goods.purchase},
         {"cost", goods.cost},
         {"sell", goods.retail},
         {"whole", goods.wholesale},
         {"member", goods.member},
         {"producer", NotNull(goods.producer)},
         {"shelf", NotNull(goods.shelfLife)},
         {"now", session.ServerNow()}});
    if (!run.ok())
        return Created::Failed;
    return run.next() ? Created::Yes : Created::Exists;
}

bool WriteMainUnit(db::Connection &main, const NewGoods &goods)
{
    // Unit rows already filed under the name are deleted first, so the goods ends with one unit
    // row of ratio 1 carrying the goods' own prices.
    return db::Run(main, QStringLiteral("delete from 商品单位 where 商品名称 = :n"),
                   {{"n", goods.name}})
           && db::Run(
               main,
               QStringLiteral("insert into 商品单位 (商品名称, 单位名称, 比率, 采购价, 销售价, "
                              "批发价, 特价) values (:n, :u, 1, :p, :s, :w, :m)"),
               {{"n", goods.name},
                {"u", goods.unit},
                {"p", goods.purchase},
                {"s", goods.retail},
                {"w", goods.wholesale},
                {"m", goods.member}});
}

bool EnsureProducer(db::Connection &main, const QString &producer)
{
    // An empty producer needs no entry; otherwise the name is added under keys::kProducerKind only
    // when no such entry exists, so repeated rows add no duplicates.
    return producer.isEmpty()
           || db::Run(
               main,
               QStringLiteral("insert into 对象管理 (名称, 对象类型) select :p, :k where not "
                              "exists (select 1 from 对象管理 where 名称 = :p and 对象类型 = "
                              ":k)"),
               {{"p", producer}, {"k", keys::kProducerKind}});
}

// A category named by the sheet that the list lacks: without parent and number for the basic
// import (the category repair places it), below the root with the next number for the full
// import. Returns the category's number, null for the former.
std::optional<QVariant> EnsureCategory(db::Connection &main, const QString &name, bool place)
{
    db::SqlRun found = db::RunSql(
        main, QStringLiteral("select 值 from 常用对象 where 对象类型 = :t and 名称 = :n"),
        {{"t", kCategoryType}, {"n", name}});
    if (!found.ok())
        return std::nullopt;
    // An existing category gives its number only when placing; the basic import gets null either
    // way.
    if (found.next())
        return place ? found.value(QStringLiteral("值")) : NullInteger();
    // Drops the finished lookup before the next statement runs on the same connection.
    found = {};
    if (!place)
        return db::Run(main,
                       QStringLiteral("insert into 常用对象 (名称, 对象类型) values (:n, :t)"),
                       {{"t", kCategoryType}, {"n", name}})
                   ? std::optional<QVariant>(NullInteger())
                   : std::nullopt;
    db::SqlRun largest =
        db::RunSql(main, QStringLiteral("select max(值) from 常用对象 where 对象类型 = :t"),
                   {{"t", kCategoryType}});
    // An aggregate query yields one row even when no category exists, so no row here means the
    // query failed.
    if (!largest.next())
        return std::nullopt;
    // The new number is one above the largest, but never below 3. With no categories, max(值) reads
    // 0 and the result is 3; with a largest of 7 it is 8.
    const int value = std::max(largest.query()->value(0).toInt(), kNoCategoryValue) + 1;
    largest = {};
    if (!db::Run(main,
                 QStringLiteral(
                     "insert into 常用对象 (名称, 对象类型, 内容, 值) values (:n, :t, '1', :v)"),
                 {{"t", kCategoryType}, {"n", name}, {"v", value}}))
        return std::nullopt;
    return QVariant(value);
}

// Creates the goods with its unit, producer and category; Exists leaves everything as it is.
Created CreateGoods(Session &session, NewGoods goods, bool placeCategory)
{
    db::Connection &main = session.connections.MainConnection();
    db::SqlRun existing = db::RunSql(
        main, QStringLiteral("select ID from 商品基本信息 where 名称 = :n"), {{"n", goods.name}});
    if (!existing.ok())
        return Created::Failed;
    // A goods that already exists is left untouched, with no category, unit or producer writes.
    if (existing.next())
        return Created::Exists;
    existing = {};
    // Placing starts from kNoCategoryValue, which stays when the row has no type.
    if (placeCategory)
        goods.category = kNoCategoryValue;
    if (!goods.type.isEmpty()) {
        const std::optional<QVariant> category = EnsureCategory(main, goods.type, placeCategory);
        if (!category)
            return Created::Failed;
        if (placeCategory)
            goods.category = *category;
    }
    // InsertGoods can still report Exists if another workstation created the name after the check
    // above; the unit and the producer are then not written.
    const Created created = InsertGoods(session, goods);
    if (created != Created::Yes)
        return created;
    return WriteMainUnit(main, goods) && EnsureProducer(main, goods.producer) ? Created::Yes
                                                                              : Created::Failed;
}

QString WithoutQuotes(QString text)
{
    // Removes every apostrophe, not only the surrounding ones.
    return text.remove(u'\'');
}

NewGoods BasicRow(const Sheet &sheet, int row)
{
    NewGoods goods;
    goods.code = sheet.text(row, "编码").trimmed();
    goods.name = sheet.text(row, "名称").trimmed();
    // 类型 is kept untrimmed here, unlike in the full import.
    goods.type = sheet.text(row, "类型");
    goods.specification = sheet.text(row, "规格");
    goods.unit = sheet.text(row, "单位").trimmed();
    // The basic import's default unit is 个, while the full import uses 件.
    if (goods.unit.isEmpty())
        goods.unit = QStringLiteral("个");
    // The basic sheet has a single sale price: 销售价 fills the retail, wholesale and member prices,
    // and 采购价 also becomes the cost.
    goods.purchase = goods.cost = sheet.number(row, "采购价");
    goods.retail = goods.wholesale = goods.member = sheet.number(row, "销售价");
    goods.producer = sheet.text(row, "生产单位");
    return goods;
}

struct FullRow
{
    NewGoods goods;
    ImportedStock stock;
    bool booksStock = true;
};

FullRow FullImportRow(const Sheet &sheet, int row)
{
    FullRow r;
    NewGoods &g = r.goods;
    g.code = WithoutQuotes(sheet.text(row, "编码")).trimmed();
    g.name = WithoutQuotes(sheet.text(row, "名称")).trimmed();
    g.type = WithoutQuotes(sheet.text(row, "类型")).trimmed();
    g.specification = WithoutQuotes(sheet.text(row, "规格"));
    g.unit = sheet.text(row, "单位").trimmed();
    if (g.unit.isEmpty())
        g.unit = QStringLiteral("件");
    g.producer = WithoutQuotes(sheet.text(row, "生产单位"));
    const QString shelf = sheet.text(row, "保质期");
    if (!shelf.isEmpty())
        g.shelfLife = QString::number(qint64(std::trunc(sheet.number(row, "保质期"))));
    g.purchase = sheet.number(row, "采购价");
    // A zero or unreadable 平均成本 falls back to the purchase price.
    g.cost = sheet.number(row, "平均成本") != 0 ? sheet.number(row, "平均成本") : g.purchase;
    g.retail = sheet.number(row, "零售价");
    g.wholesale = sheet.number(row, "批发价");
    g.member = sheet.number(row, "会员价");

    ImportedStock &s = r.stock;
    s.goods = g.name;
    s.warehouse = sheet.text(row, "仓库");
    s.quantity = sheet.number(row, "库存");
    s.unit = g.unit;
    s.colour = WithoutQuotes(sheet.text(row, "颜色"));
    s.size = WithoutQuotes(sheet.text(row, "尺码"));
    s.specification = g.specification;
    s.batch = WithoutQuotes(sheet.text(row, "批号"));
    s.productionDate = SheetDate(sheet.text(row, "生产日期"));
    // 有效日期 is not among the export's columns, so an exported sheet leaves the expiry date null.
    s.expiryDate = SheetDate(sheet.text(row, "有效日期"));
    // The export leaves both cells empty for a goods without stock rows, so such a row books
    // nothing. A row with an empty warehouse but a filled 库存 cell still books, into the main
    // warehouse.
    r.booksStock = !s.warehouse.isEmpty() || !sheet.text(row, "库存").trimmed().isEmpty();
    return r;
}

// The end of an import: the status window hidden, a problem told, then the count.
ImportResult Finish(Session &session, int count, const QString &problem = {})
{
    // An empty status text hides the status window.
    session.prompter->status(QString());
    if (!problem.isEmpty())
        session.prompter->info(problem, msg::kHint);
    session.prompter->info(msg::GoodsImported(count), msg::kImportDoneCaption);
    // complete is false exactly when a problem was told, so a sheet without 名称 returns 0 and
    // counts as complete.
    return {count, problem.isEmpty()};
}

QString FailureText(Session &session)
{
    return db::messages::WriteFailureMessage(session.connections, db::messages::kUpdateFailed);
}

} // namespace

ImportResult ImportBasicGoods(Session &session, const QString &path, const ImportProgress &progress)
{
    session.prompter->status(msg::kImporting);
    // Clearing first means FailureText later describes only the failures of this import.
    session.connections.clearFailures();
    Sheet sheet;
    if (!sheet.open(path))
        return Finish(session, 0, msg::FileUnreadable(QFileInfo(path).fileName()));
    if (!sheet.hasColumn(QStringLiteral("名称")))
        return Finish(session, 0);
    const int rows = sheet.rowCount();
    int count = 0;
    // Row 0 holds the headers; row + 1 is the row number a user sees in the sheet.
    for (int row = 1; row < rows; ++row) {
        const NewGoods goods = BasicRow(sheet, row);
        if (goods.name.isEmpty())
            continue;
        session.prompter->status(msg::ImportProgress(row + 1, rows, goods.name));
        if (progress)
            progress(row + 1, rows, goods.name);
        db::Transaction transaction(session.connections.MainConnection());
        // If the transaction cannot start, the row counts as failed and stops the import.
        const Created created =
            transaction.isActive() ? CreateGoods(session, goods, false) : Created::Failed;
        // An existing name is skipped without being counted, and its transaction is never
        // committed.
        if (created == Created::Exists)
            continue;
        if (created == Created::Failed || !transaction.commit())
            return Finish(session, count,
                          msg::ImportStoppedAt(row + 1, goods.name, FailureText(session)));
        ++count;
    }
    return Finish(session, count);
}

ImportResult ImportGoodsWithStock(Session &session, const QString &path, const StockBooker &book,
                                  const ImportProgress &progress)
{
    session.prompter->status(msg::kImporting);
    session.connections.clearFailures();
    Sheet sheet;
    if (!sheet.open(path))
        return Finish(session, 0, msg::FileUnreadable(QFileInfo(path).fileName()));
    const int rows = sheet.rowCount();
    int count = 0;
    QStringList failed;
    QString cause;
    for (int row = 1; row < rows; ++row) {
        const FullRow r = FullImportRow(sheet, row);
        if (r.goods.name.isEmpty())
            continue;
        // The count is raised before storing, so rows for existing goods and rows that fail are
        // counted as well.
        ++count;
        // The status shows rows - 1, the data rows without the header, while the callback gets
        // rows as in the basic import.
        session.prompter->status(msg::CreatingProgress(row + 1, rows - 1, r.goods.name));
        if (progress)
            progress(row + 1, rows, r.goods.name);
        db::Transaction transaction(session.connections.MainConnection());
        // Exists is not a failure here, so the stock of an existing goods is still booked. The &&
        // chain stops at the first step that fails and leaves the transaction uncommitted.
        const bool stored = transaction.isActive()
                            && CreateGoods(session, r.goods, true) != Created::Failed
                            && (!r.booksStock || book(r.stock)) && transaction.commit();
        if (!stored) {
            // Undoes whatever the row wrote, for example a goods created before its booking
            // failed.
            transaction.rollback();
            failed.append(msg::RowLabel(row + 1, r.goods.name));
            // Only the last failure's cause is kept and told with all the failed labels; clearing
            // the failures afterwards keeps the next row's cause its own.
            cause = FailureText(session);
            session.connections.clearFailures();
        }
    }
    return Finish(session, count,
                  failed.isEmpty() ? QString() : msg::RowsNotImported(failed, cause));
}

} // namespace fm::masterdata

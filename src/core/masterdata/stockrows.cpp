/*
 * Reads, repairs and edits the stock rows of one goods in 商品库 on the main connection.
 * NormalizeStockRows drives the repair. It locks and reads the goods' rated rows, and GroupKey
 * buckets them into Groups that sum quantity times 比率. Rewrite then turns each Group into one
 * main-unit row, in place for a single row or through DeleteRow and AppendMerged otherwise, all in
 * one transaction. The session-level functions ask or inform through the session's prompter, and
 * where they report a database failure they first clear the connection's failure. SizePivot works
 * only on a RowSet already read and touches no database.
 */
#include "stockrows.h"

#include "core/common/prompter.h"
#include "core/db/messages.h"
#include "core/db/runner.h"
#include "core/db/schema.h"
#include "core/db/transaction.h"
#include "core/startup/session.h"
#include "keys.h"
#include "messages.h"

#include <QHash>

#include <algorithm>

namespace fm::masterdata {

namespace {

namespace msg = masterdata::messages;

// The seven attributes that identify a stock row for merging, in the order GroupKey joins them.
const QString kAttributeColumns[] = {QStringLiteral("仓库"),    QStringLiteral("批号"),
                                     QStringLiteral("规格"),    QStringLiteral("尺码"),
                                     QStringLiteral("颜色"),    QStringLiteral("生产日期"),
                                     QStringLiteral("有效日期")};

QString TextOf(const QVariant &value)
{
    // A null column and an empty text both become "", which lets GroupKey and the writes below
    // treat them alike.
    return value.isNull() ? QStringLiteral("") : value.toString();
}

QVariant DateOrNull(const QVariant &value)
{
    const QDateTime date = value.toDateTime();
    // An invalid date is replaced by an empty QDateTime-typed variant, the form this file binds
    // for no date.
    return date.isValid() ? QVariant(date) : QVariant(QMetaType(QMetaType::QDateTime));
}

QVariant DateOrNull(const QDateTime &date)
{
    return DateOrNull(QVariant(date));
}

// What makes rows of one goods merge: the seven attributes, an empty text equal to a
// missing one and a missing date equal only to a missing date.
QString GroupKey(const db::RowSet &rows, int row)
{
    QStringList parts;
    for (const QString &column : kAttributeColumns) {
        const QVariant value = rows.value(row, column);
        // A date column is recognised by its value's type or by a name ending in 日期, since a null
        // value may carry no date type; a missing date becomes "-", and any other date becomes ISO
        // text.
        if (value.typeId() == QMetaType::QDateTime || column.endsWith(QStringLiteral("日期")))
            parts.append(value.toDateTime().isValid() ? value.toDateTime().toString(Qt::ISODate)
                                                      : QStringLiteral("-"));
        else
            parts.append(TextOf(value));
    }
    // The separator keeps neighbouring values apart, so ("ab","c") and ("a","bc") give different
    // keys as long as no value holds that character.
    return parts.join(QChar(0x1f));
}

// One bucket of NormalizeStockRows: the indices of its rows in the RowSet read under lock, and
// their summed stock.
struct Group
{
    QList<int> rows;
    double quantity = 0; // main units
};

bool DeleteRow(db::Connection &main, const db::RowSet &rows, int row)
{
    return db::Run(main, QStringLiteral("delete from 商品库 where ID = :id"),
                   {{"id", rows.value(row, QStringLiteral("ID"))}});
}

// Appends the merged row; a row of the same identity that appeared meanwhile (a posting on
// the shared database creating it after the lock) takes the quantity instead.
bool AppendMerged(db::Connection &main, const QString &goods, const QString &mainUnit,
                  const db::RowSet &rows, int row, double quantity)
{
    // Built once per process; the conflict target is the stock-row identity columns, and coalesce
    // counts a null stock as 0 when adding.
    static const QString sql =
        QStringLiteral(
            "insert into 商品库 (名称, 仓库, 批号, 规格, 尺码, 颜色, 生产日期, 有效日期, 单位, "
            "比率, "
            "库存数量) values (:g, :w, :b, :s, :z, :c, :pd, :ed, :u, 1, :q) on conflict (%1) do "
            "update set 库存数量 = coalesce(商品库.库存数量, 0) + excluded.库存数量")
            .arg(db::StockRowIdentity());
    const auto text = [&](const QString &column) { return TextOf(rows.value(row, column)); };
    return db::Run(main, sql,
                   {{"g", goods},
                    {"w", text(QStringLiteral("仓库"))},
                    {"b", text(QStringLiteral("批号"))},
                    {"s", text(QStringLiteral("规格"))},
                    {"z", text(QStringLiteral("尺码"))},
                    {"c", text(QStringLiteral("颜色"))},
                    {"pd", DateOrNull(rows.value(row, QStringLiteral("生产日期")))},
                    {"ed", DateOrNull(rows.value(row, QStringLiteral("有效日期")))},
                    {"u", mainUnit},
                    {"q", quantity}});
}

bool Rewrite(db::Connection &main, const QString &goods, const QString &mainUnit,
             const db::RowSet &rows, const Group &group)
{
    const int first = group.rows.first();
    // A lone row already in the main unit with 比率 1 needs no write; any other lone row is
    // converted where it stands and keeps its ID, e.g. 2 箱 at 比率 12 becomes 24.
    if (group.rows.size() == 1) {
        if (rows.value(first, QStringLiteral("比率")).toDouble() == 1
            && rows.value(first, QStringLiteral("单位")).toString() == mainUnit)
            return true;
        return db::Run(main,
                       QStringLiteral("update 商品库 set 库存数量 = :q, 比率 = 1, 单位 = :u where "
                                      "ID = :id"),
                       {{"q", group.quantity},
                        {"u", mainUnit},
                        {"id", rows.value(first, QStringLiteral("ID"))}});
    }
    // Every row of the group is deleted before the insert, so the merged row cannot collide with
    // one of them; it takes the first row's attributes, which GroupKey made equal for all.
    for (int row : group.rows)
        if (!DeleteRow(main, rows, row))
            return false;
    return AppendMerged(main, goods, mainUnit, rows, first, group.quantity);
}

} // namespace

std::optional<db::RowSet> StockRowsOf(db::Connection &main, const QString &goods, bool skipNoise)
{
    // skipNoise keeps only rows whose stock is above 0.0009 or below -0.0009, so a stock of
    // exactly 0.0009 is left out.
    return db::QueryRows(main,
                         QStringLiteral("select * from 商品库 where 名称 = :g")
                             + (skipNoise ? QStringLiteral(" and (库存数量 > 0.0009 or 库存数量 "
                                                           "< -0.0009)")
                                          : QString())
                             + QStringLiteral(" order by ID"),
                         {{"g", goods}});
}

std::optional<db::RowSet> NonZeroStockRowsOf(db::Connection &main, const QString &goods)
{
    return db::QueryRows(
        main, QStringLiteral("select * from 商品库 where 名称 = :g and 库存数量 <> 0 order by ID"),
        {{"g", goods}});
}

QStringList StockWarehouses(db::Connection &main)
{
    return db::FirstColumnTexts(
        main, QStringLiteral("select 名称 from 常用对象 where 对象类型 = :t order by ID"),
        {{"t", keys::kWarehouseType}});
}

bool IsUnratedRow(const db::RowSet &rows, int row)
{
    // Exactly zero only; any other 比率, even a negative one, counts as rated.
    return rows.value(row, QStringLiteral("比率")).toDouble() == 0;
}

bool HasUnratedUnit(const db::RowSet &rows)
{
    for (int row = 0; row < rows.rows.size(); ++row)
        if (IsUnratedRow(rows, row))
            return true;
    return false;
}

bool NormalizeStockRows(db::Connection &main, const QString &goods, const QString &mainUnit,
                        const std::function<void()> &whileLocked)
{
    db::Transaction transaction(main);
    if (!transaction.isActive())
        return false;
    // "for update" locks the rows on PostgreSQL; SQLite's immediate transaction already
    // holds the whole file.
    const std::optional<db::RowSet> rows = db::QueryRows(
        main,
        QStringLiteral("select * from 商品库 where 名称 = :g and 比率 <> 0 order by ID for update"),
        {{"g", goods}});
    if (!rows)
        return false;
    // This is the point where the rows are read and locked but nothing is written yet; a failure
    // from here on returns before commit.
    if (whileLocked)
        whileLocked();
    QHash<QString, Group> groups;
    QStringList order;
    // Keys are also kept in order of their first row, so the rewrites follow ID order rather than
    // hash order; e.g. 2 箱 at 比率 12 and 5 件 at 比率 1 with equal attributes sum to 29.
    for (int row = 0; row < rows->rows.size(); ++row) {
        const QString key = GroupKey(*rows, row);
        if (!groups.contains(key))
            order.append(key);
        Group &group = groups[key];
        group.rows.append(row);
        group.quantity += rows->value(row, QStringLiteral("库存数量")).toDouble()
                          * rows->value(row, QStringLiteral("比率")).toDouble();
    }
    for (const QString &key : std::as_const(order))
        if (!Rewrite(main, goods, mainUnit, *rows, groups[key]))
            return false;
    return transaction.commit();
}

bool DeleteStockRow(Session &session, qint64 id, const QString &goods)
{
    // A declined question returns false without any message, the same result as a failure.
    if (!session.prompter->ask(msg::ConfirmDeleteStockRow(goods), msg::kHint))
        return false;
    if (db::Run(session.connections.MainConnection(),
                QStringLiteral("delete from 商品库 where ID = :id"), {{"id", id}}))
        return true;
    session.prompter->info(msg::kDataEmptyOrClosed, msg::kHint);
    return false;
}

bool WriteStockRowAttributes(Session &session, qint64 id, const StockRowAttributes &attributes)
{
    db::Connection &main = session.connections.MainConnection();
    // Cleared first so that the message below describes this update rather than an earlier
    // failure.
    main.clearFailure();
    if (db::Run(
            main,
            QStringLiteral("update 商品库 set 仓库 = :w, 规格 = :s, 批号 = :b, 尺码 = :z, 颜色 = "
                           ":c, 生产日期 = :pd, 有效日期 = :ed where ID = :id"),
            {{"w", TextOf(attributes.warehouse)},
             {"s", TextOf(attributes.specification)},
             {"b", TextOf(attributes.batch)},
             {"z", TextOf(attributes.size)},
             {"c", TextOf(attributes.colour)},
             {"pd", DateOrNull(attributes.productionDate)},
             {"ed", DateOrNull(attributes.expiryDate)},
             {"id", id}}))
        return true;
    session.prompter->info(db::messages::LastFailureMessage(main), msg::kHint);
    return false;
}

UnitRatioResult SetUnratedUnit(Session &session, const QString &goods, const GoodsUnit &unit)
{
    db::Connection &main = session.connections.MainConnection();
    const QString name = unit.name.trimmed();
    main.clearFailure();
    // The check and the writes share one transaction; the early UnitListed return leaves it
    // uncommitted with nothing written.
    db::Transaction transaction(main);
    db::SqlRun listed = db::RunSql(
        main, QStringLiteral("select 1 from 商品单位 where 商品名称 = :g and 单位名称 = :u"),
        {{"g", goods}, {"u", name}});
    // A failed check query is not taken as a listed unit; it falls through, and listed.ok() makes
    // done false.
    if (listed.ok() && listed.next()) {
        session.prompter->info(msg::kUnitAlreadyListed, msg::kSystemHint);
        return UnitRatioResult::UnitListed;
    }
    // The unit keeps the ratio as entered, while each stock row of the goods in that unit gets its
    // inverse from StockRowRatio, e.g. 0.0833333333 gives 12; a failing step skips the rest.
    const bool done =
        transaction.isActive() && listed.ok()
        && db::Run(main,
                   QStringLiteral("insert into 商品单位 (商品名称, 单位名称, 比率, 采购价, 销售价, "
                                  "批发价, 特价) values (:g, :u, :r, :p, :s, :w, :m)"),
                   {{"g", goods},
                    {"u", name},
                    {"r", unit.ratio},
                    {"p", unit.purchasePrice},
                    {"s", unit.retailPrice},
                    {"w", unit.wholesalePrice},
                    {"m", unit.memberPrice}})
        && db::Run(main,
                   QStringLiteral("update 商品库 set 比率 = :r where 名称 = :g and 单位 = :u"),
                   {{"r", StockRowRatio(unit.ratio)}, {"g", goods}, {"u", name}})
        && transaction.commit();
    if (done)
        return UnitRatioResult::Set;
    // Undoes a unit insert whose stock-row update failed.
    transaction.rollback();
    session.prompter->info(db::messages::LastFailureMessage(main), msg::kSystemHint);
    return UnitRatioResult::Failed;
}

db::RowSet SizePivot(const db::RowSet &stockRows)
{
    const QStringList keyColumns{QStringLiteral("仓库"), QStringLiteral("名称"),
                                 QStringLiteral("批号"), QStringLiteral("规格"),
                                 QStringLiteral("颜色"), QStringLiteral("单位")};
    QStringList sizes;
    QStringList keys;
    QHash<QString, QVariantList> keyValues;
    QHash<QString, QHash<QString, double>> quantities;
    for (int row = 0; row < stockRows.rows.size(); ++row) {
        // Rows without a size have no column to go into and are left out.
        const QString size = TextOf(stockRows.value(row, QStringLiteral("尺码")));
        if (size.isEmpty())
            continue;
        if (!sizes.contains(size))
            sizes.append(size);
        QVariantList values;
        for (const QString &column : keyColumns)
            values.append(TextOf(stockRows.value(row, column)));
        QStringList parts;
        for (const QVariant &value : std::as_const(values))
            parts.append(value.toString());
        const QString key = parts.join(QChar(0x1f));
        if (!keyValues.contains(key)) {
            keys.append(key);
            keyValues.insert(key, values);
        }
        // The quantities of rows that share the six key values and the size add up as stored,
        // without 比率.
        quantities[key][size] += stockRows.value(row, QStringLiteral("库存数量")).toDouble();
    }
    // The sort is stable, so rows of one warehouse keep their order of first appearance;
    // warehouses compare as plain strings.
    std::stable_sort(keys.begin(), keys.end(), [&](const QString &a, const QString &b) {
        return keyValues[a].first().toString() < keyValues[b].first().toString();
    });
    db::RowSet pivot;
    pivot.columns =
        QStringList{QStringLiteral("仓库"), QStringLiteral("名称"), QStringLiteral("批号"),
                    QStringLiteral("规格"), QStringLiteral("颜色"), QStringLiteral("总数"),
                    QStringLiteral("单位")}
        + sizes;
    for (const QString &key : std::as_const(keys)) {
        const QVariantList &v = keyValues[key];
        double total = 0;
        QVariantList cells;
        // A size that this key never had stays a null cell and adds nothing to 总数; e.g. S 4 and M
        // 2 give 总数 6 and null under any other size.
        for (const QString &size : std::as_const(sizes)) {
            const auto found = quantities[key].constFind(size);
            cells.append(found == quantities[key].cend() ? QVariant() : QVariant(*found));
            if (found != quantities[key].cend())
                total += *found;
        }
        // Key values are kept in keyColumns order, so 单位 (v[5]) is moved after the computed 总数 to
        // match the columns.
        pivot.rows.append(QVariantList{v[0], v[1], v[2], v[3], v[4], total, v[5]} + cells);
    }
    return pivot;
}

} // namespace fm::masterdata

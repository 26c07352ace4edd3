/*
 * Builds the goods lists by appending a where, order and limit tail to one statement, "select *,
 * <stock column> from 商品基本信息", and picks one of three stock subqueries for 库存 to suit each window.
 * The same rows then feed the totals line and the report data. DeleteGoods asks through the
 * session's prompter, shows a status text while it works, and removes the goods from four tables
 * inside one transaction on the main connection.
 */
#include "goodslist.h"

#include "core/common/numberformat.h"
#include "core/common/prompter.h"
#include "core/common/textutil.h"
#include "core/db/messages.h"
#include "core/db/runner.h"
#include "core/db/transaction.h"
#include "core/startup/session.h"
#include "messages.h"

#include <QDateTime>

namespace fm::masterdata {

namespace {

namespace msg = masterdata::messages;

// The derived column 库存 in its three forms: rows within 0.0009 of zero left out (the goods
// window's lists), every row (the list after creating a goods), rows of exactly zero left
// out (the goods query window). Rows of a unit without a known ratio (比率 0) never count.
const QString kStockBeyondNoise = QStringLiteral(
    "(select sum(库存数量 * 比率) from 商品库 where 商品库.名称 = 商品基本信息.名称 and 比率 <> 0 "
    "and (库存数量 > 0.0009 or 库存数量 < -0.0009)) as 库存");
const QString kStockAllRows =
    QStringLiteral("(select sum(库存数量 * 比率) from 商品库 where 商品库.名称 = 商品基本信息.名称 "
                   "and 比率 <> 0) as 库存");
const QString kStockNonZero =
    QStringLiteral("(select sum(库存数量 * 比率) from 商品库 where 商品库.名称 = 商品基本信息.名称 "
                   "and 比率 <> 0 and 库存数量 <> 0) as 库存");

// Wraps the text for a LIKE match: "ab" becomes "%ab%". Any % or _ the user types still acts as a
// wildcard.
QString Contains(const QString &text)
{
    return QStringLiteral("%") + text + QStringLiteral("%");
}

// `stock` and `rest` are pasted into the statement text and only `params` are bound, so `rest`
// must refer to values through placeholders. The stock fragment ends in "as 库存", which puts 库存
// after all of the table's own columns.
std::optional<db::RowSet> Goods(db::Connection &main, const QString &stock, const QString &rest,
                                const db::Params &params = {})
{
    return db::QueryRows(
        main, QStringLiteral("select *, ") + stock + QStringLiteral(" from 商品基本信息") + rest,
        params);
}

double Number(const db::RowSet &rows, int row, const char *column)
{
    return rows.value(row, QString::fromUtf8(column)).toDouble();
}

// The && chain stops at the first failing delete and leaves the later tables untouched. The
// caller's transaction undoes the earlier ones. 商品单位 is matched on 商品名称, the other three tables on
// 名称.
bool DeleteGoodsRows(db::Connection &main, const QString &name)
{
    const db::Params params{{"n", name}};
    return db::Run(main, QStringLiteral("delete from 商品基本信息 where 名称 = :n"), params)
           && db::Run(main, QStringLiteral("delete from 库存 where 名称 = :n"), params)
           && db::Run(main, QStringLiteral("delete from 商品库 where 名称 = :n"), params)
           && db::Run(main, QStringLiteral("delete from 商品单位 where 商品名称 = :n"), params);
}

} // namespace

// One bound value :t serves all four LIKE tests. The limit is formatted into the text, and a limit
// of 0 or less adds no limit clause at all.
std::optional<db::RowSet> SearchGoods(db::Connection &main, const QString &text, int limit)
{
    QString rest;
    db::Params params;
    if (!text.isEmpty()) {
        rest = QStringLiteral(" where 名称 like :t or 简码 like :t or 条形码 like :t or 编码 "
                              "like :t");
        params.insert(QStringLiteral("t"), Contains(text));
    }
    rest += QStringLiteral(" order by 名称");
    if (limit > 0)
        rest += QStringLiteral(" limit %1").arg(limit);
    return Goods(main, kStockBeyondNoise, rest, params);
}

// For example, {3, 7} gives " where 类别 in (:c0, :c1) order by 名称" with c0 = 3 and c1 = 7. An empty
// list returns an empty RowSet without running a statement.
std::optional<db::RowSet> GoodsOfCategories(db::Connection &main, const QList<int> &values)
{
    // The numbers come from the category list, never from typed text; each is still bound.
    QStringList placeholders;
    db::Params params;
    for (int i = 0; i < values.size(); ++i) {
        placeholders.append(QStringLiteral(":c%1").arg(i));
        params.insert(QStringLiteral("c%1").arg(i), values[i]);
    }
    if (placeholders.isEmpty())
        return db::RowSet{};
    return Goods(main, kStockBeyondNoise,
                 QStringLiteral(" where 类别 in (") + placeholders.join(QStringLiteral(", "))
                     + QStringLiteral(") order by 名称"),
                 params);
}

// The newest `count` rows are taken in descending order, with ID breaking ties of equal 创建时间, and
// then reversed. With IDs 5, 6 and 7 created in that order and count 2, the query yields 7, 6 and
// the caller gets 6, 7. Rows named a single blank are left out.
std::optional<db::RowSet> RecentGoods(db::Connection &main, int count)
{
    std::optional<db::RowSet> rows = Goods(
        main, kStockAllRows,
        QStringLiteral(" where 名称 <> ' ' order by 创建时间 desc, ID desc limit %1").arg(count));
    if (rows)
        std::reverse(rows->rows.begin(), rows->rows.end());
    return rows;
}

std::optional<db::RowSet> QueryWindowGoods(db::Connection &main, const QString &text)
{
    QString rest;
    db::Params params;
    if (!text.isEmpty()) {
        rest = QStringLiteral(" where 名称 like :t or 简码 like :t or 编码 like :t");
        params.insert(QStringLiteral("t"), Contains(text));
    }
    return Goods(main, kStockNonZero, rest + QStringLiteral(" order by 名称"), params);
}

// coalesce turns a NULL 类型 into '', so an empty `typeName` finds goods whose category is NULL as
// well as those whose category is empty. A null QString is first turned into an empty text so that
// it compares against ''.
std::optional<db::RowSet> GoodsOfType(db::Connection &main, const QString &typeName)
{
    return Goods(main, kStockNonZero,
                 QStringLiteral(" where coalesce(类型, '') = :t order by 名称"),
                 {{"t", typeName.isNull() ? QStringLiteral("") : typeName}});
}

QStringList GoodsTypes(db::Connection &main)
{
    // A NULL 类型 fails the <> '' test just as an empty one does, so neither reaches the tree.
    return db::FirstColumnTexts(main,
                                QStringLiteral("select distinct 类型 from 商品基本信息 where 类型 "
                                               "<> '' order by 类型"));
}

double StockFigure(db::Connection &main, const QString &name)
{
    // Uses the same beyond-noise form as SearchGoods, so the figure matches the management list. A
    // failed query, an unknown name and a goods whose sum is NULL all give 0.
    const std::optional<db::RowSet> rows =
        Goods(main, kStockBeyondNoise, QStringLiteral(" where 名称 = :n"), {{"n", name}});
    return rows && !rows->rows.isEmpty() ? Number(*rows, 0, "库存") : 0;
}

GoodsTotals SumGoods(const db::RowSet &goods)
{
    GoodsTotals totals;
    // Each row adds its stock times its price. For example, 库存 10, 采购价 2.5 and 成本 2 add 10, 25 and
    // 20 to the three sums.
    for (int row = 0; row < goods.rows.size(); ++row) {
        const double stock = Number(goods, row, "库存");
        totals.stock += stock;
        totals.purchaseValue += stock * Number(goods, row, "采购价");
        totals.costValue += stock * Number(goods, row, "成本");
    }
    return totals;
}

QString GoodsTotalsText(const GoodsTotals &totals, const QString &quantityFormat)
{
    return msg::GoodsTotals(QuantityText(totals.stock, quantityFormat),
                            QuantityText(totals.purchaseValue, quantityFormat),
                            QuantityText(totals.costValue, quantityFormat));
}

bool DeleteGoods(Session &session, const QString &name)
{
    Prompter &prompter = *session.prompter;
    // When the user declines, the function returns false with no status text and no message.
    if (!prompter.ask(msg::ConfirmDeleteGoods(name), msg::kHint))
        return false;
    prompter.status(msg::kDeletingData);
    db::Connection &main = session.connections.MainConnection();
    main.clearFailure();
    db::Transaction transaction(main);
    // The result is true only when the transaction started, all four deletes succeeded and the
    // commit succeeded. Any other outcome rolls back.
    const bool deleted =
        transaction.isActive() && DeleteGoodsRows(main, name) && transaction.commit();
    if (!deleted)
        transaction.rollback();
    // The status text is cleared before the failure message, so the box never appears under a
    // "deleting" status.
    prompter.status(QString());
    if (!deleted)
        prompter.info(msg::kDataEmptyOrClosed, msg::kHint);
    return deleted;
}

bool DeleteZeroStockRows(db::Connection &main)
{
    // Applies to the stock rows of every goods. Only rows strictly inside the band are deleted, so
    // rows of exactly ±0.0009 stay here, even though the beyond-noise sum also leaves them out.
    return db::Run(
        main, QStringLiteral("delete from 商品库 where 库存数量 < 0.0009 and 库存数量 > -0.0009"));
}

printing::ReportData GoodsReportData(const Session &session, const db::RowSet &rows,
                                     const QString &title)
{
    printing::ReportData data;
    data.printTime = session.ServerNow();
    data.d1.columns = rows.columns;
    // Each value becomes text by its type: doubles take the session's quantity format, date-times
    // go through DateText, and anything else goes through toString. Cells keep their column order,
    // so they line up with `columns`.
    for (const QVariantList &values : rows.rows) {
        QStringList texts;
        for (const QVariant &value : values) {
            if (value.typeId() == QMetaType::Double)
                texts.append(QuantityText(value.toDouble(), session.settings.quantityFormat));
            else if (value.typeId() == QMetaType::QDateTime)
                texts.append(DateText(value.toDateTime()));
            else
                texts.append(value.toString());
        }
        data.d1.rows.append(texts);
    }
    // 制单日期 and 开单日期 both take the server's date, not the local clock.
    const QString today = DateText(session.ServerNow());
    QHash<QString, QString> &v = data.variables;
    v.insert(QStringLiteral("单据标题"), title);
    v.insert(QStringLiteral("制单日期"), today);
    v.insert(QStringLiteral("开单日期"), today);
    v.insert(QStringLiteral("制单人"), msg::kOperatorPrefix + session.user.fullName);
    v.insert(QStringLiteral("企业名称"), session.company.companyName);
    v.insert(QStringLiteral("企业电话"), session.company.phone);
    v.insert(QStringLiteral("企业地址"), session.company.address);
    v.insert(QStringLiteral("单据说明"), session.company.receiptFooter);
    return data;
}

} // namespace fm::masterdata

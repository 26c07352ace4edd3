/*
 * Reads the sales or purchase detail lines from 出入库表 together with their amount and footer, then
 * narrows and totals rows already held in memory. QueryDetails builds the table and its first
 * footer with an empty filter; DetailFooter takes a filter so it can be run again over the rows
 * FilterDetailRows keeps. DeleteOrphanLines removes lines without a header, in batches inside one
 * transaction, so a failed batch undoes every earlier one. ExportTotalsRow totals the quantity and
 * amount columns of an export by their titles.
 */
#include "details.h"

#include "core/access/permissions.h"
#include "core/common/numberformat.h"
#include "core/db/transaction.h"
#include "core/startup/session.h"
#include "keys.h"
#include "messages.h"
#include "statementparts.h"

namespace fm::statistics {

namespace {

// Shared by both detail modes; the query appends 金额 after these columns.
const QString kLineColumns = QStringLiteral(
    "ID, 单据编号, 单据类型, 单据日期, 对象, 名称, 编码, 数量, 单位, 比率, 销售价, 采购价, 成本, "
    "原价, 折扣率, 规格, 批号, 尺码, 颜色, 生产日期, 有效日期, 已出数量, 业务员, 操作员, 备注");
// Numbers bound per delete statement: far below either engine's limit of placeholders.
constexpr qsizetype kNumbersPerStatement = 500;

// A null value becomes an empty string. That passes only an empty text, which narrows() already
// rules out.
bool Contains(const QVariant &value, const QString &text)
{
    return value.toString().contains(text, Qt::CaseInsensitive);
}

// The 单据类型 values the type box's choice lets through.
QStringList TypesOf(const QString &choice)
{
    // The sales choice also admits till sales, so "销售单" yields {销售单, 前台销售单}. Any other choice
    // matches only itself.
    if (choice == keys::kSale)
        return {keys::kSale, keys::kTillSale};
    return {choice};
}

} // namespace

StatsTable QueryDetails(Session &session, StatsMode mode, const StatsFilter &filter,
                        const Progress &progress)
{
    // Summary modes get an empty table here.
    if (mode != StatsMode::SalesDetail && mode != StatsMode::PurchaseDetail)
        return {};
    const bool sales = mode == StatsMode::SalesDetail;
    // An empty box or kAllSalesmen means no salesman filter; the purchase detail never filters by
    // salesman.
    const bool bySalesman =
        sales && !filter.salesman.isEmpty() && filter.salesman != keys::kAllSalesmen;
    // Both texts are always bound with % on each side, so an empty text still excludes rows whose
    // 对象 or 名称 is null.
    db::Params params{{QStringLiteral("counterpart"), u'%' + filter.counterpart + u'%'},
                      {QStringLiteral("goods"), u'%' + filter.goods + u'%'}};
    const QStringList types = sales ? QStringList{keys::kSale, keys::kTillSale, keys::kSaleReturn}
                                    : QStringList{keys::kPurchase, keys::kPurchaseReturn};
    QString where = QStringLiteral(" where 单据类型 in ")
                    + InList(QStringLiteral("type"), types, params)
                    + QStringLiteral(" and 对象 like :counterpart and 名称 like :goods")
                    + PeriodCondition(QStringLiteral("单据日期"), filter.from, filter.to, params);
    // Lines of quantity 0 are dropped only when no salesman is chosen.
    if (bySalesman) {
        where += QStringLiteral(" and 业务员 = :salesman");
        params.insert(QStringLiteral("salesman"), filter.salesman);
    } else {
        where += QStringLiteral(" and 数量 <> 0");
    }
    // Only the sales detail applies the operator's customer areas. The condition comes from the
    // member connection, and its bindings are merged into params.
    if (sales) {
        const SqlCondition area =
            CustomerAreaFilter(session.connections.MemberConnection(), session.user);
        where += area.text;
        params.insert(area.params);
    }
    // 金额 is computed per line in SQL. For example, 数量 3 at 销售价 12.5 gives 37.5.
    const QString amount = sales ? QStringLiteral("销售价") : QStringLiteral("采购价");
    StatsTable table =
        ReadTable(session,
                  QStringLiteral("select ") + kLineColumns
                      + QStringLiteral(", %1 * 数量 as 金额 from 出入库表").arg(amount) + where
                      + QStringLiteral(" order by ID"),
                  params, progress);
    // The footer is built only when the read finished, over every row read.
    if (table.done())
        table.footer = DetailFooter(mode, table.rows, {}, session.settings.quantityFormat);
    return table;
}

bool DetailRowFilter::narrows() const
{
    return kind != Kind::None && !text.isEmpty()
           && !(kind == Kind::DocumentType && text == keys::kAllDocuments);
}

db::RowSet FilterDetailRows(const db::RowSet &rows, const DetailRowFilter &filter)
{
    // Without a narrowing filter the input is returned unchanged; otherwise a new RowSet keeps the
    // same columns.
    if (!filter.narrows())
        return rows;
    db::RowSet shown;
    shown.columns = rows.columns;
    using Kind = DetailRowFilter::Kind;
    const QStringList types = TypesOf(filter.text);
    const int type = rows.columnIndex(QStringLiteral("单据类型"));
    const int remark = rows.columnIndex(QStringLiteral("备注"));
    const int operatorName = rows.columnIndex(QStringLiteral("操作员"));
    for (const QVariantList &row : rows.rows) {
        // DocumentType needs an exact type match, while Remark and Operator use the
        // case-insensitive contains test.
        const bool passes =
            filter.kind == Kind::DocumentType ? types.contains(row.value(type).toString())
            : filter.kind == Kind::Remark     ? Contains(row.value(remark), filter.text)
                                              : Contains(row.value(operatorName), filter.text);
        if (passes)
            shown.rows.append(row);
    }
    return shown;
}

QString DetailFooter(StatsMode mode, const db::RowSet &shown, const DetailRowFilter &filter,
                     const QString &quantityFormat)
{
    const bool sales = mode == StatsMode::SalesDetail;
    const int quantityColumn = shown.columnIndex(QStringLiteral("数量"));
    const int priceColumn =
        shown.columnIndex(sales ? QStringLiteral("销售价") : QStringLiteral("采购价"));
    double quantity = 0;
    double amount = 0;
    for (const QVariantList &row : shown.rows) {
        quantity += row.value(quantityColumn).toDouble();
        // The amount is recomputed from 数量 and the mode's price rather than read from 金额. For
        // example, rows (2, 10.0) and (−1, 10.0) give quantity 1 and amount 10.
        amount += row.value(quantityColumn).toDouble() * row.value(priceColumn).toDouble();
    }
    const QString amountText = QuantityText(amount, quantityFormat);
    const QString quantityText = QuantityText(quantity, quantityFormat);
    using Kind = DetailRowFilter::Kind;
    // Only a Remark or Operator filter on the sales detail drops the quantity; a type filter keeps
    // the full footer.
    if (sales && filter.narrows() && filter.kind != Kind::DocumentType)
        return messages::FilteredDetailFooter(amountText);
    return sales ? messages::SalesDetailFooter(amountText, quantityText)
                 : messages::PurchaseDetailFooter(amountText, quantityText);
}

bool DeleteOrphanLines(Session &session, const QStringList &numbers, int *deleted)
{
    if (deleted)
        *deleted = 0;
    // Duplicates and empty numbers are removed first. An empty or all-blank list runs no delete
    // and only commits the empty transaction.
    QStringList distinct = numbers;
    distinct.removeDuplicates();
    distinct.removeAll(QString());
    db::Connection &main = session.connections.MainConnection();
    db::Transaction transaction(main);
    // If the transaction did not start, the loop is skipped and the failure path follows.
    bool ok = transaction.isActive();
    int count = 0;
    // Each batch binds at most 500 numbers, so 1201 numbers run three deletes of 500, 500 and 201.
    for (qsizetype first = 0; ok && first < distinct.size(); first += kNumbersPerStatement) {
        db::Params params;
        const QString list =
            InList(QStringLiteral("n"), distinct.mid(first, kNumbersPerStatement), params);
        // The not-exists guard limits the delete to lines whose number has no header in 出入库集, so a
        // number of a live document removes nothing.
        const db::SqlRun run = db::RunSql(
            main,
            QStringLiteral("delete from 出入库表 where 单据编号 in ") + list
                + QStringLiteral(" and not exists (select 1 from 出入库集 where 出入库集.单据号 = "
                                 "出入库表.单据编号)"),
            params);
        ok = run.ok();
        count += ok ? run.rowsAffected() : 0;
    }
    // *deleted receives the count only after the commit; on failure it stays 0.
    if (ok && transaction.commit()) {
        if (deleted)
            *deleted = count;
        return true;
    }
    // A failed batch or a failed commit rolls back every batch.
    transaction.rollback();
    TellFailure(session, messages::kDeleteFailed);
    return false;
}

QVariantList ExportTotalsRow(const QStringList &titles, const QList<QVariantList> &rows)
{
    const QString quantity = QStringLiteral("数量");
    const QString amount = QStringLiteral("金额");
    const QString number = QStringLiteral("单据编号");
    // When none of the three titles is present, the export gets no totals row.
    if (!titles.contains(quantity) && !titles.contains(amount) && !titles.contains(number))
        return {};
    QVariantList totals;
    for (qsizetype column = 0; column < titles.size(); ++column) {
        const QString &title = titles[column];
        if (title == number) {
            totals.append(messages::kTotalsLabel);
        } else if (title == quantity || title == amount) {
            double sum = 0;
            for (const QVariantList &row : rows)
                sum += row.value(column).toDouble();
            totals.append(sum);
        } else {
            // Null cells keep the row exactly as wide as the titles.
            totals.append(QVariant());
        }
    }
    return totals;
}

} // namespace fm::statistics

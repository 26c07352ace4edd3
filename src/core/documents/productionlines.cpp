/*
 * Describes and runs the line-detail query of the six production document types.
 * FindProductionLinesKind looks a type up in a fixed table that gives each type its caption and
 * its titles for person, date, warehouse and department. ProductionLinesColumns turns that entry
 * into the grid layout. QueryProductionLines reads the matching lines together with their headers'
 * fields.
 */
#include "productionlines.h"

#include "core/common/prompter.h"
#include "core/db/runner.h"
#include "core/startup/session.h"
#include "messages.h"

namespace fm {

namespace {

// The brace list takes the field first and the title second, the reverse of this helper's
// parameters.
GridColumn Column(const QString &title, const QString &field, int width)
{
    return {field, title, true, width};
}

} // namespace

const ProductionLinesKind *FindProductionLinesKind(const QString &recordType)
{
    // Function-local static, so it is built once, and the pointers FindProductionLinesKind returns
    // stay valid for the program's life.
    static const QList<ProductionLinesKind> kinds{
        {QStringLiteral("生产退料单"), QStringLiteral("退料明细查询"), QStringLiteral("退料人"),
         QStringLiteral("退料日期"), QStringLiteral("入料仓库"), QStringLiteral("退料部门")},
        {QStringLiteral("生产领料单"), QStringLiteral("领料明细查询"), QStringLiteral("领料人"),
         QStringLiteral("出料日期"), QStringLiteral("出料仓库"), QStringLiteral("领料部门")},
        {QStringLiteral("半成品入库单"), QStringLiteral("半成品入库明细查询"),
         QStringLiteral("交料人"), QStringLiteral("交料日期"), QStringLiteral("存入仓库"),
         QStringLiteral("交料部门")},
        {QStringLiteral("半成品出库单"), QStringLiteral("半成品出库明细查询"),
         QStringLiteral("领料人"), QStringLiteral("交料日期"), QStringLiteral("出货仓库"),
         QStringLiteral("领料部门")},
        {QStringLiteral("成品入库单"), QStringLiteral("成品入库明细查询"), QStringLiteral("交料人"),
         QStringLiteral("交料日期"), QStringLiteral("存入仓库"), QStringLiteral("交料部门")},
        {QStringLiteral("成品出库单"), QStringLiteral("成品出库明细查询"), QStringLiteral("领料人"),
         QStringLiteral("交料日期"), QStringLiteral("出货仓库"), QStringLiteral("领料部门")},
    };
    // Exact match on the record type; any other text yields null.
    for (const ProductionLinesKind &kind : kinds) {
        if (kind.recordType == recordType)
            return &kind;
    }
    return nullptr;
}

QList<GridColumn> ProductionLinesColumns(const ProductionLinesKind &kind)
{
    // For columns whose title and field are the same text.
    const auto same = [](const char *title, int width) {
        return Column(QString::fromUtf8(title), QString::fromUtf8(title), width);
    };
    // The row-number column uses its own brace list so it can set the fifth member true, which
    // Column cannot. 经手人 and 部门 are the aliases the query gives the header's 业务员 and 对象, and 单价
    // shows the line's 销售价.
    return {{QStringLiteral("序号"), QStringLiteral("序号"), true, 35, true},
            Column(QStringLiteral("单据编号"), QStringLiteral("单据号"), 100),
            Column(kind.dateTitle, QStringLiteral("单据日期"), 80),
            Column(kind.warehouseTitle, QStringLiteral("仓库"), 80),
            Column(kind.personLabel, QStringLiteral("经手人"), 70),
            Column(kind.departmentTitle, QStringLiteral("部门"), 80),
            Column(QStringLiteral("品名"), QStringLiteral("名称"), 105),
            same("数量", 50),
            same("单位", 35),
            Column(QStringLiteral("单价"), QStringLiteral("销售价"), 50),
            same("规格", 75),
            same("批号", 75),
            same("尺码", 75),
            same("颜色", 75),
            same("生产日期", 80),
            same("有效日期", 80),
            same("备注", 75),
            same("操作员", 75)};
}

std::optional<db::RowSet> QueryProductionLines(Session &session, const ProductionLinesKind &kind,
                                               const ProductionLinesFilter &filter)
{
    QString sql = QStringLiteral(
        "select 出入库表.*, 出入库集.单据号 as 单据号, 出入库集.业务员 as 经手人, 出入库集.对象 as "
        "部门 from 出入库集 left join 出入库表 on 出入库集.单据号 = 出入库表.单据编号 where "
        "出入库集.单据类型 = :type and 出入库集.单据日期 >= :from and 出入库集.单据日期 < :to");
    // The period is half-open, from midnight of from to midnight after to, so a filter with from
    // equal to to covers that whole day.
    db::Params params{{"type", kind.recordType},
                      {"from", QDateTime(filter.from, QTime(0, 0))},
                      {"to", QDateTime(filter.to.addDays(1), QTime(0, 0))}};
    // Empty text and the 全部仓库 entry both leave the warehouse unfiltered.
    if (!filter.warehouse.isEmpty() && filter.warehouse != kEveryWarehouse) {
        sql += QStringLiteral(" and 出入库表.仓库 = :warehouse");
        params.insert(QStringLiteral("warehouse"), filter.warehouse);
    }
    if (!filter.goodsText.isEmpty()) {
        sql += QStringLiteral(" and 出入库表.名称 like :goods");
        // Substring match: the text is wrapped in % wildcards.
        params.insert(QStringLiteral("goods"), u'%' + filter.goodsText + u'%');
    }
    if (!filter.personText.isEmpty()) {
        sql += QStringLiteral(" and 出入库集.业务员 like :person");
        params.insert(QStringLiteral("person"), u'%' + filter.personText + u'%');
    }
    session.prompter->status(documents::messages::kReceivingData);
    std::optional<db::RowSet> rows = db::QueryRows(
        session.connections.MainConnection(),
        sql + QStringLiteral(" order by 出入库集.单据日期, 出入库集.单据号, 出入库表.ID"), params);
    // The status text is cleared whether or not the read succeeded, and a failed read is reported
    // here, so callers only test the optional.
    session.prompter->status(QString());
    if (!rows)
        session.prompter->info(documents::messages::kDataEmptyOrClosed, documents::messages::kHint);
    return rows;
}

} // namespace fm

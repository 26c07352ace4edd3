#pragma once

#include "modes.h"
#include "statsrun.h"

#include <QVariantList>

namespace fm {
struct Session;
}

namespace fm::statistics {

// "销售明细查询" and "采购明细查询": the posted lines of the period whose 对象 and 名称 contain
// the texts given, oldest first, with their 金额 (数量 × 销售价, for purchases 数量 × 采购价).
// The lines of quantity 0 are left out unless a salesman is chosen; the salesman is the
// one each line carries (posting copies the document's). The sales detail shows only the customers
// the operator's areas allow. The columns: ID, 单据编号, 单据类型, 单据日期, 对象, 名称, 编码,
// 数量, 单位, 比率, 销售价, 采购价, 成本, 原价, 折扣率, 规格, 批号, 尺码, 颜色, 生产日期, 有效日期,
// 已出数量, 业务员, 操作员, 备注, 金额. The footer is DetailFooter's over every row.
StatsTable QueryDetails(Session &session, StatsMode mode, const StatsFilter &filter,
                        const Progress &progress = {});

// What narrows the rows already read, one filter at a time: the document-type box, or the
// sales detail's "高级过滤" on 备注 or 操作员 (contains, ignoring case). An empty text, or the
// type "全部单据", narrows nothing.
struct DetailRowFilter
{
    enum class Kind { None, DocumentType, Remark, Operator };
    Kind kind = Kind::None;
    QString text;

    bool narrows() const;
};

// The rows that pass; the type "销售单" passes front-counter sales as well.
db::RowSet FilterDetailRows(const db::RowSet &rows, const DetailRowFilter &filter);

// The line under a detail list, over the rows shown: "总成交额: ...元    总成交数：..." (the
// purchase detail's with three blanks), or only "总成交额: ...元" while the advanced filter
// narrows the sales detail. Quantities and amounts as the decimal format shows them.
QString DetailFooter(StatsMode mode, const db::RowSet &shown, const DetailRowFilter &filter,
                     const QString &quantityFormat);

// "删除无效单据": deletes, in one transaction, every line of the document numbers given whose
// number has no document header. `deleted` receives the number of lines removed. False when
// the change failed (told; nothing is deleted then).
bool DeleteOrphanLines(Session &session, const QStringList &numbers, int *deleted = nullptr);

// The closing row of a spreadsheet export: the sum of every column titled "数量" or "金额"
// and "合计：" under "单据编号", empty cells elsewhere. Empty when the titles hold none of
// the three.
QVariantList ExportTotalsRow(const QStringList &titles, const QList<QVariantList> &rows);

} // namespace fm::statistics

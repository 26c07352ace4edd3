#pragma once

#include "core/db/rowset.h"
#include "core/layout/gridlayout.h"
#include "core/printing/reportdata.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace fm {

struct Session;

// One configuration of the document record query: which posted documents it lists and how.
struct RecordQueryKind
{
    QString recordType; // 单据类型 listed; also the key of the grid layouts ("_汇总", "_明细")
    QString permission; // the opener's right; empty: none
    QString caption;
    QString title;
    QString printTitle;       // report template print/<printTitle>.prt
    QString counterpartLabel; // "顾客", "供应商", "部门"; empty: no counterparty filter
    QString secondLabel = QStringLiteral("业务员");
    enum class Filters { All, NumberAndDates, NumberDatesCounterpart } filters = Filters::All;
    bool repayment = false;   // "单据还款" offered
    bool goodsWindow = false; // the goods query's 销售查询: its own line columns
};

// The configuration opened by the main window for a record type, or by the goods query
// window (goodsWindow); null for a type without a record query.
const RecordQueryKind *FindRecordQueryKind(const QString &recordType, bool goodsWindow = false);

// Grid designs (the stored layouts of "<type>_汇总" and "<type>_明细" go over them). The line
// design ends with "备注"; the garment edition's has one column per size added by the rows
// of SizeTable.
QList<GridColumn> RecordHeaderColumns(const RecordQueryKind &kind);
QList<GridColumn> RecordLineColumns(const RecordQueryKind &kind, bool garment);

// The query's filters. A number searches every period and ignores the other boxes (the
// operator restriction and the customer area condition still hold). Days count in full.
struct RecordFilter
{
    QDate from;
    QDate to;
    QString number;      // 单据号 contains
    QString counterpart; // 对象 contains
    QString salesman;    // 业务员 contains
    QString operatorName;
    QString method;
    QString warehouse;
    bool unpaidOnly = false; // "欠款": an unpaid rest above 0.0001
};

struct RecordList
{
    // Every column of 出入库集 plus 折后金额 and 欠款金额, by 单据日期 and 操作时间.
    db::RowSet rows;
    double total = 0; // sum of 折后金额
    double paid = 0;  // sum of 已结金额
    double rest = 0;  // sum of 欠款金额
    // The line under the list for the types that have one ("统计时段从 ... 应收总额：..."),
    // else empty.
    QString sumLine;
};

// The headers the filter selects of the kind's type, for the operator: without the right
// "显示其他操作员单据" only his own, in the rows and the sums; for customers only those the
// operator's areas allow. Nullopt on a failed read (told).
std::optional<RecordList> QueryRecords(Session &session, const RecordQueryKind &kind,
                                       const RecordFilter &filter);

struct RecordLines
{
    db::RowSet rows; // every column of 出入库表 plus 单价 and 金额, quantity not 0, by ID
    QString caption; // "单据号为 N 的商品明细：" with the sale, cost and profit of a 销售单
    QString customerLine; // with 销售单单据显示客户信息: the customer's name, contact, ...
};
std::optional<RecordLines> LoadRecordLines(Session &session, const RecordQueryKind &kind,
                                           const QString &number, const QString &counterpart);

// The garment edition's lines of a document: one row per goods, colour, price and remark,
// with 总数 and one column per size ("尺码|" + size, in the order first met) holding its
// quantity (null where none).
db::RowSet SizeTable(Session &session, const QString &number);

// The report of a posted document for reprinting: its lines as "d1" and every print
// variable (company, counterparty, amounts in figures and capitals, free attributes,
// points). Nullopt when the document is gone.
std::optional<printing::ReportData>
PostedDocumentReport(Session &session, const RecordQueryKind &kind, const QString &number);

// "删除历史单据": after the right "允许删除历史单据", deletes the lines and headers of the
// type dated before `before`, in one transaction; stock and accounts stay. False when
// refused or failed (told).
bool DeleteHistory(Session &session, const QString &recordType, const QDate &before);

// The cost repair: after the right "显示成本价" and the operator's confirmation, sets the
// 成本 of every outbound line to the purchase price of its goods and unit (0 when none), in
// one transaction. False when refused, not confirmed or failed (told).
bool RepairLineCosts(Session &session);

} // namespace fm

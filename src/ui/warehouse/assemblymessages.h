/*
 * Holds the fixed texts of the disassembly window, its record query and its template chooser as
 * inline constants. Alongside them are the tables that define the columns of the line grids and of
 * the goods search list. The grid builds its default layout from kLineColumns, taking the caption
 * for its side, and kOutgoingLayout and kIncomingLayout are the keys under which each grid's
 * column settings are stored.
 */
#pragma once

#include <QString>

// The texts of the disassembly window, its record query and its template chooser.
namespace fm::ui::assemblytext {

inline const QString kCaption = QStringLiteral("商品拆装");
inline const QString kPurpose =
    QStringLiteral("用途：将单个商品拆分成多个商品,或将多个商品组装成单个商品。");
// AssemblyGrid::layoutKey picks one of these two keys by side.
inline const QString kOutgoingLayout = QStringLiteral("拆装出库单");
inline const QString kIncomingLayout = QStringLiteral("拆装入库单");
// Field name of the computed row-number column, also used as its caption in every table here.
inline const QString kRowNumber = QStringLiteral("序号");

// The grids' design: field, caption in the outgoing grid, caption in the incoming grid and
// width in pixels (-1: hidden).
struct LineColumn
{
    // Must be a field the lines model knows; any other field shows blank and can never be edited.
    QString field;
    QString outgoingTitle;
    QString incomingTitle;
    // A positive width is the column's starting width; -1 gives a column that starts hidden.
    int width;
};
// The order here is the grids' default column order; only the captions of 名称, 数量 and 仓库 differ
// between the two sides.
inline const LineColumn kLineColumns[] = {
    {kRowNumber, kRowNumber, kRowNumber, 35},
    {QStringLiteral("编码"), QStringLiteral("编码"), QStringLiteral("编码"), -1},
    {QStringLiteral("编码2"), QStringLiteral("其他编码"), QStringLiteral("其他编码"), -1},
    {QStringLiteral("名称"), QStringLiteral("出库商品名称"), QStringLiteral("入库商品名称"), 200},
    {QStringLiteral("规格"), QStringLiteral("规格"), QStringLiteral("规格"), 80},
    {QStringLiteral("单价"), QStringLiteral("单价"), QStringLiteral("单价"), 50},
    {QStringLiteral("数量"), QStringLiteral("出库数量"), QStringLiteral("入库数量"), 60},
    {QStringLiteral("单位"), QStringLiteral("单位"), QStringLiteral("单位"), 50},
    {QStringLiteral("金额"), QStringLiteral("金额"), QStringLiteral("金额"), 60},
    {QStringLiteral("批号"), QStringLiteral("批号"), QStringLiteral("批号"), 80},
    {QStringLiteral("尺码"), QStringLiteral("尺码"), QStringLiteral("尺码"), 50},
    {QStringLiteral("颜色"), QStringLiteral("颜色"), QStringLiteral("颜色"), 50},
    {QStringLiteral("生产日期"), QStringLiteral("生产日期"), QStringLiteral("生产日期"), 90},
    {QStringLiteral("有效日期"), QStringLiteral("有效日期"), QStringLiteral("有效日期"), 90},
    {QStringLiteral("仓库"), QStringLiteral("出库仓库"), QStringLiteral("入库仓库"), 90},
    {QStringLiteral("备注"), QStringLiteral("备注"), QStringLiteral("备注"), 60},
};

// The goods search list: caption, field shown and width in pixels.
struct SearchColumn
{
    QString title;
    // The search result column that is shown, e.g. 采购价 under the caption 单价, the same column
    // fillFromGoods copies into the price.
    QString field;
    int width;
};
// Several captions differ from their fields: 规格 reads 库存规格 and 生产日期 reads 库存日期.
inline const SearchColumn kSearchColumns[] = {
    {kRowNumber, kRowNumber, 35},
    {QStringLiteral("编码"), QStringLiteral("编码"), 110},
    {QStringLiteral("商品名称"), QStringLiteral("名称"), 200},
    {QStringLiteral("规格"), QStringLiteral("库存规格"), 70},
    {QStringLiteral("批号"), QStringLiteral("批号"), 70},
    {QStringLiteral("尺码"), QStringLiteral("尺码"), 40},
    {QStringLiteral("颜色"), QStringLiteral("颜色"), 40},
    {QStringLiteral("生产日期"), QStringLiteral("库存日期"), 80},
    {QStringLiteral("有效日期"), QStringLiteral("有效日期"), 80},
    {QStringLiteral("单价"), QStringLiteral("采购价"), 70},
    {QStringLiteral("库存"), QStringLiteral("库存"), 65},
    {QStringLiteral("单位"), QStringLiteral("单位"), 35},
    {QStringLiteral("仓库"), QStringLiteral("仓库"), 70},
};
// kYes and kNo are the texts shown for the 参与折扣 and 参与积分 flags, and Flag reads them back.
inline const QString kYes = QStringLiteral("是");
inline const QString kNo = QStringLiteral("否");

inline const QString kSmartSearch = QStringLiteral("商品智能搜索");
inline const QString kQuery = QStringLiteral("查询");
inline const QString kTake = QStringLiteral("录入");
inline const QString kFindGoods = QStringLiteral("查找商品");
inline const QString kDelete = QStringLiteral("删除");
inline const QString kConfirm = QStringLiteral("确认拆装");
inline const QString kSaveTemplate = QStringLiteral("存为模板");
// The trailing spaces are part of the prompt text.
inline const QString kTemplateNamePrompt = QStringLiteral("请为该模板设置一个名称，方便区分。   ");
inline const QString kUseTemplate = QStringLiteral("调用模板");
inline const QString kLoadDocument = QStringLiteral("调用单据");
// Our own text: "调用单据" with a number no line carries.
inline const QString kNoSuchDocument = QStringLiteral("没有找到该单号的拆装单！");

// Our own texts: the header's labels, the close button and the totals under each grid.
inline const QString kNumberLabel = QStringLiteral("单据号：");
inline const QString kDateLabel = QStringLiteral("单据日期：");
inline const QString kOutgoingWarehouseLabel = QStringLiteral("出库仓库：");
inline const QString kIncomingWarehouseLabel = QStringLiteral("入库仓库：");
inline const QString kClose = QStringLiteral("关闭");
// "数量合计：3    金额合计：12.5"
inline QString Totals(const QString &quantity, const QString &amount)
{
    // Joins two figures that are already formatted, with four spaces between the two parts.
    return QStringLiteral("数量合计：") + quantity + QStringLiteral("    金额合计：") + amount;
}

// The record query.
inline const QString kRecordsCaption = QStringLiteral("拆装纪录查询");
// The space inside is part of the button text.
inline const QString kRecordsQuery = QStringLiteral("查 询");
// Our own texts: the period's labels and the list's captions.
inline const QString kFromLabel = QStringLiteral("日期：");
// Label placed between the two ends of the period.
inline const QString kUntilLabel = QStringLiteral("至");
inline const QString kRecordNumber = QStringLiteral("单据号");
inline const QString kRecordDate = QStringLiteral("单据日期");
inline const QString kRecordGoods = QStringLiteral("商品");
inline const QString kRecordOperator = QStringLiteral("操作员");

// The template chooser.
inline const QString kTemplatesCaption = QStringLiteral("调用模板");
inline const QString kChooseTemplate = QStringLiteral("选择 Enter");
inline const QString kDeleteTemplate = QStringLiteral("删除模板");
inline const QString kCloseEsc = QStringLiteral("关闭 ESC");
// Asked before a template is deleted, under the kPromptCaption title.
inline const QString kDeleteTemplateQuestion = QStringLiteral("确定要删除当前模板吗？");
inline const QString kPromptCaption = QStringLiteral("提示");

} // namespace fm::ui::assemblytext

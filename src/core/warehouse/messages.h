#pragma once

#include "core/common/messages.h"

#include <QString>

// Texts of the stock-row dialog exactly as the user sees them, trailing blanks included.
namespace fm::warehouse::messages {

inline const QString &kSystemHint = fm::messages::kSystemPromptCaption;

// The dialog's captions by mode; the caption is also the adjustment log's 操作类型.
inline const QString kStocktakeCaption = QStringLiteral("物品盘点");
inline const QString kAddStockCaption = QStringLiteral("增加物品库存数量");
inline const QString kInitialStockCaption = QStringLiteral("创建商品初始库存");
inline const QString kTransferCaption = QStringLiteral("物品库存调拨");
inline const QString kStocktakeHeading = QStringLiteral("物 品 盘 点");
inline const QString kAddStockHeading = QStringLiteral("增 加 物 品 库 存 数 量");
inline const QString kInitialStockHeading = QStringLiteral("创 建 商 品 初 始 库 存");
inline const QString kTransferHeading = QStringLiteral("物 品 库 存 调 拨");
inline const QString kCountedLabel = QStringLiteral("实际库存：");
inline const QString kAddedLabel = QStringLiteral("新增数量：");
inline const QString kInitialLabel = QStringLiteral("初始库存：");
inline const QString kTransferLabel = QStringLiteral("调拨数量：");
inline const QString kWarehouseLabel = QStringLiteral("存放仓库：");
inline const QString kSourceLabel = QStringLiteral("当前仓库");
inline const QString kArrowLabel = QStringLiteral(">>");
inline const QString kUnitLabel = QStringLiteral("单位：");
inline const QString kCurrentStockLabel = QStringLiteral("当前库存：");
inline const QString kOptionalAttributes = QStringLiteral("物品属性 - 可选项");
inline const QString kAttributes = QStringLiteral("物品属性");
inline const QString kAttributeHeader = QStringLiteral("商品要素");
inline const QString kValueHeader = QStringLiteral(" 值");
inline const QString kConfirm = QStringLiteral("确 定");
inline const QString kTransferCommand = QStringLiteral("调拨");
inline const QString kCancel = QStringLiteral("取 消");

// Refusals and failures.
inline const QString kChooseWarehouse = QStringLiteral("请选择存放仓库!            ");
inline const QString kChooseTarget = QStringLiteral("请选择要存放的目标仓库!            ");
inline const QString kSameWarehouse =
    QStringLiteral("同仓库不能调拨商品，存放仓库 不能与 目标仓库 相同！");
inline const QString kBadProductionDate =
    QStringLiteral("您输入的生产日期无效，日期格式必须为“年-月-日” 如：2013-01-05   "
                   "如您对生产日期不要求，则可以留空。  ");
// Our own text: the expiry date box is read the same way as the production date.
inline const QString kBadExpiryDate =
    QStringLiteral("您输入的有效日期无效，日期格式必须为“年-月-日” 如：2013-01-05   "
                   "如您对有效日期不要求，则可以留空。  ");
inline QString EnterQuantity(const QString &label)
{
    return QStringLiteral("请输入") + label + QStringLiteral("            ");
}
inline const QString kTransferTooLarge = QStringLiteral("调拨是数量不能多于当前的库存数量!  ");
inline const QString kStockUpdateFailed = QStringLiteral("  更新库存失败!              ");

// The batch stocktake.
inline const QString kGoodsNotInSummary = QStringLiteral("没有找到该商品的对象");
inline const QString kStocktakeDone = QStringLiteral("盘点完毕！        ");
// After "goods - batch - date": the step a failed row had reached.
inline QString WriteFailed(int step)
{
    return QStringLiteral("  数据库写入失败！    错误：") + QString::number(step);
}
// After "goods - batch - date": what a loss lacks, in the row's unit.
inline QString Shortfall(const QString &quantity, const QString &unit)
{
    return QStringLiteral("  操作取消，库存不足，还差") + quantity + unit;
}

// Disassembly and assembly.
inline const QString kFillDocumentFirst = QStringLiteral("请先填写单据内容！   ");
inline const QString kAssemblyWriteFailed = QStringLiteral("数据库写入异常，请重试！   ");
inline const QString kTemplateDeleteFailed = QStringLiteral("数据为空或数据库已经关闭！  ");

// The stock attribute dialog.
inline const QString kAttributeDialogCaption = QStringLiteral("库存商品属性修改");

} // namespace fm::warehouse::messages

/*
 * Holds the till's fixed captions, prompts and labels as inline constants, and small functions
 * that put a warehouse, member number or goods name between fixed text. The blanks inside and at
 * the end of some texts are part of what is shown, so trimming or re-spacing a constant changes
 * what the operator reads.
 */
#pragma once

#include <QString>

// The texts the till shows, exactly as the operator sees them (trailing blanks included).
namespace fm::till::msg {

inline const QString kCaption = QStringLiteral("前台销售");
inline const QString kPromptCaption = QStringLiteral("提示");
inline const QString kSystemPromptCaption = QStringLiteral("系统提示");

// The warehouse goes between Chinese quotation marks; for warehouse 一号库 the text reads
// 在当前仓库“一号库”未找到相关商品！.
inline QString GoodsNotFound(const QString &warehouse)
{
    return QStringLiteral("在当前仓库“") + warehouse + QStringLiteral("”未找到相关商品！");
}
inline QString MemberNotFound(const QString &number)
{
    // Unlike the other builders, a blank sits before the opening quote and three blanks follow the
    // exclamation mark.
    return QStringLiteral("会员号 “") + number + QStringLiteral("”未找到！   ");
}
inline QString AskGift(const QString &name)
{
    return QStringLiteral("确定要把“") + name + QStringLiteral("”改为赠品吗？");
}
inline QString AskDeleteLine(const QString &name)
{
    return QStringLiteral("确定要删除当前“") + name + QStringLiteral("”的项目吗？");
}
inline const QString kAskClearAll =
    QStringLiteral("确 定 把 要 当 前 的 记 录 全 部 删 除 吗？    ");
inline const QString kTablesUnusable = QStringLiteral("数据为空或数据库已经关闭！  ");
inline const QString kUnitPriceMissing = QStringLiteral("本单位单价有误，请修改单价！       ");
inline const QString kLineDiscountCaption = QStringLiteral("单项打折");
inline const QString kBillDiscountCaption = QStringLiteral("全部打折");
// The discount is typed as a fraction of the price, as the text itself says: 八五折 is typed 0.85.
inline const QString kDiscountPrompt = QStringLiteral("请输入您要打的折扣,如八五折请输入0.85     ");
inline const QString kWrongConsumptionPassword =
    QStringLiteral("对不起，您输入的消费密码有误，操作取消！");
inline const QString kWrongDrawerPassword = QStringLiteral("密码错误，操作取消！           ");
inline const QString kAskClose = QStringLiteral("你确定要退出前台销售吗？");
inline const QString kCloseCaption = QStringLiteral("请选择");
inline const QString kNoWarehouse = QStringLiteral("对不起，请在屏幕左下角选择您要操作的仓库");
inline const QString kQuantityInvalid = QStringLiteral("请输入正确的数量！");
inline const QString kPriceInvalid = QStringLiteral("请输入正确的单价！");
inline const QString kDiscountInvalid = QStringLiteral("请输入正确的折扣！");
// A change the workstation's database refused.
inline const QString kSaleNotKept =
    QStringLiteral("当前销售无法保存到本机数据库，请检查磁盘后重试！");

// Points exchange.
inline const QString kChooseMemberFirst = QStringLiteral("请先选择会员！             ");

// Labels whose value the window shows.
inline const QString kWalkInBalance = QStringLiteral("0");
// The two texts share the prefix 联机： and differ only in the mode named after it.
inline const QString kOfflineMode = QStringLiteral("联机：单机模式");
inline const QString kOnlineMode = QStringLiteral("联机：联机模式");

} // namespace fm::till::msg

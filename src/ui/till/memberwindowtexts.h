#pragma once

#include "core/till/messages.h"

#include <QString>

// The texts of the points exchange, the exchange records, the gift windows and the member
// password box that only the widgets show, exactly as the operator sees them (trailing
// blanks included). The texts core tells come from core.
namespace fm::ui::membertext {

// Permissions the customer window and the exchange window test before opening a window.
inline const QString kExchangeRight = QStringLiteral("积分兑换");
inline const QString kRecordsRight = QStringLiteral("积分兑换记录查询");

// The stored column layout of the exchange grid.
inline const QString kExchangeGridKey = QStringLiteral("积分兑换");

inline const QString kPromptCaption = QStringLiteral("提示");
inline const QString kCancelledCaption = QStringLiteral("操作取消");

// The exchange window.
inline const QString kExchangeCaption = QStringLiteral("积分兑换");
inline const QString kExchangeHeading = QStringLiteral("积 分 兑 换 礼 品");
inline const QString kHelpTitle = QStringLiteral("使用说明");
inline const QString kHelpStep1 = QStringLiteral("1：选择会员。");
inline const QString kHelpStep2 = QStringLiteral("2：双击礼品列表选择要兑换的礼品。");
inline const QString kHelpStep3 = QStringLiteral("3：确认兑换。");
inline const QString kHelpNote = QStringLiteral("备注：如未设置过礼品，请先进入礼品设置。");
inline const QString kMember = QStringLiteral("会员：");
inline const QString kChooseMember = QStringLiteral("选择会员");
inline const QString kPoints = QStringLiteral("当前积分：");
inline const QString kWarehouse = QStringLiteral("出货仓库：");
inline const QString kConfirmExchange = QStringLiteral("确认兑换");
inline const QString kShowRecords = QStringLiteral("查询兑换纪录");
inline const QString kGiftSettings = QStringLiteral("礼品设置");
inline const QString kExit = QStringLiteral("退 出");
inline const QString &kChooseMemberFirst = till::msg::kChooseMemberFirst;
inline const QString kAskPrintVoucher = QStringLiteral("兑换成功，是否打印票据！         ");
// Our own text: the voucher was asked for and the printer did not take it.
inline const QString kVoucherNotPrinted = QStringLiteral("票据打印失败，请检查打印机！");
inline QString FooterText(const QString &quantity, const QString &points)
{
    return QStringLiteral("总数量:") + quantity + QStringLiteral("      所需积分:") + points
           + QStringLiteral("   ");
}

// The exchange grid's column titles (the fields are those of 临时数据表).
inline const QString kRowNumber = QStringLiteral("序号");
inline const QString kGiftName = QStringLiteral("礼品名称");
inline const QString kPointsNeeded = QStringLiteral("所需积分");
inline const QString kOpenQuantity = QStringLiteral("剩余数量");
inline const QString kExchangeQuantity = QStringLiteral("兑换数量");
inline const QString kDescription = QStringLiteral("描述");
inline const QString kShelfLife = QStringLiteral("保质期(天)");
inline const QString kOutWarehouse = QStringLiteral("出货仓库");
inline const QString kTrue = QStringLiteral("是");
inline const QString kFalse = QStringLiteral("否");

// The exchange records.
inline const QString kRecordsCaption = QStringLiteral("积分兑换纪录查询");
inline const QString kGiftRecordsCaption = QStringLiteral("礼品兑换纪录查询");
inline const QString kRecordsHeading = QStringLiteral("积 分 兑 换 纪 录 查 询");
inline const QString kDate = QStringLiteral("日期：");
inline const QString kUntil = QStringLiteral("至");
inline const QString kQuery = QStringLiteral("查 询");
inline const QString kExchangeTime = QStringLiteral("兑换时间");
inline const QString kExchangeNumber = QStringLiteral("兑换批号");
inline const QString kMemberColumn = QStringLiteral("会员");
inline const QString kPointsUsed = QStringLiteral("使用积分");

// The gift list.
inline const QString kChooseGiftCaption = QStringLiteral("选择礼品");
inline const QString kChooseGiftHint = QStringLiteral("请选择你要兑换的礼品，鼠标双击即可选中！");
inline const QString kGiftShortage = QStringLiteral("该礼品没有足够的数量可供兑换！    ");
inline const QString kManageGiftsCaption = QStringLiteral("礼品设置");
inline const QString kManageGiftsHeading = QStringLiteral("礼 品 管 理");
inline const QString kAddGift = QStringLiteral("新增礼品");
inline const QString kChangeGift = QStringLiteral("修改礼品");
inline const QString kDeleteGift = QStringLiteral("删除礼品");
inline const QString kOk = QStringLiteral("确定");
inline const QString kCancel = QStringLiteral("取消");

// The gift dialog.
inline const QString kGiftCaption = QStringLiteral("礼品信息");
inline const QString kGiftNameLabel = QStringLiteral("礼品名称：");
inline const QString kChooseGoods = QStringLiteral("选择商品");
inline const QString kUnitLabel = QStringLiteral("单位：");
inline const QString kPointsLabel = QStringLiteral("所需积分：");
inline const QString kOpenLabel = QStringLiteral("开放数量：");
inline const QString kConfirm = QStringLiteral("确认");

// The password box when a password is set.
inline const QString kPasswordCaption = QStringLiteral("会员消费密码");

} // namespace fm::ui::membertext

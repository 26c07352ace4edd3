#pragma once

#include <QString>

// Values the till stores or looks up. Changing one changes what the databases of every
// workstation hold, so these are not texts to translate.
namespace fm::till::keys {

inline const QString kSaleType = QStringLiteral("前台销售单");
// 表类 of the sale in progress on the workstation ("当前" + the type).
inline const QString kCurrentTag = QStringLiteral("当前前台销售单");
inline const QString kNumberPrefix = QStringLiteral("P-");
inline const QString kWalkInCustomer = QStringLiteral("普通客户");
// 备注 of lines that automatic re-pricing leaves alone.
inline const QString kGiftRemark = QStringLiteral("赠品");
inline const QString kRepricedRemark = QStringLiteral("调价");
// 单据状态 of the workstation's draft header when the sale was recalled from the held sales
// under its number (so holding it again replaces that held copy, even after a restart).
inline const QString kRecalledMark = QStringLiteral("取单");
inline const QString kSalesmanKind = QStringLiteral("顾客业务员");
inline const QString kMemberTypeKind = QStringLiteral("会员类型");
inline const QString kAllWarehouses = QStringLiteral("全部");
inline const QString kOtherUnitMode = QStringLiteral("其他计量单位");
inline const QString kWeightOutput = QStringLiteral("重量");
inline const QString kAmountOutput = QStringLiteral("金额");

// The settings file's keys read by the till window (section 系统设置).
inline const QString kOnlyContact = QStringLiteral("前台销售只显示联系人");
inline const QString kShowPictures = QStringLiteral("POS前台自动显示图片");
inline const QString kDefaultWarehouse = QStringLiteral("默认仓库");
inline const QString kShopName = QStringLiteral("店名");
inline const QString kBackgroundColour = QStringLiteral("pos背景颜色");
inline const QString kTextColour = QStringLiteral("pos字体颜色");
inline const QString kDisplayOn = QStringLiteral("顾显开关");
inline const QString kDisplayPort = QStringLiteral("顾显串口");
inline const QString kDisplayBaud = QStringLiteral("顾显波特率");
inline const QString kDrawerAfterSettle = QStringLiteral("结算后自动开启钱箱");
inline const QString kPrintDiscountedPrices = QStringLiteral("打印折后价");
inline const QString kReceiptCopies = QStringLiteral("小票打印张数");
// Where the cash drawer's pulse goes (a device, host:port, or a printer queue).
inline const QString kDrawerDevice = QStringLiteral("钱箱设备");

// The grids' stored layouts.
inline const QString kResultsGrid = QStringLiteral("智能检索");
inline const QString kLinesGrid = QStringLiteral("前台销售");

} // namespace fm::till::keys

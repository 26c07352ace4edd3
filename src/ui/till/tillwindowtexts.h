/*
 * Holds, as inline constants in one namespace, the captions, hints, button labels and dialog texts
 * the till widgets show, grouped by where they appear, plus two helpers that number the receipt's
 * title and footnote labels. Being inline, each constant is a single object shared by every file
 * that includes the header. Blanks, colons and line breaks inside the strings are shown as they
 * are, so any edit here changes what the operator reads.
 */
#pragma once

#include <QString>

// The texts of the till window and its dialogs that only the widgets show, exactly as the
// operator sees them (trailing blanks included). The texts core tells are in
// core/till/messages.h.
namespace fm::ui::tilltext {

// Entry box and the panels over it.
inline const QString kEntryCaption = QStringLiteral("输入品名或条形码后按回车：");
// The hint panel shows kHintScanner at the start and kHintTypeHere after focus leaves an empty
// entry box.
inline const QString kHintScanner = QStringLiteral("支持条形码扫描枪");
inline const QString kHintTypeHere = QStringLiteral("请在这里输入商品信息");
inline const QString kMessagePanel = QStringLiteral("已购商品展示区");

// Labels in front of the values.
inline const QString kNumber = QStringLiteral("单号：");
inline const QString kCustomer = QStringLiteral("顾客名称：");
inline const QString kContact = QStringLiteral("联系人：");
inline const QString kMemberNumber = QStringLiteral("会员编号：");
inline const QString kMemberType = QStringLiteral("会员类型：");
inline const QString kDiscount = QStringLiteral("享受折扣：");
// Follows the discount value rather than preceding it; TillLabels inserts it behind that value.
inline const QString kDiscountUnit = QStringLiteral("折");
inline const QString kPoints = QStringLiteral("累计积分：");
inline const QString kBalance = QStringLiteral("帐户余额：");
inline const QString kSalesman = QStringLiteral("业务员：");
inline const QString kWarehouse = QStringLiteral("操作仓库：");
inline const QString kPreparer = QStringLiteral("制单人：");
inline const QString kListTotal = QStringLiteral("总金额：");
inline const QString kDueTotal = QStringLiteral("折后价：");
inline const QString kCashier = QStringLiteral("营业员：");
inline const QString kTerminal = QStringLiteral("终端号：");
// The two blanks inside are part of the caption.
inline const QString kShop = QStringLiteral("店  名：");
inline const QString kTime = QStringLiteral("时间：");

inline const QString kShowHelp = QStringLiteral("显示提示");
// Line breaks split this into a heading and four lines, the leading blanks indenting the heading.
inline const QString kKeyboardHelp = QStringLiteral(
    "   其他快捷键\n重打小票：Ctrl+P\n单项打折：Ctrl+X\n全部打折：Ctrl+A\n新建顾客：Ctrl+Z");
inline const QString kPictureSwitch = QStringLiteral("显示图片");
inline const QString kPictureSwitchHint = QStringLiteral("开启自动显示图片功能");
inline const QString kDisplayMissing = QStringLiteral("顾客价格显示屏未连接");
inline const QString kTerminalSettings = QStringLiteral("终端设置");

// Popup items of the lines grid ("字段设置" comes with the grid).
inline const QString kSetBackground = QStringLiteral("设置背景颜色");
inline const QString kSetTextColour = QStringLiteral("设置文字颜色");

// Grid cells of the discount and points flags.
inline const QString kFlagSet = QStringLiteral("   是   ");

// Actions: caption as the buttons show it.
inline const QString kSettle = QStringLiteral("结算 +");
// Each action caption names its key after a blank; the caption only names the key and binds
// nothing.
inline const QString kHold = QStringLiteral("挂单 F8");
inline const QString kRecall = QStringLiteral("取单 F9");
inline const QString kDeleteLine = QStringLiteral("删除 Del");
inline const QString kClearAll = QStringLiteral("全清 F12");
inline const QString kGift = QStringLiteral("赠品 F5");
inline const QString kChangeQuantity = QStringLiteral("改数量 F1");
inline const QString kChangeUnit = QStringLiteral("改单位 F2");
inline const QString kChangePrice = QStringLiteral("改单价 F3");
inline const QString kChangeCustomer = QStringLiteral("改顾客 F4");
inline const QString kOpenDrawer = QStringLiteral("开钱箱 F6");
inline const QString kChangeAttributes = QStringLiteral("改属性 F7");
inline const QString kExit = QStringLiteral("退出 ESC");
// These five carry no key in their caption; kKeyboardHelp lists the Ctrl shortcuts of four of
// them.
inline const QString kDiscountLine = QStringLiteral("打折");
inline const QString kNewCustomer = QStringLiteral("新建顾客");
inline const QString kDiscountAll = QStringLiteral("全部打折");
inline const QString kReprint = QStringLiteral("重打上一单据");
inline const QString kMemberCard = QStringLiteral("读取会员卡");

// Dialogs.
inline const QString kOk = QStringLiteral("确定");
inline const QString kCancel = QStringLiteral("取消");
inline const QString kEditLineCaption = QStringLiteral("信息修改");
inline const QString kGoodsName = QStringLiteral("商品名称：");
inline const QString kBatch = QStringLiteral("批号：");
inline const QString kQuantity = QStringLiteral("数量：");
inline const QString kUnit = QStringLiteral("单位：");
inline const QString kUnitPrice = QStringLiteral("单价：");
inline const QString kAttributesCaption = QStringLiteral("属性修改");
inline const QString kColour = QStringLiteral("颜色：");
inline const QString kSize = QStringLiteral("尺码：");
// Differs from kOk only by the blank between its two characters.
inline const QString kAttributesOk = QStringLiteral("确 定");
inline const QString kConsumptionCaption = QStringLiteral("会员消费认证");
inline const QString kConsumptionPrompt = QStringLiteral("该账号有密码保护，请输入消费密码");
inline const QString kPassword = QStringLiteral("密码：");
inline const QString kDrawerCaption = QStringLiteral("开钱箱");
inline const QString kDrawerPrompt = QStringLiteral("请输入您的权限密码");

// The terminal settings window "前台设置" (page captions as shown, trailing blank included).
inline const QString kSettingsCaption = QStringLiteral("前台设置");
inline const QString kBasicPage = QStringLiteral("基础设置");
// The trailing blank belongs to the page caption.
inline const QString kReceiptPage = QStringLiteral("小票打印设置 ");
inline const QString kScalePage = QStringLiteral("条码秤设置");
inline const QString kDisplayPage = QStringLiteral("顾客显示屏设置");
inline const QString kSave = QStringLiteral("保存");
inline const QString kShopName = QStringLiteral("店名：");
inline const QString kSalePrice = QStringLiteral("默认售价调用：");
inline const QString kListPrice = QStringLiteral("默认原价调用：");
inline const QString kDefaultDiscount = QStringLiteral("默认折扣率：");
inline const QString kUnitMode = QStringLiteral("默认计量单位：");
inline const QString kMainUnitMode = QStringLiteral("主计量单位");
inline const QString kPrecision = QStringLiteral("结算金额精确到：");
inline const QString kDropSmallChange = QStringLiteral("结算时自动抹零");
inline const QString kDrawerAfterSettle = QStringLiteral("结算后自动开启钱箱");
// The number fills %1, so TitleLabel(2) gives "标题2："; no range is checked.
inline QString TitleLabel(int number)
{
    return QStringLiteral("标题%1：").arg(number);
}
// Built the same way: FootnoteLabel(1) gives "脚注1：".
inline QString FootnoteLabel(int number)
{
    return QStringLiteral("脚注%1：").arg(number);
}
inline const QString kAutoPrint = QStringLiteral("结算后自动打印小票");
inline const QString kCopies = QStringLiteral("小票打印张数：");
inline const QString kCopiesUnit = QStringLiteral("张");
inline const QString kDiscountedPrices = QStringLiteral("小票打印各商品折后价");
inline const QString kTemplateEditing = QStringLiteral("开启高级模板编辑");
inline const QString kTemplatePreview = QStringLiteral("格式预览");
inline const QString kUnchanged = QStringLiteral("未修改");
inline const QString kChanged = QStringLiteral("修改");
inline const QString kScalePrefix = QStringLiteral("识别码：");
inline const QString kScalePrefixNote = QStringLiteral("一般为条形码的前2位");
inline const QString kCodeDigits = QStringLiteral("商品编码位数：");
inline const QString kCodeDigitsUnit = QStringLiteral("位");
inline const QString kAmountOutput = QStringLiteral("商品编码后5位输出为金额");
inline const QString kWeightOutput = QStringLiteral("商品编码后5位输出为重量");
// These two end in an ASCII colon, while the other captions of this page end in a full-width one.
inline const QString kDisplayPort = QStringLiteral("连接串口:");
inline const QString kDisplayBaud = QStringLiteral("波特率:");
inline const QString kDisplaySwitch = QStringLiteral("开启顾客显示屏功能");

// The receipt preview.
inline const QString kPreviewCaption = QStringLiteral("小票格式预览");
inline const QString kPrint = QStringLiteral("打印");
inline const QString kPreviewDocument = QStringLiteral("小票打印格式测试");

} // namespace fm::ui::tilltext

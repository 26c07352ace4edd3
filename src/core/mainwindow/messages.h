#pragma once

#include "core/access/messages.h"
#include "core/common/messages.h"

#include <QString>

// Texts of the main window subsystem exactly as the user sees them, trailing blanks
// included. Functions build the texts that embed a name.
namespace fm::mainwindow::messages {

// The main window shows the texts of operators and roles too.
using namespace fm::access::messages;

// Captions of message boxes and input boxes.

// Operator editor and operator list.

// Area grants.
inline const QString kSelectAreaToGrant = QStringLiteral("请在未授权区选中您要授权的区域名!");
inline const QString kSelectAreaToRevoke = QStringLiteral("请在已授权区选中您要撤销的区域名!");
inline const QString kSelectAreaToDelete = QStringLiteral("请在未授权区选中您要删除的区域名!");

// Roles.
inline const QString kPermissionsChanged = QStringLiteral("权限已改变，是否保存修改？");

// Window captions, labels, buttons and column titles.
inline const QString kOperatorListCaption = QStringLiteral("操作员权限设置");
inline const QString kLoginColumn = QStringLiteral("登录账号");
inline const QString kNameColumn = QStringLiteral("姓名");
inline const QString kRoleColumn = QStringLiteral("角色");
inline const QString kWarehouseColumn = QStringLiteral("操作仓库");
inline const QString kAreasColumn = QStringLiteral("管辖片区");
inline const QString kAddOperator = QStringLiteral("增加操作员");
inline const QString kChangeOperator = QStringLiteral("修改操作员");
inline const QString kDeleteOperator = QStringLiteral("删除操作员");
inline const QString kRoleEditorCaption = QStringLiteral("角色权限分配");
inline const QString kAreaGrantCommand = QStringLiteral("管辖片区授权");

inline const QString kLoginLabel = QStringLiteral("登  录  帐  号 :");
inline const QString kPasswordLabel = QStringLiteral("登  录  密  码 :");
inline const QString kFullNameLabel = QStringLiteral("操 作 员 姓 名 :");
inline const QString kRoleLabel = QStringLiteral("操 作 员 角 色 :");
inline const QString kWarehouseLabel = QStringLiteral("操  作  仓  库 :");
inline const QString kChangePassword = QStringLiteral("修改密码");
inline const QString kSave = QStringLiteral("保存");
inline const QString kCancel = QStringLiteral("取消");

inline const QString kAreaGrantCaption = QStringLiteral("片区授权");
inline const QString kGrantedOperatorLabel = QStringLiteral("授权操作员：");
inline const QString kGrantedAreasLabel = QStringLiteral("已授权区域：");
inline const QString kUngrantedAreasLabel = QStringLiteral("未授权区域：");
inline const QString kGrantArea = QStringLiteral("授权 >>");
inline const QString kRevokeArea = QStringLiteral("<< 撤销");
inline const QString kAddArea = QStringLiteral("+");
inline const QString kDeleteArea = QStringLiteral("-");
inline const QString kAreaGrantExit = QStringLiteral("退  出");

inline const QString kSaveRole = QStringLiteral("保存角色权限");
inline const QString kNewRole = QStringLiteral("新增角色");
inline const QString kDeleteRole = QStringLiteral("删除角色");
inline const QString kLeaveRoleEditor = QStringLiteral("退出角色配置");

// The gate of every function that needs a permission.

// Main window.
inline const QString &kCaptionChoose = fm::messages::kChooseCaption;
inline const QString kCloseQuestion = QStringLiteral("你确定要关闭本系统吗？");
inline const QString kStatusReceiving = QStringLiteral("数据接收中,请稍候...");
inline const QString kShowHome = QStringLiteral("显示首页");
inline const QString kSupport = QStringLiteral("技术支持");
inline const QString kCloseSystem = QStringLiteral("关闭系统");
inline const QString kNewOrders = QStringLiteral("有新出货单");
// The hint of the 商品销售 page button.
inline const QString kSalesButtonHint =
    QStringLiteral("商品销售（销售单）\n"
                   "· 按编码、名称、简码或条码检索商品，回车后输入数量和单价\n"
                   "· End 选择顾客，F2 挂单，F3 取单，F12 结算过账\n"
                   "· 挂起的单据可在其他工作站取出，配货后再结算\n"
                   "· 库存不足时会提示，是否允许零库存出货由操作员权限决定");
inline QString OperatorLabel(const QString &login, const QString &fullName)
{
    return QStringLiteral("操作员:") + login + QStringLiteral("  [") + fullName
           + QStringLiteral("]");
}
// Our own tooltip for a function whose window the program does not offer yet.
inline QString NotYetAvailable(const QString &function)
{
    return function + QStringLiteral("（尚未提供）");
}

// Home page: today's figures. Counts end in kCountUnit, amounts in kAmountUnit.
inline const QString kFiguresPanel = QStringLiteral("综合统计");
inline const QString kSalesCountLabel = QStringLiteral("销售单数量：");
inline const QString kReturnCountLabel = QStringLiteral("退货单数量：");
inline const QString kSalesTotalLabel = QStringLiteral("销售总金额：");
inline const QString kReturnTotalLabel = QStringLiteral("退货总金额：");
inline const QString kPurchaseCountLabel = QStringLiteral("采购单数量：");
inline const QString kPurchaseTotalLabel = QStringLiteral("采购总金额：");
inline const QString kCashIncomeLabel = QStringLiteral("现 金 收入：");
inline const QString kNonCashIncomeLabel = QStringLiteral("非现金收入：");
inline const QString kCashExpenseLabel = QStringLiteral("现 金 支出：");
inline const QString kNonCashExpenseLabel = QStringLiteral("非现金支出：");
inline const QString kBalanceLabel = QStringLiteral("结余:");
inline const QString kBalancePrefix = QStringLiteral("结余：");
inline const QString kCountUnit = QStringLiteral(" 单");
inline const QString kAmountUnit = QStringLiteral(" 元");

// Home page: allocation of sales drafts. The captions carry a full-width colon, the
// counted texts a plain one.
inline const QString kAllocationPanel = QStringLiteral("配货情况");
inline const QString kAllocatedLabel = QStringLiteral("已配货单数：");
inline const QString kUnallocatedLabel = QStringLiteral("未配货单数：");
inline const QString kAllocationDetails = QStringLiteral("查看详情");
inline QString AllocatedCount(int n)
{
    return QStringLiteral("已配货单数:") + QString::number(n) + kCountUnit;
}
inline QString UnallocatedCount(int n)
{
    return QStringLiteral("未配货单数:") + QString::number(n) + kCountUnit;
}

// Password change.
// Our own text: the new digest could not be written.

// Usage wizard (company information).
inline const QString kWizardCaption = QStringLiteral("使用向导");
inline const QString kWizardHeading = QStringLiteral("初次使用，请先对软件做个简单的设置！");
inline const QString kWizardPage = QStringLiteral("使用方信息设置");
inline const QString kWizardIntro =
    QStringLiteral("请设置您的基本信息，您名称、电话、地址将打印到您的单据上。");
inline const QString kCompanyNameLabel = QStringLiteral("请输入名称或字号：");
inline const QString kCompanyNameHint =
    QStringLiteral("可以输入如：某某食品经营部、某某日用品、某某贸易有限公司。");
inline const QString kCompanyPhoneLabel = QStringLiteral("您的联系电话：");
inline const QString kCompanyPhoneHint =
    QStringLiteral("输入您的联系电话，将显示在打印后的票据上。");
inline const QString kCompanyAddressLabel = QStringLiteral("您的联系地址：");
inline const QString kCompanyAddressHint = QStringLiteral("输入您的地址，将显示在打印后的票据上。");
inline const QString kWizardFinish = QStringLiteral("完成");
// Our own text: the company row could not be written; the wizard stays open.
inline const QString kCompanyNotSaved = QStringLiteral("企业信息保存失败！");
// Placeholders a new installation may carry instead of a company name.

} // namespace fm::mainwindow::messages

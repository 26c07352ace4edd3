#pragma once

#include "core/common/messages.h"

#include <QString>

// Texts of the main window subsystem exactly as the user sees them, trailing blanks
// included. Functions build the texts that embed a name.
namespace fm::mainwindow::messages {

// Captions of message boxes and input boxes.
inline const QString &kHint = fm::messages::kHintCaption;
inline const QString &kSystemHint = fm::messages::kSystemPromptCaption;
inline const QString kAccountDeletion = QStringLiteral("操作帐号删除");
inline const QString kNewAreaTitle = QStringLiteral("增加新区域");
inline const QString kNewRoleTitle = QStringLiteral("创建新角色");

// Operator editor and operator list.
inline const QString kEmptyLogin = QStringLiteral("登录账号不能为空!");
inline const QString kNoRole = QStringLiteral("请为该操作员指定一个角色!");
inline const QString kNoWarehouse = QStringLiteral("请为该操作员指定一个操作仓库!");
inline QString LoginTaken(const QString &login)
{
    return QStringLiteral("对不起，登录帐号：") + login
           + QStringLiteral(" 已经被使用，请重新设置个不重复的登录帐号");
}
inline QString DeleteOperatorQuestion(const QString &login)
{
    return QStringLiteral("你确定要把名称是 \"") + login + QStringLiteral("\" 的操作员删除吗?");
}
inline const QString kKeepOneOperator = QStringLiteral("操作取消,请至少保留一个帐号!");
inline const QString kChooseOperatorToDelete = QStringLiteral("请选择您要删除的用户名！   ");
inline const QString kOperatorDeleted = QStringLiteral("删除成功！   ");

// Area grants.
inline const QString kSelectAreaToGrant = QStringLiteral("请在未授权区选中您要授权的区域名!");
inline const QString kSelectAreaToRevoke = QStringLiteral("请在已授权区选中您要撤销的区域名!");
inline const QString kSelectAreaToDelete = QStringLiteral("请在未授权区选中您要删除的区域名!");
inline const QString kNewAreaPrompt = QStringLiteral("请输入您要新建的区域名称！            ");
inline const QString kAreaExists = QStringLiteral("对不起,系统里已经有一个相同的区域名称!");
inline QString DeleteAreaQuestion(const QString &area)
{
    return QStringLiteral("确定要删除名称为“") + area + QStringLiteral("”的区域吗?");
}

// Roles.
inline const QString kPermissionsChanged = QStringLiteral("权限已改变，是否保存修改？");
inline const QString kRoleSaved = QStringLiteral("保存成功！");
inline const QString kNewRolePrompt =
    QStringLiteral("请输入你要新增角色的名称:                        ");
inline QString RoleExists(const QString &role)
{
    return QStringLiteral("系统里已经存在一个相同名称角色是") + role
           + QStringLiteral(",请创建一个不同名的角色");
}
inline const QString kRoleCreated = QStringLiteral("角色创建成功,请记得为该角色分配权限! ");
inline QString DeleteRoleQuestion(const QString &role)
{
    return QStringLiteral("你确定要删除名称是 \"") + role
           + QStringLiteral("\" 的角色,删除后该角色的所有操作员将无操作本系统的任何权限!");
}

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

inline const QString kAllRoles = QStringLiteral("全部角色");
inline const QString kSaveRole = QStringLiteral("保存角色权限");
inline const QString kNewRole = QStringLiteral("新增角色");
inline const QString kDeleteRole = QStringLiteral("删除角色");
inline const QString kLeaveRoleEditor = QStringLiteral("退出角色配置");

// The gate of every function that needs a permission.
inline const QString &kCaptionNoPermission = fm::messages::kNoPermissionCaption;
inline QString NoPermission(const QString &permission)
{
    return QStringLiteral("对不起，您的权限不够，使用本功能必须要有“") + permission
           + QStringLiteral("”的权限！");
}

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
inline const QString kPasswordCaption = QStringLiteral("密码修改");
inline const QString kOldPasswordPrompt = QStringLiteral("请输入您的  旧密码！         ");
inline const QString kNewPasswordPrompt = QStringLiteral("请输入您的  新密码！         ");
inline const QString kRepeatPasswordPrompt = QStringLiteral("请再次输入您的  新密码！         ");
inline const QString kPasswordMismatchCaption = QStringLiteral("密码修改失败");
inline const QString kPasswordMismatch =
    QStringLiteral("对不起，您2次输入的密码不一致，操作取消！    ");
inline const QString kWrongOldPassword = QStringLiteral("您输入的旧密码有误！    ");
inline const QString kPasswordChanged = QStringLiteral("密码修改成功！   ");
// Our own text: the new digest could not be written.
inline const QString kPasswordNotSaved = QStringLiteral("密码保存失败！");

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
inline const QString kCompanyNamePlaceholder1 = QStringLiteral("请输入您的单位名称");
inline const QString kCompanyNamePlaceholder2 = QStringLiteral("请输入您的公司名称");

} // namespace fm::mainwindow::messages

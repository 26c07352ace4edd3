#pragma once

#include <QString>

// Texts of the main window subsystem exactly as the user sees them, trailing blanks
// included. Functions build the texts that embed a name.
namespace fm::mainwindow::messages {

// Captions of message boxes and input boxes.
inline const QString kHint = QStringLiteral("提示");
inline const QString kSystemHint = QStringLiteral("系统提示");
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
inline const QString kCaptionNoPermission = QStringLiteral("无操作权限");
inline QString NoPermission(const QString &permission)
{
    return QStringLiteral("对不起，您的权限不够，使用本功能必须要有“") + permission
           + QStringLiteral("”的权限！");
}

} // namespace fm::mainwindow::messages

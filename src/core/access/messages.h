/*
 * Holds the user-visible texts for the operator, role, area and own-account dialogs as inline
 * constants, so every translation unit shares one definition. A few are references that alias
 * captions of the common message module, and small inline functions place a name between a fixed
 * prefix and suffix. The padding spaces inside some texts are part of what is shown and must
 * survive edits.
 */
#pragma once

#include "core/common/messages.h"

#include <QString>

// Texts of operators, roles, areas and the operator's own account exactly as the user sees
// them, trailing blanks included. Functions build the texts that embed a name.
namespace fm::access::messages {

// A reference bound to the object defined in fm::messages, so that header's definition decides the
// text shown here.
inline const QString &kHint = fm::messages::kHintCaption;
inline const QString &kSystemHint = fm::messages::kSystemPromptCaption;
inline const QString kAccountDeletion = QStringLiteral("操作帐号删除");
inline const QString kNewAreaTitle = QStringLiteral("增加新区域");
inline const QString kNewRoleTitle = QStringLiteral("创建新角色");
inline const QString kEmptyLogin = QStringLiteral("登录账号不能为空!");
inline const QString kNoRole = QStringLiteral("请为该操作员指定一个角色!");
inline const QString kNoWarehouse = QStringLiteral("请为该操作员指定一个操作仓库!");
// The login is inserted exactly as given, without trimming or escaping, between the fixed prefix
// and suffix.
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
inline const QString kNewAreaPrompt = QStringLiteral("请输入您要新建的区域名称！            ");
inline const QString kAreaExists = QStringLiteral("对不起,系统里已经有一个相同的区域名称!");
// Shown by DeleteArea before the area row is removed; the name sits between full-width quotation
// marks.
inline QString DeleteAreaQuestion(const QString &area)
{
    return QStringLiteral("确定要删除名称为“") + area + QStringLiteral("”的区域吗?");
}
inline const QString kRoleSaved = QStringLiteral("保存成功！");
inline const QString kNewRolePrompt =
    QStringLiteral("请输入你要新增角色的名称:                        ");
inline QString RoleExists(const QString &role)
{
    return QStringLiteral("系统里已经存在一个相同名称角色是") + role
           + QStringLiteral(",请创建一个不同名的角色");
}
inline const QString kRoleCreated = QStringLiteral("角色创建成功,请记得为该角色分配权限! ");
// Shown by DeleteRole before the role's rows are removed.
inline QString DeleteRoleQuestion(const QString &role)
{
    return QStringLiteral("你确定要删除名称是 \"") + role
           + QStringLiteral("\" 的角色,删除后该角色的所有操作员将无操作本系统的任何权限!");
}
inline const QString kAllRoles = QStringLiteral("全部角色");
inline const QString kPasswordCaption = QStringLiteral("密码修改");
inline const QString kOldPasswordPrompt = QStringLiteral("请输入您的  旧密码！         ");
inline const QString kNewPasswordPrompt = QStringLiteral("请输入您的  新密码！         ");
inline const QString kRepeatPasswordPrompt = QStringLiteral("请再次输入您的  新密码！         ");
inline const QString kPasswordMismatch =
    QStringLiteral("对不起，您2次输入的密码不一致，操作取消！    ");
inline const QString kPasswordMismatchCaption = QStringLiteral("密码修改失败");
inline const QString kWrongOldPassword = QStringLiteral("您输入的旧密码有误！    ");
inline const QString kPasswordChanged = QStringLiteral("密码修改成功！   ");
inline const QString kPasswordNotSaved = QStringLiteral("密码保存失败！");

// The company name the usage wizard leaves as placeholders.
inline const QString kCompanyNamePlaceholder1 = QStringLiteral("请输入您的单位名称");
// CompanyNameMissing compares the stored name with each placeholder by exact equality, so a
// placeholder with extra blanks counts as a real name.
inline const QString kCompanyNamePlaceholder2 = QStringLiteral("请输入您的公司名称");

// A missing right.
inline const QString &kCaptionNoPermission = fm::messages::kNoPermissionCaption;
// Shown by RequirePermission; the permission name appears between the full-width quotes exactly as
// passed in.
inline QString NoPermission(const QString &permission)
{
    return QStringLiteral("对不起，您的权限不够，使用本功能必须要有“") + permission
           + QStringLiteral("”的权限！");
}

} // namespace fm::access::messages

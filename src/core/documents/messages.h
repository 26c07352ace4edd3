#pragma once

#include "core/common/messages.h"

#include <QString>

// Texts of the chooser, the typed-list editors and the free-attribute window exactly as the
// user sees them, trailing blanks included. Functions build the texts that embed a name.
namespace fm::documents::messages {

// Captions.
inline const QString &kHint = fm::messages::kHintCaption;
inline const QString &kHintInfo = fm::messages::kHintInfoCaption;
inline const QString kQuery = QStringLiteral("查询");
inline const QString kChooseMember = QStringLiteral("请选择会员");
inline const QString kChooseCustomer = QStringLiteral("请选择顾客");
inline const QString kAttributes = QStringLiteral("其他属性");
inline const QString kAttributesTitle = QStringLiteral("其他属性录入");

// Find and list editing.
inline const QString kFindMember = QStringLiteral(
    "请输入会员信息进行查询\r\n    会员信息包括:名称，联系人,会员号,电话号码           ");
inline const QString kFindName = QStringLiteral("请输入你要查询的名称：           ");
inline const QString kDatabaseError = QStringLiteral("打开数据库出错  ");
inline QString ConfirmDelete(const QString &name)
{
    return QStringLiteral("确定要把“") + name + QStringLiteral("”删除吗？");
}
inline QString NameExists(const QString &name)
{
    return QStringLiteral("操作取消，系统里已经存在一个相同的名称“") + name + QStringLiteral("”");
}

// Buttons and labels.
inline const QString kChoose = QStringLiteral("选择 Enter");
inline const QString kClose = QStringLiteral("关闭 Esc");
inline const QString kFind = QStringLiteral("查找 F3");
inline const QString kMemberCard = QStringLiteral("读取会员卡");
inline const QString kAdd = QStringLiteral("添 加");
inline const QString kChange = QStringLiteral("修改");
inline const QString kSave = QStringLiteral("保 存");
inline const QString kDelete = QStringLiteral("删 除");
inline const QString kSearch = QStringLiteral("查 询");
inline const QString kRefresh = QStringLiteral("刷 新");
inline const QString kExit = QStringLiteral("退 出");
inline const QString kConfirm = QStringLiteral("确定");
inline const QString kBack = QStringLiteral("返回");
inline const QString kAddItem = QStringLiteral("增加项目");
inline const QString kItem = QStringLiteral("项目");
inline const QString kContent = QStringLiteral("内容");
inline const QString kAttributeType = QStringLiteral("属性类型");
inline QString ListManagement(const QString &type)
{
    return type + QStringLiteral("管理");
}

} // namespace fm::documents::messages

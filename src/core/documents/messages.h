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


// Stock and document numbers.
inline const QString kMainWarehouse = QStringLiteral("主仓库");
inline const QString kAllowZeroStockSale = QStringLiteral("允许零库存销售");
inline const QString kAllowZeroStockIssue = QStringLiteral("允许零库存出货");
inline QString StockShortQuestion(const QString &goods, const QString &stockWithUnit)
{
    if (stockWithUnit.isEmpty())
        return QStringLiteral("当前商品\" ") + goods + QStringLiteral(" \" 库存不足，您是否继续出库？");
    return QStringLiteral("当前商品\" ") + goods + QStringLiteral(" \" 库存数量为 ") + stockWithUnit
           + QStringLiteral(",库存不足，您是否仍然出库？");
}

// Entry, holding and retrieving.
inline const QString &kNoPermission = fm::messages::kNoPermissionCaption;
inline const QString kShowOtherOperators = QStringLiteral("显示其他操作员单据");
inline const QString kFillDocumentFirst = QStringLiteral("请先填写单据内容！   ");
inline const QString kHoldFailed = QStringLiteral("挂单失败，请稍后再试！");
inline const QString kRetrieveFailed = QStringLiteral("取单失败，请稍后再试！");
inline const QString kUndelivered = QStringLiteral("未配货");
inline const QString kDelivered = QStringLiteral("已配货");
inline const QString kRetrieveCaption = QStringLiteral("取单");
inline const QString kStatusFilter = QStringLiteral("单据状态:");
inline const QString kAllContents = QStringLiteral("全部内容");
inline const QString kDeleteF4 = QStringLiteral("删除 F4");
inline const QString kCloseEsc = QStringLiteral("关闭 ESC");
inline const QString kConfirmDeleteRecord = QStringLiteral("确定要删除当前记录吗？");

// Posting.
inline const QString kPostingPermission = QStringLiteral("开启过账权限");
inline const QString kNoPostingPermission =
    QStringLiteral("对不起，您的权限不够，使用本功能必须要先开启过账权限！");
inline const QString kDuplicateCaption = QStringLiteral("提示001");
inline QString DuplicateDocument(const QString &number)
{
    return QStringLiteral("重复单据，操作取消！系统流水帐里已经存在一个单据号是 ") + number
           + QStringLiteral(" 的单据");
}
inline const QString kConnectingDatabase = QStringLiteral("开始连接数据库....");
inline const QString kBuildingLedger = QStringLiteral("开始建立账本....");
inline const QString kShortageCaption = QStringLiteral("库存不足提示");
inline QString StockUpdateFailed(int goodsId, const QString &name)
{
    return QStringLiteral("  更新库存失败!              \r\n\r\n") + QString::number(goodsId)
           + QStringLiteral(" > ") + name;
}
inline const QString kDatabaseUpdateFailed = QStringLiteral("数据库更新失败，请稍后再试！");
inline const QString kArchived = QStringLiteral("存档成功！          ");
inline const QString kAudited = QStringLiteral("过帐成功！          ");

// Voiding and reopening posted documents.
inline const QString kAllowVoid = QStringLiteral("允许作废单据");
inline const QString kAllowReopen = QStringLiteral("允许修改单据");
inline QString NoRight(const QString &permission)
{
    return QStringLiteral("对不起，您没有 \"") + permission + QStringLiteral("\" 功能的权限！");
}
inline const QString kChooseDocumentToVoid = QStringLiteral("请选择要删除的单据！       ");
inline const QString kChooseDocumentToReopen = QStringLiteral("请选择要修改的单据！       ");
inline QString ConfirmVoid(const QString &number)
{
    return QStringLiteral("    确定要把当前选中的单号为“") + number
           + QStringLiteral("”的单据作废吗？\r\n\r\n如果您确定作废，单据对应的“物品库存”与“财务记录”将被还原！");
}
inline QString ConfirmReopen(const QString &number)
{
    return QStringLiteral("    确定要修改当前选中的单号为“") + number
           + QStringLiteral("”的单据吗？\r\n\r\n如果您确定修改，单据对应的“物品库存”与“财务记录”将被还原为初始状态！");
}
inline QString Reopened(const QString &type)
{
    return QStringLiteral("单据已经转存至缓存,请从") + type + QStringLiteral(" 取单修改!");
}
inline const QString kDataEmptyOrClosed = QStringLiteral("数据为空或数据库已经关闭！  ");
inline const QString kDatabaseChangeFailed = QStringLiteral("数据库修改失败，请稍后再试！");

} // namespace fm::documents::messages

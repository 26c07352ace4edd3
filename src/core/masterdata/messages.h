#pragma once

#include "core/common/messages.h"

#include <QString>

// Texts of the goods catalogue exactly as the user sees them, trailing blanks included.
// Functions build the texts that embed a name.
namespace fm::masterdata::messages {

// Captions.
inline const QString kCancelled = QStringLiteral("操作取消");
inline const QString &kSystemHint = fm::messages::kSystemPromptCaption;
inline const QString &kHint = fm::messages::kHintCaption;

// Goods editor and its save.
inline const QString kEditorCaption = QStringLiteral("物品信息");
inline const QString kNewGoodsCaption = QStringLiteral("增加新物品");
inline const QString kModifyGoodsCaption = QStringLiteral("修改物品基本信息");
inline const QString kEnterGoodsName = QStringLiteral("请输入物品全称！    ");
inline const QString kEnterMainUnit = QStringLiteral("请输入物品的主计量单位！    ");
inline const QString kUpdateFailed = QStringLiteral("操作取消,数据库更新失败！    ");
inline QString DuplicateGoodsName(const QString &name)
{
    return QStringLiteral("操作取消,物品基本信息库里已经有一个名称相同的 ") + name;
}
inline QString MainUnitTaken(const QString &unit)
{
    return QStringLiteral("操作取消,您设置的主计量单位“") + unit
           + QStringLiteral("”已被其他计量单位占用！");
}
inline const QString kAutoCodeHint =
    QStringLiteral("在没有条形码的情况下，点这里可以自动创建系统自编码");
inline const QString kPictureSizeHint =
    QStringLiteral("注意：图片大小请控制在500K左右，图片越大打开速度越慢！");
inline const QString kPictureViewHint = QStringLiteral("<<<  双击图片可查看大图");
inline const QString kStrategyNote = QStringLiteral("本价格策略只应用于前台POS销售");

// Other-unit wizard.
inline const QString kEnterGoodsNameFirst = QStringLiteral("请先输入物品全称!            ");
inline const QString kSetMainUnitFirst = QStringLiteral("请先设置主计量单位!            ");
inline const QString kEnterUnit = QStringLiteral("请输入计量单位!        ");
inline QString UnitIsMainUnit(const QString &main)
{
    return QStringLiteral("  计量单位“") + main + QStringLiteral("”已经被您设置为主计量单位，所以“")
           + main + QStringLiteral("”这个单位不能再被设置为其他单位！\r\n\r\n请选择除“") + main
           + QStringLiteral("”以外的单位。");
}
inline QString RatioQuestion(const QString &larger, const QString &goods, const QString &smaller)
{
    return QStringLiteral("一") + larger + QStringLiteral("的“") + goods + QStringLiteral("”里有几")
           + smaller + QStringLiteral("？");
}
inline QString UnitExists(const QString &unit)
{
    return QStringLiteral("计量单位“") + unit + QStringLiteral("”已经存在，您不能重复创建！");
}
inline const QString kChooseUnitToModify = QStringLiteral("请选择要修改的计量单位！     ");
inline const QString kChooseUnitToDelete = QStringLiteral("请选择要删除的计量单位！     ");
// Our own text: a ratio handed in by a script that is not a positive number. The wizard
// itself cannot produce one.
inline QString BadUnitRatio(const QString &unit)
{
    return QStringLiteral("计量单位“") + unit + QStringLiteral("”的比率必须是大于0的数字！");
}

// Categories.
inline const QString kAllCategories = QStringLiteral("所有分类");
inline const QString kUncategorised = QStringLiteral("未分类");
inline const QString kCategoryChooserCaption = QStringLiteral("商品分类");
inline const QString kCategoryChooserHint = QStringLiteral("在上面点击鼠标右键,可对分类进行管理!");
inline const QString kAddCategoryTitle = QStringLiteral("新增分类");
inline const QString kAddCategoryPrompt = QStringLiteral("请输入分类名称：  ");
inline const QString kAddSubCategoryTitle = QStringLiteral("新增下级分类");
inline const QString kAddSubCategoryPrompt = QStringLiteral("请输入下级分类名称：  ");
inline const QString kRenameCategoryTitle = QStringLiteral("修改");
inline const QString kRenameCategoryPrompt = QStringLiteral("请输入新的名称： ");
inline const QString kDeleteCategoryQuestion = QStringLiteral("是否删除分类及下级分类？");

// Batch price strategy.
inline const QString kStrategySaved = QStringLiteral("价格策略设置成功！");
inline const QString kStrategyResultNote = QStringLiteral("设置结果请进入商品信息查看");

// Pictures.
inline const QString kBadPicture = QStringLiteral("错误的图片格式！    ");
inline const QString kNoCamera = QStringLiteral("图像捕捉失败，未找到可以视频设备");

// Colour and size groups; `kind` is "颜色" or "尺码".
inline QString ChooseMemberToDelete(const QString &kind)
{
    return QStringLiteral("请选择您要删除的") + kind + QStringLiteral("!");
}
inline QString MemberPrompt(const QString &kind)
{
    return QStringLiteral("请输入") + kind + QStringLiteral("名称:               ");
}

} // namespace fm::masterdata::messages

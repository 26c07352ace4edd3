/*
 * Holds the user-facing texts of the goods, customer, label and import windows as inline
 * constants, so every file that includes the header shares one definition. Inline functions splice
 * a name, unit, path or count into fixed text. A few captions are references bound to the common
 * constants in fm::messages rather than copies, so they always read the same. The namespace is
 * reopened four times only to group the texts by window.
 */
#pragma once

#include "core/common/messages.h"

#include <QString>

// Texts of the goods catalogue exactly as the user sees them, trailing blanks included.
// Functions build the texts that embed a name.
namespace fm::masterdata::messages {

// Captions.
inline const QString kCancelled = QStringLiteral("操作取消");
// These are references, so renaming or removing the common caption breaks this header, and the
// texts can never drift apart.
inline const QString &kSystemHint = fm::messages::kSystemPromptCaption;
inline const QString &kHint = fm::messages::kHintCaption;

// Goods editor and its save.
inline const QString kEditorCaption = QStringLiteral("物品信息");
inline const QString kNewGoodsCaption = QStringLiteral("增加新物品");
inline const QString kModifyGoodsCaption = QStringLiteral("修改物品基本信息");
inline const QString kEnterGoodsName = QStringLiteral("请输入物品全称！    ");
inline const QString kEnterMainUnit = QStringLiteral("请输入物品的主计量单位！    ");
inline const QString kUpdateFailed = QStringLiteral("操作取消,数据库更新失败！    ");
// The name follows a blank and ends the text with no punctuation: "苹果" gives
// "操作取消,物品基本信息库里已经有一个名称相同的 苹果".
inline QString DuplicateGoodsName(const QString &name)
{
    return QStringLiteral("操作取消,物品基本信息库里已经有一个名称相同的 ") + name;
}
// The unit sits inside Chinese quotation marks: "箱" gives "操作取消,您设置的主计量单位“箱”已被其他计量单位占用！".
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
    // The main unit appears three times. The text opens with two blanks and has an empty line made
    // of \r\n\r\n before the last sentence.
    return QStringLiteral("  计量单位“") + main + QStringLiteral("”已经被您设置为主计量单位，所以“")
           + main + QStringLiteral("”这个单位不能再被设置为其他单位！\r\n\r\n请选择除“") + main
           + QStringLiteral("”以外的单位。");
}
inline QString RatioQuestion(const QString &larger, const QString &goods, const QString &smaller)
{
    // The argument order is larger unit, goods, smaller unit: ("箱", "可乐", "瓶") gives
    // "一箱的“可乐”里有几瓶？". Swapping the two units asks the inverse question.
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
    // With kind "颜色" this gives "请选择您要删除的颜色!"; the exclamation mark is ASCII.
    return QStringLiteral("请选择您要删除的") + kind + QStringLiteral("!");
}
inline QString MemberPrompt(const QString &kind)
{
    // With kind "尺码" this gives "请输入尺码名称:" followed by the run of blanks, which is kept as part of
    // the text.
    return QStringLiteral("请输入") + kind + QStringLiteral("名称:               ");
}

// Customers and the counterparty editor.
inline const QString kCustomersCaption = QStringLiteral("客户管理");
inline QString SharedMembersCaption(const QString &catalog)
{
    // The catalog is appended straight after the full-width colon, with no blank.
    return QStringLiteral("共享会员管理:") + catalog;
}
inline const QString kEditorCounterpartCaption = QStringLiteral("对象信息编辑");
inline const QString kNewCustomerCaption = QStringLiteral("创建新客户");
inline const QString kChangeCustomerCaption = QStringLiteral("修改客户信息");
inline const QString kDeleteCustomerCommand = QStringLiteral("删除客户");
inline const QString kAllAreas = QStringLiteral("所有区域");
inline const QString kNewMemberTypeEntry = QStringLiteral("创建新会员类型");
inline const QString kAreaRefused = QStringLiteral("对不起,您无权操作本区域!");
inline const QString kChooseCustomerToChange = QStringLiteral("请选择你要修改的客户名称");
inline const QString kEnterCustomerName = QStringLiteral("操作取消,请输入客户名称!   ");
inline const QString kBirthdayFormat =
    QStringLiteral("操作取消,会员生日格式必须为YYYY-MM-DD格式。 如：1998-05-06   ");
inline QString CustomerExists(const QString &name)
{
    // The same form as DuplicateGoodsName, but it speaks of the customer store.
    // CounterpartNameInUse below speaks of the whole system instead.
    return QStringLiteral("操作取消,客户信息库里已经有一个名称相同的 ") + name;
}
inline QString CounterpartNameInUse(const QString &name)
{
    return QStringLiteral("操作取消,系统已经有一个名称相同的 ") + name;
}
inline const QString kCustomerUpdateFailed = QStringLiteral("操作取消,客户信息更新失败");
inline QString ConfirmDeleteCustomer(const QString &name)
{
    return QStringLiteral("确定要删除当前客户“") + name + QStringLiteral("”的信息吗?");
}
// DeleteGoods in goodslist.cpp shows this for every failed delete, whatever the cause.
inline const QString kDataEmptyOrClosed = QStringLiteral("数据为空或数据库已经关闭！  ");

// The customer import.
inline const QString kImportIntro =
    QStringLiteral("数据导入可能会等待比较长时间,请在这段时间内不要对电脑做任何操作,包括鼠标!\r\n"
                   "按\"确定\"后将开始导入数据!\r\n\r\n导入字段：会员号、名称、电话、地址、积分,"
                   "会员生日");
inline const QString kImporting = QStringLiteral("正在导入数据...");
inline QString ImportProgress(int row, int rows, const QString &name)
{
    // Row and total are placed with arg, and nothing checks that row ≤ rows: (3, 120, "A") gives
    // "3/120正在导入 A".
    return QStringLiteral("%1/%2正在导入 ").arg(row).arg(rows) + name;
}
inline const QString kImportDoneCaption = QStringLiteral("操作完毕");
inline QString CustomersImported(int count)
{
    // 12 gives "共导入 12条数据!". GoodsImported reuses this text, so goods and customer imports report
    // alike.
    return QStringLiteral("共导入 ") + QString::number(count) + QStringLiteral("条数据!");
}
using fm::messages::FileUnreadable;
inline const QString kImportNoNameColumn = QStringLiteral("第一行没有“名称”列，无法导入。");

// Member types.
inline const QString kNewMemberTypeCaption = QStringLiteral("新建会员类型");
inline const QString kChooseMemberTypeCaption = QStringLiteral("选择会员类型");
inline const QString kChooseImportMemberType = QStringLiteral("请选择您要导入顾客的会员类型");
inline const QString kNameTheMemberType =
    QStringLiteral("对不起，请为您要建立的会员类型取个名字！");
inline const QString kEnterMemberTypeRate =
    QStringLiteral("对不起，您输入该会员类型所享受的折扣率！");
inline const QString kMemberTypeExists = QStringLiteral("对不起，您输入的会员类型系统已存在！");
// A discount of "85折" is entered as 0.85; the hint shows the user that conversion.
inline const QString kRateHint = QStringLiteral("享受折扣率(例：85折，请输入0.85)");

} // namespace fm::masterdata::messages

// Texts of the customer windows, the counterparty editor and the basic settings window that
// no core operation tells.
namespace fm::masterdata::messages {

// The customer window.
inline const QString kSearchCommand = QStringLiteral("查询");
inline const QString kExportExcelCommand = QStringLiteral("导出Excel");
inline const QString kAddLedgerEntryCommand = QStringLiteral("增加财务记录");
inline const QString kSetMemberPasswordCommand = QStringLiteral("设置会员消费密码");
inline const QString kClearMemberPasswordCommand = QStringLiteral("清空会员消费密码");
inline const QString kPointsExchangeCommand = QStringLiteral("积分兑换");
inline const QString kPointsRecordsCommand = QStringLiteral("积分兑换纪录查询");
inline const QString kImportCustomersCommand = QStringLiteral("导入客户信息");
inline const QString kReadMemberCardCommand = QStringLiteral("读取会员卡");
// A Qt file dialog filter of the form "description (patterns)". kGoodsImportFilter holds the same
// text.
inline const QString kImportFileFilter = QStringLiteral("Excel文件 (*.xls *.xlsx)");
// Our own text: 删除客户 pressed while the list has no current row.
inline const QString kChooseCustomerToDelete = QStringLiteral("请选择你要删除的客户名称");

// The counterparty editor.
inline const QString kNameLabel = QStringLiteral("名称/编号：");
inline const QString kContactLabel = QStringLiteral("联 系 人：");
inline const QString kTelephoneLabel = QStringLiteral("联系电话：");
inline const QString kAddressLabel = QStringLiteral("联系地址：");
inline const QString kAreaLabel = QStringLiteral("所属区域：");
inline const QString kMemberPage = QStringLiteral("会员信息");
inline const QString kMemberTypeLabel = QStringLiteral("会员类型：");
inline const QString kPointsLabel = QStringLiteral("当前积分：");
inline const QString kMemberNumberLabel = QStringLiteral("会 员 号：");
inline const QString kBirthdayLabel = QStringLiteral("会员生日：");
inline const QString kSaveCommand = QStringLiteral("保 存");
inline const QString kExitEscCommand = QStringLiteral("退 出 Esc");

// The member type dialogs and the batch chooser.
inline const QString kRateLabel = QStringLiteral("折扣率：");
inline const QString kOk = QStringLiteral("确定");
inline const QString kCancel = QStringLiteral("取消");
inline const QString kBatchImportCaption = QStringLiteral("批量导入");

// The basic settings window.
inline const QString kBasicSettingsCaption = QStringLiteral("基础信息设置");
inline const QString kChooseCategoryNote =
    QStringLiteral("请在左边的信息类目栏选择你要操作的类目!");
inline const QString kChooseCategoryFirst =
    QStringLiteral("请先在左边的类目栏选择您要操作的类目！");
inline const QString kAddCommand = QStringLiteral("增加");
inline const QString kChangeCommand = QStringLiteral("修改");
inline const QString kSaveSettingsCommand = QStringLiteral("保存");
inline const QString kDeleteCommand = QStringLiteral("删除");
inline const QString kRefreshCommand = QStringLiteral("刷新");
inline const QString kCloseCommand = QStringLiteral("关闭");
inline const QString kFindNamePrompt = QStringLiteral("请输入你要查询的名称：           ");

} // namespace fm::masterdata::messages

// The goods management window "物品管理" and the goods query window "商品信息查询".
namespace fm::masterdata::messages {

inline const QString kGoodsManagementCaption = QStringLiteral("物品管理");
inline const QString kGoodsQueryCaption = QStringLiteral("商品信息查询");
// The goods windows' own, shorter refusal of a command whose right the operator lacks.
inline QString GoodsWindowNoPermission(const QString &permission)
{
    // With keys::kDeleteGoodsPermission this reads "对不起，使用本功能必须要有“删除商品基本信息”的权限！".
    return QStringLiteral("对不起，使用本功能必须要有“") + permission + QStringLiteral("”的权限！");
}
// These are references to the common captions, like kSystemHint and kHint above.
inline const QString &kNoPermissionCaption = fm::messages::kNoPermissionCaption;
inline const QString &kHintInfo = fm::messages::kHintInfoCaption;

// Status texts of long steps.
inline const QString kLoadingData = QStringLiteral("正在加载数据....");
inline const QString kReceivingData = QStringLiteral("数据接收中,请稍候...");
inline const QString kUpdatingData = QStringLiteral("数据更新中,请稍候...");
inline const QString kReadingData = QStringLiteral("数据读取中,请稍候...");
// DeleteGoods shows this as the status while it deletes, then clears the status with an empty
// QString.
inline const QString kDeletingData = QStringLiteral("数据删除中,请稍候...");

// Controls.
inline const QString kGoodsNameLabel = QStringLiteral("商品名称");
inline const QString kHideZeroStock = QStringLiteral("库存为零的商品不显示");
inline const QString kCreateGoodsCommand = QStringLiteral("创建新物品");
inline const QString kDeleteGoodsCommand = QStringLiteral("删除物品");
inline const QString kPrintGoodsCommand = QStringLiteral("打印商品信息");
inline const QString kStocktakeCommand = QStringLiteral("库存盘点");
inline const QString kTransferCommand = QStringLiteral("仓库调拨");
inline const QString kAddStockCommand = QStringLiteral("增加库存");
inline const QString kStockRowsHint =
    QStringLiteral("点击下面的库存分布信息，可对物品进行盘点或仓库调拨");
inline const QString kGoodsListCaption = QStringLiteral("商品基本信息");
inline const QString kStockListCaption = QStringLiteral("商品库存分布");
inline const QString kTreeCaption = QStringLiteral("商品分类");
inline QString StockCaption(const QString &goods)
{
    // The goods name comes first, then a blank: "A" gives "A 库存分布".
    return goods + QStringLiteral(" 库存分布");
}
inline const QString kTreeHintFirst = QStringLiteral("在此点击鼠标右键");
inline const QString kTreeHintSecond = QStringLiteral("可对分类进管理 !");
inline const QString kSalesEntryCommand = QStringLiteral("销售开单");
inline const QString kSalesQueryCommand = QStringLiteral("销售查询");
inline const QString kReceivablesCommand = QStringLiteral("应收款查询");
// A yes flag of the goods query window's 会员折扣 and 参与积分 columns.
inline const QString kFlagYes = QStringLiteral("   是   ");

// Refusals and questions.
inline const QString kChooseGoodsToAddStock = QStringLiteral("请选择你要增加库存的物品名称");
inline const QString kChooseGoodsToModify = QStringLiteral("请选择你要修改的物品名称");
// Our own text: 删除物品 pressed while the list has no current row.
inline const QString kChooseGoodsToDelete = QStringLiteral("请选择你要删除的物品名称");
inline QString ConfirmDeleteGoods(const QString &name)
{
    // DeleteGoods asks this question. Declining deletes nothing and returns false.
    return QStringLiteral("确定要删除当前物品“") + name
           + QStringLiteral("”的信息吗,删除后其库存数量也将被删除！！！");
}
inline QString ConfirmDeleteStockRow(const QString &name)
{
    return QStringLiteral("确定要删除当前物品“") + name + QStringLiteral("”的库存！！！");
}
inline const QString kNothingToPrint =
    QStringLiteral("请先查询到可用信息后，再使用本打印功能！       ");
inline const QString kExportFillFailed = QStringLiteral("导入数据出错！请检查文件的格式是否正确！");
inline const QString kStockWarning =
    QStringLiteral("该物品有计量单位转换比率未设置(红色部分)，请在对应单位上点击鼠标右键进行设置");
inline QString GoodsTotals(const QString &stock, const QString &value, const QString &cost)
{
    // The three figures arrive already formatted by GoodsTotalsText. Only the second and third are
    // followed by 元.
    return QStringLiteral("库存总数量：") + stock + QStringLiteral("    时价总金额：") + value
           + QStringLiteral(" 元      库存总平均成本：") + cost + QStringLiteral(" 元");
}
// Our own text: the stock rows could not be put into the main unit before showing them.
inline const QString kNormaliseFailed =
    QStringLiteral("库存分布整理失败，下面显示的是整理前的库存。");

// Stock-row context menu.
inline const QString kSetUnitRatioCommand = QStringLiteral("设置单位转换比率");
inline const QString kExportFileCommand = QStringLiteral("导出Excel文件");
inline const QString kPrintStockRowsCommand = QStringLiteral("打印库存分布明细");
inline const QString kEditAttributesCommand = QStringLiteral("修改商品属性");
inline const QString kDeleteStockRowCommand = QStringLiteral("删除该库存商品");
inline const QString kUnitNeedsNoRatio = QStringLiteral("该计量单位无须设置！        ");
inline const QString kUnitAlreadyListed =
    QStringLiteral("系统已经存在一个相同的计量单位！         ");
inline const QString kStockRowsExportName = QStringLiteral("单商品库存分布");

// Goods context menu: the display ratios.
inline const QString kCategoryRatioMenu = QStringLiteral("类型比率设置");
inline const QString kGoodsRatioMenu = QStringLiteral("单个商品比率设置");
inline QString CategoryRatioItem(const QString &shownColumn)
{
    // With "采购价" this gives "设置采购价比率", and GoodsAmountItem gives "设置商品采购价".
    return QStringLiteral("设置") + shownColumn + QStringLiteral("比率");
}
inline QString GoodsAmountItem(const QString &shownColumn)
{
    return QStringLiteral("设置商品") + shownColumn;
}
inline QString CategoryRatioTitle(const QString &category, const QString &column)
{
    // ("男装", "销售价") gives "男装 - 销售价比率设置"; GoodsAmountTitle builds the same shape ending in 金额设置.
    return category + QStringLiteral(" - ") + column + QStringLiteral("比率设置");
}
inline QString GoodsAmountTitle(const QString &goods, const QString &column)
{
    return goods + QStringLiteral(" - ") + column + QStringLiteral("金额设置");
}
inline const QString kCategoryRatioPrompt = QStringLiteral("请输入比率！             ");
inline const QString kGoodsAmountPrompt =
    QStringLiteral("请输入比率！                             ");
inline const QString kBadAmount = QStringLiteral("输入金额有误！    ");
// Our own text: a category ratio asked for while no category below the root is selected.
inline const QString kChooseCategoryForRatio = QStringLiteral("请先在左边选择一个商品分类！");
// Our own text: an exported file that no program on this computer opens.
inline QString ExportedNotOpened(const QString &path)
{
    // The path is shown as given, between the fixed opening and the sentence about the missing
    // program.
    return QStringLiteral("文件已导出到 ") + path
           + QStringLiteral("，但没有找到可以打开它的程序。");
}
// Our own text: the ratio file could not be written.
inline QString RatioFileUnwritable(const QString &path)
{
    return QStringLiteral("无法写入比率文件 ") + path;
}

// Category tree.
inline const QString kBatchStrategyCommand = QStringLiteral("批量设置价格策略");
// Our own text: a category could not be added, renamed or deleted.
inline const QString kCategoryChangeFailed = QStringLiteral("分类没有保存，数据库更新失败！");

// Printing: the operator variable of the goods reports.
inline const QString kOperatorPrefix = QStringLiteral("操作员：");

} // namespace fm::masterdata::messages

// Barcode labels, the goods imports and the colour-and-size batch entry.
namespace fm::masterdata::messages {

inline const QString kLabelCaption = QStringLiteral("条码打印");
inline const QString kLabelNameLabel = QStringLiteral("品名：");
inline const QString kLabelCodeLabel = QStringLiteral("条码：");
inline const QString kLabelListPriceLabel = QStringLiteral("原价：");
inline const QString kLabelSalePriceLabel = QStringLiteral("售价：");
inline const QString kLabelSizeLabel = QStringLiteral("尺码：");
inline const QString kLabelColourLabel = QStringLiteral("颜色：");
inline const QString kBrowseCommand = QStringLiteral("浏览");
inline const QString kOldLabelPrinting = QStringLiteral("旧版本打印");
inline const QString kPrintNowCommand = QStringLiteral("立即打印");
inline const QString kQuitCommand = QStringLiteral("退出");
inline const QString kChooseGoodsCaption = QStringLiteral("选择商品");
inline const QString kPrintGoodsLabelCommand = QStringLiteral("打印商品条码");
// Our own texts: the outside label program is missing or does not start.
inline QString LabelProgramMissing(const QString &path)
{
    // The path shown is the one LabelProgramPath builds from the program folder.
    return QStringLiteral("没有找到条码打印程序 ") + path + QStringLiteral("，标签没有打印。");
}
inline QString LabelProgramFailed(const QString &path)
{
    return QStringLiteral("条码打印程序 ") + path + QStringLiteral(" 无法启动，标签没有打印。");
}

// Imports.
inline const QString kImportBasicCommand = QStringLiteral("导入商品基本信息");
inline const QString kImportFullCommand = QStringLiteral("导入商品信息");
inline const QString kGoodsImportIntro =
    QStringLiteral("数据导入可能会等待比较长时间,请在这段时间内不要对电脑做任何操作,包括鼠标!\r\n"
                   "按\"确定\"后将开始导入数据!\r\n\r\n");
inline const QString kBasicImportFields =
    QStringLiteral("导入字段：编码、名称、类型、规格、单位、采购价、销售价、生产单位");
inline const QString kGoodsImportFilter = QStringLiteral("Excel文件 (*.xls *.xlsx)");
inline QString CreatingProgress(int row, int rows, const QString &name)
{
    // The same shape as ImportProgress with 创建 in place of 导入: (1, 50, "A") gives "1/50正在创建 A".
    return QStringLiteral("%1/%2正在创建 ").arg(row).arg(rows) + name;
}
inline QString GoodsImported(int count)
{
    // Forwards to CustomersImported, so changing that text changes both imports.
    return CustomersImported(count);
}
// Our own texts: the row where the basic import stopped, and the rows the full import
// could not store.
inline QString ImportStoppedAt(int row, const QString &name, const QString &cause)
{
    // The row number is placed with arg before the name, and the cause starts on a new line: (5,
    // "A", c) gives "第5行“A”没有导入，导入已停止：" then \r\n then c.
    return QStringLiteral("第%1行“").arg(row) + name + QStringLiteral("”没有导入，导入已停止：\r\n")
           + cause;
}
inline QString RowsNotImported(const QStringList &rows, const QString &cause)
{
    // The rows are joined with "、". An empty list leaves only the opening, a line break and the
    // cause.
    return QStringLiteral("以下行没有导入：") + rows.join(QStringLiteral("、"))
           + QStringLiteral("\r\n") + cause;
}
inline QString RowLabel(int row, const QString &name)
{
    // Gives the same "第n行“name”" form that opens ImportStoppedAt, so an entry of RowsNotImported's
    // list reads the same way.
    return QStringLiteral("第%1行“").arg(row) + name + QStringLiteral("”");
}

// The colour-and-size batch entry.
inline const QString kBatchEntryCaption = QStringLiteral("批量录入");
inline const QString kBatchEntryHeading = QStringLiteral("颜 色 尺 码 批 量 录 入");
// The doubled backslash is a C++ escape; the text shows a single one, 颜色\尺码.
inline const QString kBatchEntryCorner = QStringLiteral("颜色\\尺码");
inline const QString kBatchColourLabel = QStringLiteral("颜色");
inline const QString kBatchSizeLabel = QStringLiteral("尺码");
inline const QString kBatchPriceLabel = QStringLiteral("单价:");
// The text starts with 元, the currency of the price before it, and then the unit label.
inline const QString kBatchUnitLabel = QStringLiteral("元  单位:");
inline QString BatchTotals(int quantity, const QString &amount)
{
    // The quantity is an int turned into text here, while the amount arrives already formatted:
    // (24, "1200.00") gives "总数量:24   总金额:1200.00".
    return QStringLiteral("总数量:") + QString::number(quantity) + QStringLiteral("   总金额:")
           + amount;
}

} // namespace fm::masterdata::messages

/*
 * Declares every table of the four databases (business, print, settings, reference) as data and
 * turns those declarations into SQLite or PostgreSQL statement texts. The Table builder collects
 * columns in call order into a TableDef, and the table lists are joined once into the static list
 * that SchemaTables returns; FindTable and FindColumn hand out pointers into it. The index list is
 * matched to a table by database and name when index statements are built. Every function here
 * only builds text; running the statements, and in what order, is left to the caller.
 */
#include "schema.h"

#include <QLocale>

#include <initializer_list>

using namespace Qt::StringLiterals;

namespace fm::db {

namespace {

// Whether a column belongs to the shipped tables or is one the upgrade adds when missing.
enum class Mark { Installed, Upgrade };
// Shorthand so the table lists can write Upgrade where a Mark is expected.
constexpr Mark Upgrade = Mark::Upgrade;

using Names = std::initializer_list<const char *>;

// Writes a table in the grouping the data model uses: several names sharing one type.
class Table
{
public:
    // Starts a definition with no columns; every other TableDef field keeps its default until
    // createdByUpgrade or postgresOnly sets it.
    Table(const char *name, Database database)
    {
        m_def.name = QString::fromUtf8(name);
        m_def.database = database;
    }

    // Adds the single "ID" column of type Key and marks it primary key; last() is that column
    // because add appends exactly one name here. The mark lets the key itself be an upgrade
    // addition, as in 商品基本信息.
    Table &key(Mark mark = Mark::Installed)
    {
        add({"ID"}, ColumnType::Key, 0, {}, mark);
        m_def.columns.last().primaryKey = true;
        return *this;
    }
    // A text primary key instead of ID, always installed and not null; its definition gets "not
    // null primary key" from ColumnDefinition, unlike a Key column whose type text already carries
    // the key.
    Table &textKey(const char *name, int length)
    {
        add({name}, ColumnType::Text, length, {}, Mark::Installed);
        m_def.columns.last().primaryKey = true;
        m_def.columns.last().notNull = true;
        return *this;
    }
    // A length of 0 makes SqlType write plain "text"; any positive length becomes varchar(length).
    Table &text(Names names, int length = 0, Mark mark = Mark::Installed)
    {
        return add(names, ColumnType::Text, length, {}, mark);
    }
    Table &integer(Names names, Mark mark = Mark::Installed)
    {
        return add(names, ColumnType::Integer, 0, {}, mark);
    }
    // Because Mark is an enum class, an int never converts to it, so integer(names, 2, Upgrade)
    // picks this overload with default 2, while integer(names, Upgrade) picks the one without a
    // default.
    Table &integer(Names names, int defaultValue, Mark mark = Mark::Installed)
    {
        return add(names, ColumnType::Integer, 0, defaultValue, mark);
    }
    Table &real(Names names, Mark mark = Mark::Installed)
    {
        return add(names, ColumnType::Double, 0, {}, mark);
    }
    // Called with an int, as in real({"数量"}, 0), this overload is still chosen: 0 converts to
    // double but not to Mark, so the column gets a double default of 0.
    Table &real(Names names, double defaultValue, Mark mark = Mark::Installed)
    {
        return add(names, ColumnType::Double, 0, defaultValue, mark);
    }
    Table &boolean(Names names, Mark mark = Mark::Installed)
    {
        return add(names, ColumnType::Boolean, 0, {}, mark);
    }
    // The default is passed as a bool, so a caller can choose it at run time, as HeldLines does
    // with its print flag.
    Table &boolean(Names names, bool defaultValue, Mark mark = Mark::Installed)
    {
        return add(names, ColumnType::Boolean, 0, defaultValue, mark);
    }
    Table &dateTime(Names names, Mark mark = Mark::Installed)
    {
        return add(names, ColumnType::DateTime, 0, {}, mark);
    }
    Table &binary(Names names, Mark mark = Mark::Installed)
    {
        return add(names, ColumnType::Binary, 0, {}, mark);
    }
    // Applies to the column added last.
    Table &notNull()
    {
        // Precondition: at least one column has been added before this call, since it writes to
        // columns.last().
        m_def.columns.last().notNull = true;
        return *this;
    }
    Table &createdByUpgrade()
    {
        // Only sets the table-level flag; the columns are unaffected.
        m_def.createdByUpgrade = true;
        return *this;
    }
    Table &postgresOnly()
    {
        // Only sets the table-level flag; the statement builders in this file do not read it.
        m_def.postgresOnly = true;
        return *this;
    }

    // Returns a copy of the accumulated definition, which lets a Table, or the Table& a chain
    // returns, stand directly in a TableDef list or return statement.
    operator TableDef() const { return m_def; }

private:
    // Appends one ColumnDef per name, in the order given, all sharing the same type, length,
    // default and mark; the column order of the create statement is therefore the order of calls
    // and names. An empty QVariant as default means ColumnDefinition writes no default clause.
    Table &add(Names names, ColumnType type, int length, const QVariant &defaultValue, Mark mark)
    {
        for (const char *name : names) {
            ColumnDef column;
            column.name = QString::fromUtf8(name);
            column.type = type;
            column.length = length;
            column.defaultValue = defaultValue;
            column.upgrade = mark == Mark::Upgrade;
            m_def.columns.append(column);
        }
        return *this;
    }

    // The definition built so far, copied out by the conversion operator.
    TableDef m_def;
};

constexpr Database Business = Database::Business;
constexpr Database Print = Database::Print;

// The held-document tables exist in the business and the print database with small
// differences: the print header orders 单据状态 and 送货车号 the other way round; in the print
// lines the flags default to true, 件数 precedes 操作员, and more columns are upgrade additions.
TableDef HeldHeaders(Database database)
{
    Table table("临时开单集", database);
    table.createdByUpgrade()
        .key()
        .text({"表类"}, 20)
        .text({"单号"}, 32)
        .text({"业务员", "对象"}, 50)
        .text({"电话", "地址"}, 100)
        .text({"仓库"}, 20)
        .dateTime({"制单日期"});
    // The two branches add the same three columns in a different order, so the order of calls, not
    // the set of names, is what tells the print layout from the business one.
    if (database == Print)
        table.text({"单据状态"}, 100).text({"送货车号", "制单人"}, 50);
    else
        table.text({"送货车号"}, 50).text({"单据状态"}, 100).text({"制单人"}, 50);
    // 对象所属 is an upgrade column with default 0 in both databases; the Table& returned by the chain
    // converts to TableDef here.
    return table.integer({"对象所属"}, 0, Upgrade);
}

TableDef HeldLines(Database database)
{
    // One chain of calls serves both databases: printUpgrade is Upgrade for print and Installed
    // for business, so for example 操作时间, 仓库 and 原价 are upgrade additions only in the print copy.
    const bool print = database == Print;
    const Mark printUpgrade = print ? Upgrade : Mark::Installed;
    Table table("临时数据表", database);
    table.createdByUpgrade()
        .key()
        .text({"单号"}, 32)
        .text({"表类"}, 20)
        .integer({"序号", "商品ID"}, 0)
        .text({"编码"}, 32)
        .text({"名称"}, 100)
        .text({"类型", "规格"}, 20)
        .text({"批号"}, 50)
        .dateTime({"操作时间"}, printUpgrade)
        .dateTime({"生产日期"})
        .text({"生产单位"}, 50)
        .text({"保质期"}, 15)
        .text({"仓库"}, 50, printUpgrade)
        .text({"尺码", "颜色"}, 10)
        .real({"数量"}, 0)
        .text({"单位"}, 10)
        .real({"单价"}, 0)
        .real({"原价"}, 0, printUpgrade);
    // In print 件数 is installed and 操作员 is an upgrade addition; in business both come from one call
    // with length 50, 操作员 first.
    if (print)
        table.text({"件数"}, 50).text({"操作员"}, 50, Upgrade);
    else
        table.text({"操作员", "件数"}, 50);
    // The default is the print flag itself: true in the print database, false in the business one.
    return table.boolean({"参与折扣", "参与积分"}, print)
        .text({"备注"}, 255)
        .text({"编码2"}, 50, Upgrade)
        .text({"附加1", "附加2", "附加3", "附加4"}, 100, Upgrade)
        .real({"折扣率"}, 1, Upgrade)
        .dateTime({"有效日期"}, Upgrade);
}

// Shared by both databases; the text columns have no length, so they become plain text, and the
// figures have no default.
TableDef SalesRanking(Database database)
{
    return Table("销售排行", database)
        .text({"名称", "规格", "单位"})
        .real({"销售数量", "销售总额", "采购数量", "采购总额", "平均成本", "总利润"});
}

// Builds the list afresh on each call; SchemaTables calls it only once and keeps the result.
QList<TableDef> BusinessTables()
{
    // Every entry is a Table converted to TableDef, except the shared HeldHeaders, HeldLines and
    // SalesRanking definitions, which are already TableDefs.
    return {
        Table("商品基本信息", Business)
            .key(Upgrade)
            .integer({"商品ID"}, 0, Upgrade)
            .text({"编码"})
            .text({"条形码"}, 50, Upgrade)
            .text({"名称", "简码", "类型"})
            .integer({"类别"}, 2, Upgrade)
            .text({"规格", "单位"})
            .real({"采购价", "销售价"})
            .real({"批发价", "特价"}, 0, Upgrade)
            .text({"普客售价", "会员售价"}, 50, Upgrade)
            .real({"普客折扣", "会员折扣"}, 1, Upgrade)
            .boolean({"启用价格策略"}, false, Upgrade)
            .boolean({"参与折扣", "参与积分"}, true, Upgrade)
            .real({"成本"}, 0, Upgrade)
            .integer({"库存下限"})
            .text({"生产单位", "保质期"})
            .dateTime({"生产日期"}, Upgrade)
            .dateTime({"创建时间"})
            .text({"状态"})
            .text({"颜色组", "尺码组"}, 50, Upgrade)
            .boolean({"批量颜色尺码"}, false, Upgrade),
        Table("商品单位", Business)
            .text({"商品名称", "单位名称"})
            .real({"比率", "采购价", "销售价", "批发价", "特价"})
            .real({"会员价"}, 0, Upgrade),
        // 数量 is kept as text formatted with the configured decimal places.
        Table("库存", Business)
            .text({"编码", "名称", "简码", "类型", "规格", "单位", "仓库", "数量"})
            .real({"采购价"}),
        Table("出入库集", Business)
            .key()
            .text({"单据号", "单据类型"})
            .text({"出入"}, 10, Upgrade)
            .text({"对象"})
            .integer({"对象所属"}, 0, Upgrade)
            .text({"业务员", "仓库"})
            .text({"电话"}, 100, Upgrade)
            .text({"地址"}, 200, Upgrade)
            .text({"送货车号"}, 50, Upgrade)
            .dateTime({"单据日期", "操作时间"})
            .text({"操作员"})
            .real({"上欠金额"}, 0, Upgrade)
            .real({"应结金额", "优惠金额", "已结金额"})
            .real({"初期已结"}, 0, Upgrade)
            .text({"结算方式"})
            .text({"是否开票"}, 50, Upgrade)
            .integer({"品种数"})
            .text({"备注"}),
        Table("出入库表", Business)
            .key()
            .text({"单据编号", "单据类型"})
            .text({"出入"}, 10, Upgrade)
            .integer({"序号"}, 0, Upgrade)
            .text({"对象", "业务员", "操作员", "仓库"})
            .dateTime({"单据日期", "操作时间"})
            .integer({"商品ID"}, 0, Upgrade)
            .text({"编码"})
            .text({"编码2"}, 50, Upgrade)
            .text({"名称", "类型", "规格"})
            .text({"批号"}, 255, Upgrade)
            .dateTime({"生产日期"})
            .dateTime({"有效日期"}, Upgrade)
            .text({"保质期", "生产单位"})
            .text({"尺码", "颜色"}, 10, Upgrade)
            .text({"单位"})
            .real({"比率", "数量", "已出数量"})
            .real({"退货数"}, 0, Upgrade)
            .real({"单价"})
            .real({"原价"}, 0, Upgrade)
            .real({"采购价", "销售价"})
            .real({"成本"}, 0, Upgrade)
            .real({"折扣率"}, 1, Upgrade)
            .text({"件数"}, 50, Upgrade)
            .boolean({"参与折扣", "参与积分"}, true, Upgrade)
            .text({"检验报告号"}, 50, Upgrade)
            .dateTime({"开票日期"}, Upgrade)
            .text({"发票号码"}, 100, Upgrade)
            .real({"开票金额"}, 0, Upgrade)
            .text({"附加1", "附加2", "附加3", "附加4"}, 100, Upgrade)
            .text({"备注"}),
        Table("常用对象", Business)
            .key()
            .text({"对象类型", "名称", "内容"})
            .integer({"值"}, 0, Upgrade),
        Table("对象管理", Business)
            .createdByUpgrade()
            .key()
            .text({"对象类型"}, 20)
            .text({"名称", "电话", "地址", "注册号"}, 50)
            .text({"联系人"}, 20)
            .real({"结余"}, 0)
            .text({"会员号", "会员类型"}, 50)
            .real({"积分"}, 0)
            .text({"所属区域", "批号"}, 50)
            .dateTime({"生日"}, Upgrade)
            .text({"密码"}, 255, Upgrade),
        Table("顾客", Business)
            .text({"名称", "电话", "地址"})
            .text({"会员号", "会员类型"}, 255, Upgrade)
            .real({"积分", "结余"}, 0, Upgrade),
        Table("供应商", Business).text({"名称", "电话", "地址"}).real({"结余"}, 0, Upgrade),
        Table("财务记录", Business)
            .createdByUpgrade()
            .key()
            .text({"对象"}, 50)
            .text({"摘要"}, 255)
            .text({"类型"}, 50)
            .real({"金额", "结余"}, 0)
            .text({"操作者"}, 20)
            .text({"备注"}, 255)
            .dateTime({"时间"})
            .integer({"对象所属"}, 0, Upgrade),
        // 还款日期 was first added as text and later turned into a date-time; only the final
        // shape is kept.
        Table("还款记录", Business)
            .text({"类型", "对象", "还款方式", "操作员"})
            .dateTime({"还款时间"})
            .dateTime({"还款日期"}, Upgrade)
            .real({"还款金额", "结余"}, 0),
        // 金额 is positive for income, negative for expense.
        Table("日常收支", Business)
            .key()
            .text({"名称", "类型"})
            .real({"金额"})
            .text({"支付方式"}, 50, Upgrade)
            .dateTime({"时间"})
            .text({"操作员"})
            .text({"单号", "终端号"}, 50, Upgrade)
            .text({"备注"}),
        Table("操作员", Business)
            .text({"用户名", "密码", "姓名", "部门", "权限1", "权限2"})
            .text({"操作仓库"}, 255, Upgrade),
        Table("系统设置", Business)
            .text({"公司名称", "公司电话", "公司地址", "最后登陆号"})
            .text({"数据库版本"}, 255, Upgrade),
        Table("仓库调拨", Business)
            .text({"编号", "名称", "规格", "单位", "源仓库", "目标仓库", "操作员"})
            .real({"数量"})
            .dateTime({"操作时间"}),
        Table("生产单位", Business).text({"名称", "电话", "地址", "注册号"}),
        SalesRanking(Business),
        Table("文件", Business)
            .createdByUpgrade()
            .postgresOnly()
            .text({"编号"}, 255)
            .notNull()
            .binary({"值"})
            .text({"文件名"}, 255)
            .integer({"大小"}, 0),
        Table("交接班集", Business)
            .createdByUpgrade()
            .textKey("班次编号", 50)
            .text({"终端号"}, 50)
            .dateTime({"开始时间", "结束时间"})
            .text({"本班操作员", "下班操作员"}, 50)
            .real({"现金结余"}, 0),
        Table("交接班表", Business)
            .createdByUpgrade()
            .key()
            .text({"班次编号", "终端号", "类型", "项目名称", "操作员"}, 50)
            .real({"金额"}, 0),
        Table("商品调整记录", Business)
            .createdByUpgrade()
            .key()
            .dateTime({"时间"})
            .text({"操作类型", "源仓库", "目标仓库"}, 50)
            .text({"名称", "批号"}, 255)
            .dateTime({"生产日期"})
            .text({"规格"}, 255)
            .text({"尺码", "颜色", "单位", "操作员"}, 50)
            .real({"原数量", "调整量"}, 0)
            .dateTime({"有效日期"}, Upgrade),
        Table("商品拆装记录", Business)
            .createdByUpgrade()
            .key()
            .dateTime({"时间", "单据日期"})
            .text({"单据类型", "单据号", "出入", "仓库"}, 50)
            .text({"名称", "规格"}, 255)
            .real({"单价", "数量"}, 0)
            .text({"单位"}, 50)
            .text({"批号"}, 255)
            .dateTime({"生产日期"})
            .text({"尺码", "颜色", "操作员"}, 50)
            .text({"备注"}, 255)
            .dateTime({"有效日期"}, Upgrade),
        Table("考勤记录", Business)
            .createdByUpgrade()
            .key()
            .dateTime({"时间"})
            .text({"考勤类型", "操作员", "班次"}, 50)
            .text({"备注"}, 255),
        Table("商品库", Business)
            .createdByUpgrade()
            .key()
            .text({"仓库"}, 50)
            .integer({"商品ID"}, 0)
            .text({"名称", "批号"}, 255)
            .dateTime({"生产日期"})
            .text({"规格", "尺码", "颜色", "单位"}, 255)
            .real({"比率"}, 1)
            .real({"库存数量"}, 0)
            .dateTime({"有效日期"}, Upgrade),
        HeldHeaders(Business),
        HeldLines(Business),
        // Writes to a separate member database that its commit may still owe (see the
        // transaction guard), and on the member side the batches already applied.
        Table("会员待办", Business)
            .createdByUpgrade()
            .key()
            .text({"批次"}, 40)
            .integer({"序号"}, 0)
            .text({"语句", "参数"})
            .dateTime({"时间"}),
        Table("会员已办", Business).createdByUpgrade().key().text({"批次"}, 40).dateTime({"时间"}),
        Table("配料集", Business)
            .createdByUpgrade()
            .textKey("生产批次", 50)
            .text({"配料编号", "配料班次"}, 50)
            .text({"产品名称"}, 255)
            .real({"数量"}, 0)
            .text({"单位"}, 10)
            .text({"配料员", "审核员", "生产车间", "经办人", "包装规格", "生产总重量", "重量单位",
                   "开工日期", "完工日期"},
                  50)
            .dateTime({"配料日期", "配料时间", "审核日期", "审核时间"}),
        Table("配料表", Business)
            .createdByUpgrade()
            .key()
            .text({"生产批次", "物料编号", "物料名称"}, 50)
            .text({"包装规格", "类型", "仓库"}, 255)
            .real({"用量"}, 0)
            .text({"单位"}, 50)
            .text({"尺码"}, 50, Upgrade)
            .text({"颜色"}, 10, Upgrade),
        Table("不合格品销毁", Business)
            .createdByUpgrade()
            .key()
            .text({"产品名称", "规格", "销毁数量"}, 50)
            .text({"批号"}, 255)
            .dateTime({"生产日期", "销毁日期", "创建日期"})
            .text({"生产部门", "部门签名", "监管单位", "单位签名", "登记人"}, 50)
            .text({"备注", "销毁原因", "销毁方式", "销毁地点"}, 255)
            .text({"单位"}, 50),
        Table("留样记录", Business)
            .createdByUpgrade()
            .key()
            .text({"产品名称", "规格", "留样数量"}, 50)
            .text({"批号"}, 255)
            .dateTime({"生产日期", "留样日期", "创建日期"})
            .text({"保管人", "登记人"}, 50)
            .text({"备注"}, 255)
            .text({"单位"}, 50),
        Table("投料表", Business)
            .createdByUpgrade()
            .key()
            .text({"登记号", "登记人", "批次", "班次"}, 50)
            .text({"产品名称"}, 255)
            .real({"生产数量"}, 0)
            .text({"配料员", "部门", "物料编号", "物料名称", "包装规格", "类型", "用量", "单位"},
                  50)
            .dateTime({"生产日期", "登记时间"}),
        Table("不良品处理", Business)
            .createdByUpgrade()
            .key()
            .text({"记录号"}, 50)
            .text({"供给方"}, 250)
            .text({"登记人", "批次", "规格"}, 50)
            .text({"产品名称"}, 255)
            .real({"不良数量"}, 0)
            .text({"不良描述", "不良原因", "处理意见"}, 250)
            .text({"处理意见部门", "意见人", "处理日期"}, 50)
            .text({"备注"}, 255)
            .text({"单位"}, 50)
            .dateTime({"生产日期", "登记日期", "登记时间"}),
        Table("检验记录", Business)
            .createdByUpgrade()
            .key()
            .text({"检验编号", "表类型"}, 50)
            .text({"送检方"}, 255)
            .text({"制表人"}, 50)
            .dateTime({"生产日期"})
            .text({"批次"}, 50)
            .text({"产品名称"}, 255)
            .text({"执行标准"}, 50)
            .dateTime({"检验日期", "创建日期"})
            .text({"批量", "规格", "单位", "检验部门", "检验员", "送检员", "检验方案", "抽验数",
                   "合格数", "报废数", "检验项目", "分析方法", "检验方法", "标准值", "检验值",
                   "检验结果"},
                  50)
            .text({"备注"}, 255),
    };
}

// Holds the print database's copies of the shared tables and its own buffer and cache tables.
QList<TableDef> PrintTables()
{
    return {
        HeldHeaders(Print),
        HeldLines(Print),
        // 条码秤识别码 and 条码秤输出类型 come with the shipped file; no upgrade adds them.
        Table("前台设置", Print)
            .createdByUpgrade()
            .key()
            .text({"标题1", "标题2", "标题3", "脚注1", "脚注2", "脚注3"}, 255)
            .boolean({"自动打印"})
            .text({"数据库版本"}, 255, Upgrade)
            .integer({"商品编码位数"}, 7, Upgrade)
            .text({"条码秤识别码", "条码秤输出类型"}, 50),
        // 普客售价 and 会员售价 hold prices here, not the price column names of the goods
        // master.
        Table("缓存价格策略", Print)
            .createdByUpgrade()
            .key()
            .text({"名称"}, 200)
            .text({"单位"}, 50)
            .real({"销售价", "批发价", "特价"}, 0)
            .boolean({"参与折扣", "启用价格策略"}, false)
            .real({"普客售价", "会员售价"}, 0),
        Table("低库存统计", Print)
            .createdByUpgrade()
            .key()
            .text({"名称"}, 50)
            .real({"当前库存", "库存下限"}, 0)
            .text({"单位", "规格"}, 50),
        Table("销售统计", Print)
            .createdByUpgrade()
            .key()
            .text({"名称"}, 50)
            .real({"比率"}, 0)
            .text({"类型", "对象", "业务员"}, 50)
            .real({"数量", "金额", "成本", "利润"}, 0)
            .text({"规格"}, 50)
            .dateTime({"生产日期"})
            .text({"批号", "尺码", "颜色", "单位", "仓库"}, 50),
        // A print buffer: dates other than 操作时间 arrive as formatted texts.
        Table("打印出入库", Print)
            .text({"机器号", "单据编号", "单据类型", "对象", "业务员", "操作员"})
            .dateTime({"操作时间"})
            .text({"单据日期", "编码", "名称", "规格", "单位", "仓库"})
            .real({"数量", "采购价", "金额"})
            .text({"生产日期", "保质期", "备注"})
            .integer({"序号"}, 0, Upgrade)
            .text({"批号"}, 255, Upgrade),
        Table("库存", Print)
            .text({"编码", "名称", "规格", "数量", "单位"})
            .real({"采购价", "金额"})
            .text({"存放仓库"}),
        // The figures are written as formatted number texts.
        Table("分库统计", Print)
            .text({"仓库", "入库", "采退", "出库", "销退", "成本", "利润", "损益"}),
        SalesRanking(Print),
    };
}

// Two tables only; neither has an upgrade column.
QList<TableDef> SettingsTables()
{
    const Database settings = Database::Settings;
    return {
        // The ID order is the column order of a grid; 宽度 is in pixels.
        Table("字段设置", settings)
            .key()
            .text({"类型"}, 50)
            .text({"字段", "别名"}, 100)
            .boolean({"显示"})
            .integer({"宽度"}),
        Table("别名", settings).text({"字段", "别名"}, 100),
    };
}

// Its table has the same name as a business table; FindTable and the index list tell them apart by
// database.
QList<TableDef> ReferenceTables()
{
    return {
        Table("商品基本信息", Database::Reference)
            .text({"编码", "名称", "规格", "单位", "生产单位"})
            .real({"采购价", "销售价"}),
    };
}

// One entry of the fixed index list; CreateIndexStatements turns each entry into one create index
// statement.
struct IndexDef
{
    // Together with table, selects the TableDef the index belongs to; a table of the same name in
    // another database gets no index from this entry.
    Database database;
    // Compared with TableDef::name after conversion from UTF-8, so it must be spelled exactly as
    // in the table lists.
    const char *table;
    const char *name; // the index is named ix_/ux_ + table + "_" + name
    QString columns;  // column names or expressions, as statements write them
    // Also picks the ux_ prefix instead of ix_ for the name.
    bool unique = false;
};

// Shorthand for the index list, as Business and Print above.
constexpr Database Reference = Database::Reference;

// Unique: a document number, a goods name, a stock row's identity, a batch of pending
// member changes; two workstations writing at once cannot duplicate them. The others serve
// the look-ups run on every posting, till scan and list, and the statistics' periods of
// one kind of document or of the cash book.
const QList<IndexDef> &Indexes()
{
    // Built on the first call and kept; the unique 商品库 identity entry takes its column list from
    // StockRowIdentity(), so it follows whatever kStockRowIdentity names. Several tables appear
    // for both Business and Print with the same index name; the database field keeps them apart.
    static const QList<IndexDef> indexes = {
        {Business, "出入库集", "单据号", u"单据号"_s, true},
        {Business, "出入库表", "单据编号", u"单据编号"_s},
        {Business, "出入库表", "名称", u"名称"_s},
        {Business, "出入库表", "单据类型_单据日期", u"单据类型, 单据日期"_s},
        {Business, "出入库集", "单据类型_单据日期", u"单据类型, 单据日期"_s},
        {Business, "日常收支", "时间", u"时间"_s},
        {Business, "商品库", "名称_仓库", u"名称, 仓库"_s},
        {Business, "商品库", "identity", StockRowIdentity(), true},
        {Business, "商品基本信息", "名称", u"名称"_s, true},
        {Business, "商品基本信息", "编码", u"编码"_s},
        {Business, "商品基本信息", "条形码", u"条形码"_s},
        {Reference, "商品基本信息", "编码", u"编码"_s},
        {Business, "商品单位", "商品名称_单位名称", u"商品名称, 单位名称"_s},
        {Business, "常用对象", "对象类型", u"对象类型"_s},
        {Business, "对象管理", "对象类型_名称", u"对象类型, 名称"_s},
        {Business, "财务记录", "对象", u"对象"_s},
        {Business, "临时数据表", "表类_单号", u"表类, 单号"_s},
        {Print, "临时数据表", "表类_单号", u"表类, 单号"_s},
        {Business, "临时数据表", "单号", u"单号"_s},
        {Print, "临时数据表", "单号", u"单号"_s},
        {Business, "临时开单集", "表类", u"表类"_s},
        {Print, "临时开单集", "表类", u"表类"_s},
        {Business, "临时开单集", "单号", u"单号"_s},
        {Print, "临时开单集", "单号", u"单号"_s},
        {Print, "缓存价格策略", "名称_单位", u"名称, 单位"_s},
        {Business, "商品库", "批号", u"批号"_s},
        {Business, "会员待办", "批次", u"批次"_s},
        {Business, "会员已办", "批次", u"批次"_s, true},
    };
    // Callers get a reference to the one static list.
    return indexes;
}

// Maps a column type to the engine's type text: a Key becomes "integer primary key autoincrement"
// on SQLite and "serial primary key" on PostgreSQL; text of length 20 becomes varchar(20), of
// length 0 plain text.
QString SqlType(const ColumnDef &column, Dialect dialect)
{
    const bool sqlite = dialect == Dialect::Sqlite;
    switch (column.type) {
    case ColumnType::Key:
        return sqlite ? u"integer primary key autoincrement"_s : u"serial primary key"_s;
    case ColumnType::Integer:
        return u"integer"_s;
    case ColumnType::Double:
        return u"double precision"_s;
    case ColumnType::Boolean:
        return u"boolean"_s;
    case ColumnType::DateTime:
        return u"timestamp"_s;
    case ColumnType::Text:
        return column.length > 0 ? u"varchar(%1)"_s.arg(column.length) : u"text"_s;
    case ColumnType::Binary:
        return sqlite ? u"blob"_s : u"bytea"_s;
    }
    // Reached only for a value outside the enum; the column then gets no type text.
    return {};
}

// Writes a default value as literal text. Ints and long longs are written as whole numbers; a
// double uses the shortest form that reads back to the same value, so 1.0 gives "1" and 0.1 gives
// "0.1"; anything else becomes a quoted string with each single quote doubled, so it's becomes
// 'it''s'.
QString SqlLiteral(const QVariant &value, Dialect dialect)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        // SQLite has no boolean literals before 3.23 and stores booleans as 0/1 anyway.
        if (dialect == Dialect::Sqlite)
            return value.toBool() ? u"1"_s : u"0"_s;
        // PostgreSQL gets the keyword literals; the SQLite branch above writes 1 or 0.
        return value.toBool() ? u"true"_s : u"false"_s;
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        return u"'"_s + value.toString().replace(u"'"_s, u"''"_s) + u"'"_s;
    }
}

// Builds one column clause in the order name, type, default, not null, primary key. For example
// the ID key gives "id" integer primary key autoincrement on SQLite, and textKey("班次编号", 50) gives
// "班次编号" varchar(50) not null primary key.
QString ColumnDefinition(const ColumnDef &column, Dialect dialect)
{
    // The name is quoted and lower-cased by QuoteIdentifier, so every statement here refers to
    // columns in one consistent form.
    QString sql = QuoteIdentifier(column.name) + u' ' + SqlType(column, dialect);
    if (column.type == ColumnType::Key)
        return sql;
    // A Key column has already returned, so a key never gets a default or a second primary key
    // clause.
    if (!column.defaultValue.isNull())
        sql += u" default "_s + SqlLiteral(column.defaultValue, dialect);
    if (column.notNull)
        sql += u" not null"_s;
    if (column.primaryKey)
        sql += u" primary key"_s;
    return sql;
}

} // namespace

// Joined once, on first use, in the order business, print, settings, reference; the list is never
// changed afterwards, so pointers from FindTable and FindColumn stay valid for the rest of the
// program.
const QList<TableDef> &SchemaTables()
{
    static const QList<TableDef> tables =
        BusinessTables() + PrintTables() + SettingsTables() + ReferenceTables();
    return tables;
}

// Linear scan returning the first table whose database matches and whose name matches exactly,
// case included; nullptr when none does.
const TableDef *FindTable(Database database, const QString &name)
{
    for (const TableDef &table : SchemaTables()) {
        if (table.database == database && table.name == name)
            return &table;
    }
    return nullptr;
}

// Unlike FindTable, the name compares case-insensitively, so "id" finds the ID column; nullptr
// when the table has no such column.
const ColumnDef *FindColumn(const TableDef &table, const QString &name)
{
    for (const ColumnDef &column : table.columns) {
        if (column.name.compare(name, Qt::CaseInsensitive) == 0)
            return &column;
    }
    return nullptr;
}

QString QuoteIdentifier(const QString &name)
{
    // Lower case is the form PostgreSQL gives unquoted names, so statements can write ID
    // unquoted on both engines (SQLite ignores the case of names anyway).
    QString quoted = name.toLower();
    // Embedded double quotes are doubled after lower-casing, so a"B becomes "a""b" and cannot end
    // the quoted name early.
    quoted.replace(u"\""_s, u"\"\""_s);
    return u'"' + quoted + u'"';
}

// Because of "if not exists", running this against a table that is already there changes nothing
// and adds none of its missing columns; AddColumnStatement covers those.
QString CreateTableStatement(const TableDef &table, Dialect dialect)
{
    QStringList columns;
    columns.reserve(table.columns.size());
    for (const ColumnDef &column : table.columns)
        columns.append(ColumnDefinition(column, dialect));
    return u"create table if not exists %1 (%2)"_s.arg(QuoteIdentifier(table.name),
                                                       columns.join(u", "_s));
}

// Returns an empty string, meaning no statement, for a key column on SQLite, whose alter table
// cannot add a primary key column; RebuildWithKeyStatements recreates such a table instead. On
// PostgreSQL the full clause, including serial primary key, is added in place.
QString AddColumnStatement(const QString &table, const ColumnDef &column, Dialect dialect)
{
    const bool primaryKey = column.primaryKey || column.type == ColumnType::Key;
    if (primaryKey && dialect == Dialect::Sqlite)
        return {};
    return u"alter table %1 add column %2"_s.arg(QuoteIdentifier(table),
                                                 ColumnDefinition(column, dialect));
}

QStringList RebuildWithKeyStatements(const TableDef &table, const QStringList &existingColumns,
                                     Dialect dialect)
{
    // The new table is built under the old name plus "__new", for example "商品基本信息__new", from the
    // full definition including the key.
    TableDef rebuilt = table;
    rebuilt.name = table.name + u"__new"_s;
    const QString oldName = QuoteIdentifier(table.name);
    const QString newName = QuoteIdentifier(rebuilt.name);

    // Only columns both in the definition and in the existing table are copied, compared
    // case-insensitively and listed in definition order; columns new to the definition take their
    // defaults, a new ID is numbered by the engine, and old columns the definition lacks are lost.
    QStringList copied;
    for (const ColumnDef &column : table.columns) {
        if (existingColumns.contains(column.name, Qt::CaseInsensitive))
            copied.append(QuoteIdentifier(column.name));
    }
    const QString columnList = copied.join(u", "_s);
    // Without an order SQLite may read through any index; rowid order is the insertion
    // order of the old rows.
    const QString order = dialect == Dialect::Sqlite ? u" order by rowid"_s : QString();

    // Dropping any table left under the new name comes first; otherwise create if not exists would
    // keep that table, with its rows and shape, and the copy would go into it.
    QStringList statements = {
        u"drop table if exists %1"_s.arg(newName),
        CreateTableStatement(rebuilt, dialect),
    };
    // With no shared column there is nothing to copy, and an empty column list would make the
    // insert invalid, so it is left out.
    if (!copied.isEmpty()) {
        statements.append(
            u"insert into %1 (%2) select %2 from %3%4"_s.arg(newName, columnList, oldName, order));
    }
    // The old table is dropped only after the copy; the rename then gives the new table the old
    // name that every statement uses.
    statements.append(u"drop table %1"_s.arg(oldName));
    statements.append(u"alter table %1 rename to %2"_s.arg(newName, oldName));
    // Dropping the old table also drops its indexes, so they are created again, after the rename
    // so they are made on the final name.
    statements.append(CreateIndexStatements(table, dialect));
    return statements;
}

// The same statement text is used on both engines. The unique 单据号 entry, for instance, gives:
// create unique index if not exists "ux_出入库集_单据号" on "出入库集" (单据号). The column text goes in as
// written, unquoted, so expressions such as the stock identity work.
QStringList CreateIndexStatements(const TableDef &table, Dialect dialect)
{
    Q_UNUSED(dialect);
    // Empty for a table that no index entry names.
    QStringList statements;
    for (const IndexDef &index : Indexes()) {
        if (index.database != table.database || table.name != QString::fromUtf8(index.table))
            continue;
        // Index names share one namespace per database (per schema on PostgreSQL), hence
        // the table name in them.
        const QString name = (index.unique ? u"ux_"_s : u"ix_"_s) + table.name + u'_'
                             + QString::fromUtf8(index.name);
        statements.append(u"create %1index if not exists %2 on %3 (%4)"_s.arg(
            index.unique ? u"unique "_s : QString(), QuoteIdentifier(name),
            QuoteIdentifier(table.name), index.columns));
    }
    return statements;
}

namespace {

// SQLite: a trigram full-text table over the searched columns with a vocabulary table
// beside it, kept by triggers and filled from the table's rows (an index made on an older
// file is complete). Its rowid is the table's ID. Every value is indexed with a closing
// char(1), so that each occurrence of two characters starts a trigram and the vocabulary
// can name the trigrams a two-character text begins.
QStringList SqliteSearchIndexStatements(const TableDef &table)
{
    // One searched table: the table name, the name of its full-text table (also the trigger
    // prefix), and the columns indexed.
    struct Searched
    {
        const char *table;
        const char *index;
        QStringList columns;
    };
    // Only these two tables get a search index; the PostgreSQL list in CreateSearchIndexStatements
    // names the same columns, so a change here has to be made there too.
    static const Searched kSearched[] = {
        {"商品基本信息", "商品检索", {u"名称"_s, u"简码"_s, u"编码"_s}},
        {"商品库", "批号检索", {u"批号"_s}},
    };
    // Returns from inside the loop for the first entry whose table matches; any other table falls
    // through to an empty list.
    for (const Searched &searched : kSearched) {
        if (table.name != QString::fromUtf8(searched.table))
            continue;
        const QString index = QString::fromUtf8(searched.index);
        const QString columns = searched.columns.join(u", "_s);
        // Builds the value list of one row; with row "new." and the 商品库 entry it gives new.批号 ||
        // char(1), and with an empty row it gives the bare column expressions used for the initial
        // fill.
        const auto values = [&](const QString &row) {
            QStringList list;
            for (const QString &column : searched.columns)
                list.append(row + column + u" || char(1)"_s);
            return list.join(u", "_s);
        };
        // The trigger body inserting a row's values under the row's ID, the trailing semicolon
        // being needed inside begin ... end.
        const QString insertNew = u"insert into %1 (rowid, %2) values (new.ID, %3);"_s.arg(
            index, columns, values(u"new."_s));
        // A contentless fts5 table forgets a row only through the 'delete' command given the same
        // values that were indexed, so the old values get the same closing char(1) as on insert.
        const QString deleteOld =
            u"insert into %1 (%1, rowid, %2) values ('delete', old.ID, %3);"_s.arg(
                index, columns, values(u"old."_s));
        // Order: the full-text table, its vocabulary table, the insert, delete and update
        // triggers, then 'delete-all' to empty the index and a refill from every row; the clear
        // comes before the refill so that rows are not indexed twice when the statements run
        // again. The update trigger fires on the searched columns and on ID, removing the old
        // entry and adding the new one.
        return {
            u"create virtual table if not exists %1 using fts5(%2, content='', "
            "tokenize='trigram')"_s.arg(index, columns),
            u"create virtual table if not exists %1词 using fts5vocab(%1, 'row')"_s.arg(index),
            u"create trigger if not exists %1_ai after insert on %2 begin %3 end"_s.arg(
                index, table.name, insertNew),
            u"create trigger if not exists %1_ad after delete on %2 begin %3 end"_s.arg(
                index, table.name, deleteOld),
            u"create trigger if not exists %1_au after update of %2 on %3 begin %4 %5 end"_s.arg(
                index, columns + u", ID"_s, table.name, deleteOld, insertNew),
            u"insert into %1 (%1) values ('delete-all')"_s.arg(index),
            u"insert into %1 (rowid, %2) select ID, %3 from %4"_s.arg(index, columns, values({}),
                                                                      table.name),
        };
    }
    return {};
}

} // namespace

// Builds the statements that speed up "like '%text%'" searches on the business tables; SQLite gets
// the full-text setup above, PostgreSQL one trigram index per searched column.
QStringList CreateSearchIndexStatements(const TableDef &table, Dialect dialect)
{
    // The columns the goods search matches with "like '%text%'".
    static const std::pair<const char *, const char *> kSearched[] = {{"商品基本信息", "名称"},
                                                                      {"商品基本信息", "简码"},
                                                                      {"商品基本信息", "编码"},
                                                                      {"商品库", "批号"}};
    // Empty for any table outside the business database, and on PostgreSQL for a business table
    // with no searched column.
    QStringList statements;
    if (table.database != Business)
        return statements;
    if (dialect == Dialect::Sqlite)
        return SqliteSearchIndexStatements(table);
    for (const auto &[tableName, column] : kSearched) {
        if (table.name != QString::fromUtf8(tableName))
            continue;
        // In public, where every schema of the database finds its operator class.
        if (statements.isEmpty())
            statements.append(u"create extension if not exists pg_trgm with schema public"_s);
        // One index per column; for 商品库 the result is the extension statement followed by an index
        // named ix_商品库_批号_trgm using gin over 批号 with public.gin_trgm_ops.
        const QString name = u"ix_"_s + table.name + u'_' + QString::fromUtf8(column) + u"_trgm"_s;
        statements.append(
            u"create index if not exists %1 on %2 using gin (%3 public.gin_trgm_ops)"_s.arg(
                QuoteIdentifier(name), QuoteIdentifier(table.name),
                QuoteIdentifier(QString::fromUtf8(column))));
    }
    return statements;
}

// Builds the column list of a stock row's identity from kStockRowIdentity, each column prefixed
// with the qualifier and a dot when one is given, and wrapped as coalesce(column, whenNull) when
// the part sets whenNull. In a unique index two nulls never equal each other, so only a coalesced
// part lets two rows with null there conflict. With an empty qualifier, as in the index list, the
// columns stay bare.
QString StockRowIdentity(const QString &qualifier)
{
    const QString prefix = qualifier.isEmpty() ? QString() : qualifier + u'.';
    QStringList parts;
    for (const IdentityPart &part : kStockRowIdentity) {
        const QString column = prefix + QString::fromUtf8(part.column);
        parts.append(part.whenNull
                         ? u"coalesce(%1, %2)"_s.arg(column, QString::fromUtf8(part.whenNull))
                         : column);
    }
    return parts.join(u", "_s);
}

// PostgreSQL-only text (filter, interval, the $body$ quoting) for a function giving one day's
// totals; "create or replace" lets it run again to replace the function. Each subquery aggregates
// without grouping, so each yields exactly one row and their cross join gives one output row. The
// day runs from tdate up to, not including, tdate plus one day. counts are cast to integer from
// bigint. A row whose 支付方式 is null, or whose 金额 is 0, counts in none of the four cash figures.
QString GetHuizongFunctionStatement()
{
    // One pass over each table; filter() keeps a sum over no rows null, as the figures
    // screen expects, while count() gives 0.
    return uR"(create or replace function gethuizong(tdate timestamp,
    out "销售单数" integer, out "销售退货单数" integer,
    out "采购单数" integer, out "采购退货单数" integer,
    out "销售总金额" double precision, out "销售退货总金额" double precision,
    out "采购总金额" double precision, out "采购退货总金额" double precision,
    out "现金收入" double precision, out "现金支出" double precision,
    out "非现金收入" double precision, out "非现金支出" double precision)
language sql stable
as $body$
select d."销售单数", d."销售退货单数", d."采购单数", d."采购退货单数",
       d."销售总金额", d."销售退货总金额", d."采购总金额", d."采购退货总金额",
       c."现金收入", c."现金支出", c."非现金收入", c."非现金支出"
from (select
        (count(*) filter (where "单据类型" in ('销售单', '前台销售单')))::integer as "销售单数",
        (count(*) filter (where "单据类型" = '销售退货单'))::integer as "销售退货单数",
        (count(*) filter (where "单据类型" = '采购单'))::integer as "采购单数",
        (count(*) filter (where "单据类型" = '采购退货单'))::integer as "采购退货单数",
        sum("应结金额" - "优惠金额") filter (where "单据类型" in ('销售单', '前台销售单'))
            as "销售总金额",
        sum("应结金额" - "优惠金额") filter (where "单据类型" = '销售退货单') as "销售退货总金额",
        sum("应结金额" - "优惠金额") filter (where "单据类型" = '采购单') as "采购总金额",
        sum("应结金额" - "优惠金额") filter (where "单据类型" = '采购退货单') as "采购退货总金额"
      from "出入库集"
      where "操作时间" >= tdate and "操作时间" < tdate + interval '1 day') d,
     (select
        sum("金额") filter (where "金额" > 0 and "支付方式" = '现金') as "现金收入",
        sum("金额") filter (where "金额" < 0 and "支付方式" = '现金') as "现金支出",
        sum("金额") filter (where "金额" > 0 and "支付方式" <> '现金') as "非现金收入",
        sum("金额") filter (where "金额" < 0 and "支付方式" <> '现金') as "非现金支出"
      from "日常收支"
      where "时间" >= tdate and "时间" < tdate + interval '1 day') c
$body$)"_s;
}

} // namespace fm::db

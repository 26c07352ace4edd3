/*
 * Counts one goods' stock batch by batch in one warehouse and posts each counted difference.
 * BatchCountRows sums the remaining inbound quantity per batch and production date from 出入库表.
 * BatchCountSheetRows and ExportBatchCount turn those rows into a spreadsheet file. A
 * BatchStocktake then takes the counted figures: countRow takes a fresh document number and, for a
 * gain or a loss, writes in one transaction a 出入库表 line, the 库存 summary change and a 出入库集 header
 * through a Posting, whose step goes into the failure message. confirm runs every row and reports
 * once.
 */
#include "batchstocktake.h"

#include "core/common/numberformat.h"
#include "core/common/pinyin.h"
#include "core/common/prompter.h"
#include "core/db/messages.h"
#include "core/db/runner.h"
#include "core/db/transaction.h"
#include "core/documents/binding.h"
#include "core/documents/doctypes.h"
#include "core/documents/numbering.h"
#include "core/documents/stock.h"
#include "core/startup/session.h"
#include "messages.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cmath>
#include <utility>

namespace fm::warehouse {

namespace {

namespace msg = warehouse::messages;
using documents::DateOrNull;
using documents::Text;

// Quantities within 1e-9 of zero count as zero, both when listing batches and when deciding
// whether a count differs.
constexpr double kZero = 1e-9;

// The spreadsheet the count is exported into when the program folder has no template of
// its own: one worksheet, a title row and the count's rows.
const char kBuiltInSheet[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<?mso-application progid="Excel.Sheet"?>
<Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet"
 xmlns:ss="urn:schemas-microsoft-com:office:spreadsheet">
 <Worksheet ss:Name="盘点">
  <Table ss:ExpandedColumnCount="6" ss:ExpandedRowCount="%jilushu%">
   <Row><Cell ss:Index="2"><Data ss:Type="String">%biaoti%</Data></Cell></Row>
   <Row><Cell ss:Index="2"><Data ss:Type="String">规格/批号</Data></Cell><Cell ss:Index="4"><Data ss:Type="String">数量</Data></Cell><Cell ss:Index="5"><Data ss:Type="String">实际数量</Data></Cell></Row>
%neirong%  </Table>
 </Worksheet>
</Workbook>
)";

QString XmlText(const QString &text)
{
    // Escapes text placed inside the sheet's XML so that characters like < or & stay text.
    return text.toHtmlEscaped();
}

QString DateText(const QDateTime &date)
{
    // An invalid date gives empty text, so a batch without a production date shows nothing after
    // its last dash.
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// "goods - batch - date", the start of every message about one counted row.
QString RowTitle(const QString &goods, const BatchCountRow &row)
{
    return goods + QStringLiteral(" - ") + row.batch + QStringLiteral(" - ")
           + DateText(row.productionDate);
}

QString OperatorText(const Session &session)
{
    // User name followed by the full name in brackets, as written to 操作员.
    return session.user.userName + u'[' + session.user.fullName + u']';
}

// Facts from 商品基本信息, copied as text into the new lines and the summary row.
struct GoodsFacts
{
    QString category, code, shelfLife, unit;
};

// nullopt only on a failed query. A goods with no row gives empty facts, so the posting goes on
// with an empty category, code, shelf life and unit.
std::optional<GoodsFacts> ReadGoodsFacts(db::Connection &main, const QString &goods)
{
    db::SqlRun run = db::RunSql(
        main, QStringLiteral("select 类型, 编码, 保质期, 单位 from 商品基本信息 where 名称 = :g"),
        {{"g", goods}});
    if (!run.ok())
        return std::nullopt;
    if (!run.next())
        return GoodsFacts{};
    return GoodsFacts{run.value(QStringLiteral("类型")).toString(),
                      run.value(QStringLiteral("编码")).toString(),
                      run.value(QStringLiteral("保质期")).toString(),
                      run.value(QStringLiteral("单位")).toString()};
}

// The first 库存 row of the goods: its 规格 for the new lines, and its 采购价, which a
// loss line keeps as 销售价.
struct SummaryFacts
{
    QString specification;
    double purchasePrice = 0;
};

// nullopt with `failed` false when the goods has no summary row.
std::optional<SummaryFacts> ReadSummaryFacts(db::Connection &main, const QString &goods,
                                             bool *failed)
{
    // top 1 ordered by 仓库 then 规格 makes the chosen row repeatable when the goods has several.
    db::SqlRun run = db::RunSql(
        main,
        QStringLiteral("select top 1 规格, 采购价 from 库存 where 名称 = :g order by 仓库, 规格"),
        {{"g", goods}});
    *failed = !run.ok();
    if (!run.next())
        return std::nullopt;
    return SummaryFacts{run.value(QStringLiteral("规格")).toString(),
                        run.value(QStringLiteral("采购价")).toDouble()};
}

// One counted difference being written; `step` is the last step reached, which a database
// failure reports.
struct Posting
{
    // session and row are references, so a Posting must not outlive the counted row it was built
    // from.
    Session &session;
    db::Connection &main;
    QString goods;
    const BatchCountRow &row;
    QString number;
    QString remark;
    GoodsFacts facts;
    SummaryFacts summary;
    // Set by countRow and raised by one after each stage that succeeds.
    int step = 0;

    // One 出入库表 line with object 盘点 and 已出数量 0. 报益入库 is written as 入 and any other type as 出; the
    // document date is the server's current day at midnight.
    bool insertLine(const QString &type, double quantity, double ratio, double cost,
                    double salePrice) const
    {
        const QDateTime now = session.ServerNow();
        const bool inbound = type == QStringLiteral("报益入库");
        return db::Run(
            main,
            QStringLiteral(
                "insert into 出入库表 (单据编号, 对象, 操作员, 业务员, 备注, 名称, 类型, 编码, "
                "保质期, 规格, 数量, 单位, 比率, 已出数量, 采购价, 销售价, 批号, 生产日期, 仓库, "
                "操作时间, 单据日期, 单据类型, 出入) values (:n, '盘点', :op, '', :remark, :g, "
                ":cat, :code, :shelf, :spec, :q, :unit, :ratio, 0, :cost, :sale, :batch, :pd, "
                ":w, :now, :date, :type, :dir)"),
            {{"n", number},
             {"op", OperatorText(session)},
             {"remark", remark},
             {"g", goods},
             {"cat", Text(facts.category)},
             {"code", Text(facts.code)},
             {"shelf", Text(facts.shelfLife)},
             {"spec", Text(summary.specification)},
             {"q", quantity},
             {"unit", Text(row.unit)},
             {"ratio", ratio},
             {"cost", cost},
             {"sale", salePrice},
             {"batch", Text(row.batch)},
             {"pd", DateOrNull(row.productionDate)},
             {"w", Text(row.warehouse)},
             {"now", now},
             {"date", QDateTime(now.date(), QTime(0, 0))},
             {"type", type},
             {"dir", inbound ? QStringLiteral("入") : QStringLiteral("出")}});
    }

    // 库存 of the goods in the warehouse moves by `delta` in the goods' unit; the row is
    // created when missing. The summary keeps its quantity as formatted text, so it is
    // locked (a touching update) before it is read and written back.
    bool updateSummary(double delta) const
    {
        // Goods and warehouse pick the summary row in every statement below.
        const db::Params where{{"g", goods}, {"w", Text(row.warehouse)}};
        if (!db::Run(main,
                     QStringLiteral("update 库存 set 名称 = 名称 where 名称 = :g and 仓库 = :w"),
                     where))
            return false;
        db::SqlRun current = db::RunSql(
            main, QStringLiteral("select 数量 from 库存 where 名称 = :g and 仓库 = :w"), where);
        if (!current.ok())
            return false;
        const bool exists = current.next();
        // Stored text that does not parse counts as 0; for example, a blank 数量 with a delta of 3
        // writes 3.
        const double old =
            exists ? NumberFromText(current.value(QStringLiteral("数量")).toString()).value_or(0.0)
                   : 0.0;
        // Releases the select before the writes that follow on the same connection.
        current = {};
        db::Params values{{"code", Text(facts.code)},
                          {"name", goods.trimmed()},
                          {"quick", PinyinInitials(goods.trimmed())},
                          {"cat", Text(facts.category)},
                          {"spec", Text(summary.specification)},
                          {"q", QuantityText(old + delta, session.settings.quantityFormat)},
                          {"unit", Text(facts.unit)},
                          {"w", Text(row.warehouse)}};
        // A new summary row starts with 采购价 0.
        if (!exists)
            return db::Run(main,
                           QStringLiteral("insert into 库存 (编码, 名称, 简码, 类型, 规格, 数量, "
                                          "单位, 仓库, 采购价) values (:code, :name, :quick, "
                                          ":cat, :spec, :q, :unit, :w, 0)"),
                           values);
        // The where clause matches the untrimmed name while the row is rewritten with the trimmed
        // one.
        values.insert(QStringLiteral("g"), goods);
        return db::Run(main,
                       QStringLiteral("update 库存 set 编码 = :code, 名称 = :name, 简码 = :quick, "
                                      "类型 = :cat, 规格 = :spec, 数量 = :q, 单位 = :unit where "
                                      "名称 = :g and 仓库 = :w"),
                       values);
    }

    // One header per counted row: zero amounts, settlement 现金 and a variety count of 1.
    bool insertHeader(const QString &type) const
    {
        const QDateTime now = session.ServerNow();
        return db::Run(
            main,
            QStringLiteral("insert into 出入库集 (单据号, 对象, 应结金额, 优惠金额, 已结金额, "
                           "单据类型, 结算方式, 操作时间, 单据日期, 品种数, 操作员, 业务员, 仓库, "
                           "备注) values (:n, '盘点', 0, 0, 0, :type, '现金', :now, :date, 1, "
                           ":op, '', :w, :remark)"),
            {{"n", number},
             {"type", type},
             {"now", now},
             {"date", QDateTime(now.date(), QTime(0, 0))},
             {"op", OperatorText(session)},
             {"w", Text(row.warehouse)},
             {"remark", remark}});
    }
};

} // namespace

std::optional<QList<BatchCountRow>> BatchCountRows(Session &session, const QString &goods,
                                                   const QString &warehouse)
{
    db::Connection &main = session.connections.MainConnection();
    // The unit of every listed batch comes from these facts.
    const std::optional<GoodsFacts> facts = ReadGoodsFacts(main, goods);
    // A missing and an empty batch are one batch; lines of a unit whose ratio is unknown
    // (0) hold no countable quantity.
    const std::optional<db::RowSet> rows = db::QueryRows(
        main,
        QStringLiteral("select coalesce(批号, '') as 批号, 生产日期, sum((数量 - 已出数量) / 比率) "
                       "as 总数量 from 出入库表 where ")
            + InboundBatchCondition()
            + QStringLiteral(" and 名称 = :g and 仓库 = :w and 比率 <> 0 group by coalesce(批号, "
                             "''), 生产日期 order by min(ID)"),
        {{"g", goods}, {"w", warehouse}});
    // Both reads happen before the check, so one message covers either failure.
    if (!facts || !rows) {
        session.prompter->info(db::messages::LastFailureMessage(main), fm::messages::kHintCaption);
        return std::nullopt;
    }
    QList<BatchCountRow> count;
    for (int index = 0; index < rows->rows.size(); ++index) {
        // Each batch's figure is the sum of (数量 − 已出数量) / 比率; for example, a line of 24 with 6
        // issued at ratio 6 gives 3.
        const double quantity = rows->value(index, QStringLiteral("总数量")).toDouble();
        // A batch that nets to zero is left out of the count.
        if (std::abs(quantity) < kZero)
            continue;
        count.append({warehouse, rows->value(index, QStringLiteral("批号")).toString(),
                      rows->value(index, QStringLiteral("生产日期")).toDateTime(), quantity,
                      facts->unit});
    }
    return count;
}

QString BatchCountSheetRows(Session &session, const QList<BatchCountRow> &rows)
{
    QString text;
    for (const BatchCountRow &row : rows) {
        // The batch goes in column 2 and the formatted quantity in column 4; column 5, under the
        // third heading, is left empty.
        text += QStringLiteral("<Row>\r\n<Cell ss:Index=\"2\"><Data ss:Type=\"String\">")
                + XmlText(row.batch)
                + QStringLiteral("</Data></Cell>\r\n<Cell ss:Index=\"4\"><Data "
                                 "ss:Type=\"Number\">")
                + XmlText(QuantityText(row.quantity, session.settings.quantityFormat))
                + QStringLiteral("</Data></Cell>\r\n</Row>\r\n");
    }
    return text;
}

bool ExportBatchCount(Session &session, const QString &goods, const QString &sheetRows,
                      int rowCount, const QString &path, QString *error)
{
    QString sheet;
    // When xls.dll exists in the home folder, its text is used as the template instead of the
    // built-in sheet, and the same three placeholders are replaced in it.
    QFile file(QDir(session.folder.home).filePath(QStringLiteral("xls.dll")));
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            *error = file.fileName() + QStringLiteral("：") + file.errorString();
            return false;
        }
        sheet = QString::fromUtf8(file.readAll());
    } else {
        sheet = QString::fromUtf8(kBuiltInSheet);
    }
    sheet.replace(QStringLiteral("%neirong%"), sheetRows)
        .replace(QStringLiteral("%biaoti%"), XmlText(goods))
        .replace(QStringLiteral("%jilushu%"), QString::number(rowCount + 3));
    // QSaveFile replaces the target only on commit, so a failed write leaves any earlier file
    // untouched; .xls is always appended to the path.
    QSaveFile out(path + QStringLiteral(".xls"));
    if (!out.open(QIODevice::WriteOnly) || out.write(sheet.toUtf8()) < 0 || !out.commit()) {
        *error = out.fileName() + QStringLiteral("：") + out.errorString();
        return false;
    }
    return true;
}

BatchStocktake::BatchStocktake(Session &session, QString goods)
    : m_session(session)
    , m_goods(std::move(goods))
{}

std::optional<CountResult> BatchStocktake::countRow(const CountedBatch &counted)
{
    const std::optional<double> quantity = NumberFromText(counted.counted);
    // Text that does not parse, or a negative figure, gives nullopt and takes no number.
    if (!quantity || *quantity < 0)
        return std::nullopt;
    // The sequence grows with each row this object counts, so rows counted in the same second
    // still get different numbers.
    ++m_sequence;
    // Two windows counting in the same second would share a number; the next free second
    // is taken instead.
    QDateTime time = m_session.ServerNow();
    do {
        m_lastNumber =
            time.toString(QStringLiteral("yyMMddhhmmss")) + u'-' + QString::number(m_sequence);
        time = time.addSecs(1);
    } while (DocumentNumberInUse(m_session, m_lastNumber));

    const BatchCountRow &row = counted.row;
    const double difference = *quantity - row.quantity;
    // An unchanged count returns after a number was already taken, so the next row's sequence
    // still moves on.
    if (std::abs(difference) < kZero)
        return CountResult::Unchanged;
    const bool gain = difference > 0;
    const QString title = RowTitle(m_goods, row);

    db::Connection &main = m_session.connections.MainConnection();
    main.clearFailure();
    bool failed = false;
    const std::optional<SummaryFacts> summary = ReadSummaryFacts(main, m_goods, &failed);
    const std::optional<GoodsFacts> facts = ReadGoodsFacts(main, m_goods);
    // A failed summary read or a failed facts read is a failure; a goods with no summary row is
    // only refused.
    if (!summary || !facts) {
        m_session.prompter->info(failed || !facts ? title + msg::WriteFailed(gain ? 100000 : 100100)
                                                  : msg::kGoodsNotInSummary,
                                 fm::messages::kHintCaption);
        return failed || !facts ? CountResult::Failed : CountResult::Refused;
    }
    const QString &format = m_session.settings.quantityFormat;
    Posting posting{m_session,
                    main,
                    m_goods,
                    row,
                    m_lastNumber,
                    QStringLiteral("电脑：") + QuantityText(row.quantity, format)
                        + QStringLiteral("盘点：") + QuantityText(*quantity, format),
                    *facts,
                    *summary};

    // The line, the summary change and the header of this row commit or roll back together.
    db::Transaction transaction(main);
    // A gain starts at 100000 and a loss at 100100, and each later stage adds one; for example, a
    // loss failing at its header reports 100102.
    posting.step = gain ? 100000 : 100100;
    const QString type = gain ? QStringLiteral("报益入库") : QStringLiteral("报损出库");
    // Converts the row's unit to the goods' unit, so the summary moves by difference / ratio; for
    // example, 6 at ratio 6 moves it by 1.
    const double ratio = UnitRatio(main, m_goods, row.unit);
    bool written = transaction.isActive();
    if (written && gain) {
        // The gain comes in at what the batches still in stock cost on average; with none
        // left there is no cost to give it, and the row fails here.
        const std::optional<double> cost = AverageBatchCost(main, m_goods, row.warehouse);
        written = cost && posting.insertLine(type, difference, ratio, *cost, 0);
    } else if (written) {
        // The loss is the positive amount counted short; for example, a book figure of 10 counted
        // as 7 gives 3.
        const double loss = -difference;
        const std::optional<BatchIssueResult> issued =
            ConsumeBatchesFifo(m_session, {type, loss, row.unit, row.productionDate, row.batch,
                                           row.warehouse, m_goods});
        // When the batches cannot cover the loss, the row is rolled back and refused, and the
        // shortfall is shown multiplied by ratio in the row's unit.
        if (issued && issued->shortfall > kZero) {
            transaction.rollback();
            m_session.prompter->info(
                title + msg::Shortfall(QuantityText(issued->shortfall * ratio, format), row.unit),
                fm::messages::kHintCaption);
            return CountResult::Refused;
        }
        // The loss line is priced at the unit cost of the consumed batches, with the summary's 采购价
        // as 销售价.
        written =
            issued
            && posting.insertLine(type, loss, ratio, issued->unitCost, summary->purchasePrice);
    }
    if (written) {
        ++posting.step;
        written = posting.updateSummary(difference / ratio);
    }
    if (written) {
        ++posting.step;
        written = posting.insertHeader(type);
    }
    if (written) {
        ++posting.step;
        if (transaction.commit())
            return CountResult::Posted;
    }
    // Reached by any failed stage or a failed commit.
    transaction.rollback();
    m_session.prompter->info(title + msg::WriteFailed(posting.step), fm::messages::kHintCaption);
    return CountResult::Failed;
}

bool BatchStocktake::confirm(const QList<CountedBatch> &rows)
{
    // Every row is tried even after failures. The result is true when any row gave a result,
    // Unchanged included, and only then is one done message shown.
    bool counted = false;
    for (const CountedBatch &row : rows)
        counted = countRow(row).has_value() || counted;
    if (counted)
        m_session.prompter->info(msg::kStocktakeDone, fm::messages::kHintCaption);
    return counted;
}

} // namespace fm::warehouse

/*
 * Saves, reads and derives goods data on the main connection. SaveGoods checks the record, opens a
 * transaction and calls EDIT_SP. EDIT_SP runs in a fixed order: name check and rename, main-unit
 * change, the 商品基本信息 row, the unit list, the stock-row ratios, then the producer entry. Any false
 * return makes SaveGoods roll everything back. The helpers share a bool *failed flag that Exists
 * sets on a read error and never clears, so a failed read is not taken for "not found". The
 * remaining functions read one goods back, sum its stock and supply the editor's derived values
 * and lists.
 */
#include "goods.h"

#include "core/common/numberformat.h"
#include "core/common/pinyin.h"
#include "core/common/prompter.h"
#include "core/db/runner.h"
#include "core/db/transaction.h"
#include "core/startup/session.h"
#include "goodsfields.h"
#include "messages.h"

#include <algorithm>

namespace fm {

namespace msg = masterdata::messages;
using db::Params;
using db::RunSql;

namespace {

// The 对象类型 that marks producers in 对象管理. RegisterProducer writes it and ProducerNames reads by it,
// so a producer typed in the editor is offered there afterwards.
const QString kProducerType = QStringLiteral("生产单位");

// Tables whose 名称 names the goods and follow a rename. Held documents, drafts and the
// price cache are left alone on purpose: they keep the name they were made with.
const char *const kRenamedTables[] = {"商品基本信息", "出入库表", "库存", "商品库", "商品调整记录"};

// True only when the query ran and returned a row. A failed query sets *failed and returns false,
// so callers must test *failed before treating false as "absent". failed must not be null.
bool Exists(db::Connection &connection, const QString &sql, const Params &params, bool *failed)
{
    db::SqlRun run = RunSql(connection, sql, params);
    if (!run.ok())
        *failed = true;
    return run.ok() && run.next();
}

// 简码 is derived from the name alone, so both Rename and GoodsColumns recompute it whenever a name
// is written.
QString QuickCode(const QString &name)
{
    return PinyinOf(name, false);
}

// A taken name is told to the operator here. A failed read only sets *failed, and the caller
// decides what to tell.
bool GoodsNameTaken(Session &session, const QString &name, bool *failed)
{
    const bool taken = Exists(session.connections.MainConnection(),
                              QStringLiteral("select ID from 商品基本信息 where 名称 = :n"),
                              {{"n", name}}, failed);
    if (taken)
        session.prompter->info(msg::DuplicateGoodsName(name), msg::kCancelled);
    return taken;
}

// Stops at the first failing statement and returns false, leaving the earlier updates to the
// caller's rollback. 商品单位 names the goods in 商品名称 rather than 名称, so it gets its own statement. 简码
// is then refreshed in the two tables that store it.
bool Rename(Session &session, const QString &oldName, const QString &newName)
{
    db::Connection &main = session.connections.MainConnection();
    const Params names{{"old", oldName}, {"new", newName}};
    for (const char *table : kRenamedTables) {
        const QString sql = QStringLiteral("update %1 set 名称 = :new where 名称 = :old")
                                .arg(QString::fromUtf8(table));
        if (!Run(main, sql, names))
            return false;
    }
    if (!Run(main, QStringLiteral("update 商品单位 set 商品名称 = :new where 商品名称 = :old"),
             names))
        return false;
    const Params code{{"n", newName}, {"c", QuickCode(newName)}};
    return Run(main, QStringLiteral("update 商品基本信息 set 简码 = :c where 名称 = :n"), code)
           && Run(main, QStringLiteral("update 库存 set 简码 = :c where 名称 = :n"), code);
}

// Refuses a main unit that another stored unit of the goods already has, then relabels
// the stock rows of the old main unit. Quantities stay as they are: the operator renamed
// the unit, not the amount.
bool ChangeMainUnit(Session &session, const GoodsRecord &record, bool *failed)
{
    db::Connection &main = session.connections.MainConnection();
    const Params units{{"n", record.name}, {"u", record.unit}, {"old", record.oldUnit}};
    // Must run after Rename, because it looks the units up under record.name, and before
    // WriteUnits replaces the unit rows. Excluding :old lets an unchanged main unit pass the
    // check.
    if (Exists(main,
               QStringLiteral("select 单位名称 from 商品单位 where 商品名称 = :n and 单位名称 = :u "
                              "and 单位名称 <> :old"),
               units, failed)) {
        session.prompter->info(msg::MainUnitTaken(record.unit), msg::kCancelled);
        return false;
    }
    // An earlier failed read returns false without telling anyone. An unchanged unit needs no
    // relabelling.
    if (*failed || record.unit == record.oldUnit)
        return !*failed;
    // After the relabelling, every row in the new main unit, including any that already had that
    // unit, gets 比率 1. WriteStockRatios sets the same value again later in EDIT_SP.
    return Run(main, QStringLiteral("update 商品库 set 单位 = :u where 名称 = :n and 单位 = :old"),
               units)
           && Run(main, QStringLiteral("update 商品库 set 比率 = 1 where 名称 = :n and 单位 = :u"),
                  units);
}

// A null QString binds as NULL; the goods columns keep empty text instead, as lists and
// look-ups compare them with ''.
Params NoNullTexts(Params params)
{
    // Example: a record with no 条形码 has a null secondCode, which is bound as '' rather than NULL.
    // Values that are not text pass through unchanged.
    for (QVariant &value : params)
        if (value.typeId() == QMetaType::QString && value.toString().isNull())
            value = QStringLiteral("");
    return params;
}

// cost is passed in separately because a new goods stores its purchase price as its cost, not
// record.cost (see EDIT_SP).
Params GoodsColumns(const GoodsRecord &record, double cost)
{
    return NoNullTexts({
        {"code", record.code},
        {"second", record.secondCode},
        {"name", record.name},
        {"quick", QuickCode(record.name)},
        {"unit", record.unit},
        {"catname", record.categoryName},
        {"catvalue", record.categoryValue},
        {"spec", record.specification},
        {"purchase", record.purchasePrice},
        {"retail", record.retailPrice},
        {"wholesale", record.wholesalePrice},
        {"member", record.memberPrice},
        {"cost", cost},
        {"limit", record.lowerLimit},
        {"producer", record.producer},
        {"shelf", ShelfLifeDays(record.shelfLifeNumber, record.shelfLifeUnit)},
        {"discount", record.takesDiscount},
        {"points", record.earnsPoints},
        {"quickentry", record.colourSizeEntry},
        {"colours", record.colourGroup},
        {"sizes", record.sizeGroup},
        {"strategy", record.strategyEnabled},
        {"walkin", record.walkInPriceColumn},
        {"memberbase", record.memberPriceColumn},
        {"walkinfactor", record.walkInFactor},
        {"memberfactor", record.memberFactor},
    });
}

// The choice between update and insert is made by the name as it stands after any rename, so a
// renamed goods updates its existing row. The update leaves 创建时间 alone; only the insert adds
// :created, taken from session.ServerNow().
bool WriteGoodsRow(Session &session, const GoodsRecord &record, double cost, bool *failed)
{
    db::Connection &main = session.connections.MainConnection();
    Params columns = GoodsColumns(record, cost);
    const bool found = Exists(main, QStringLiteral("select ID from 商品基本信息 where 名称 = :n"),
                              {{"n", record.name}}, failed);
    if (*failed)
        return false;
    if (found)
        return Run(main,
                   QStringLiteral(
                       "update 商品基本信息 set 编码 = :code, 条形码 = :second, 简码 = :quick, "
                       "单位 = :unit, 类型 = :catname, 类别 = :catvalue, 规格 = :spec, "
                       "采购价 = :purchase, 销售价 = :retail, 批发价 = :wholesale, 特价 = :member, "
                       "成本 = :cost, 库存下限 = :limit, 生产单位 = :producer, 保质期 = :shelf, "
                       "参与折扣 = :discount, 参与积分 = :points, 批量颜色尺码 = :quickentry, "
                       "颜色组 = :colours, 尺码组 = :sizes, 启用价格策略 = :strategy, "
                       "普客售价 = :walkin, 会员售价 = :memberbase, 普客折扣 = :walkinfactor, "
                       "会员折扣 = :memberfactor where 名称 = :name"),
                   columns);
    columns.insert(QStringLiteral("created"), session.ServerNow());
    return Run(main,
               QStringLiteral(
                   "insert into 商品基本信息 (编码, 条形码, 名称, 简码, 单位, 类型, 类别, 规格, "
                   "采购价, 销售价, 批发价, 特价, 成本, 库存下限, 生产单位, 保质期, 参与折扣, "
                   "参与积分, 批量颜色尺码, 颜色组, 尺码组, 启用价格策略, 普客售价, 会员售价, "
                   "普客折扣, 会员折扣, 创建时间) values (:code, :second, :name, :quick, :unit, "
                   ":catname, :catvalue, :spec, :purchase, :retail, :wholesale, :member, :cost, "
                   ":limit, :producer, :shelf, :discount, :points, :quickentry, :colours, "
                   ":sizes, :strategy, :walkin, :memberbase, :walkinfactor, :memberfactor, "
                   ":created)"),
               columns);
}

// Every unit name is trimmed here, the main unit's included, since WriteUnits passes the main unit
// through this function as well.
bool InsertUnit(db::Connection &main, const QString &goods, const GoodsUnit &unit)
{
    return Run(main,
               QStringLiteral("insert into 商品单位 (商品名称, 单位名称, 比率, 采购价, 销售价, "
                              "批发价, 特价) values (:g, :u, :r, :p, :s, :w, :m)"),
               {{"g", goods},
                {"u", unit.name.trimmed()},
                {"r", unit.ratio},
                {"p", unit.purchasePrice},
                {"s", unit.retailPrice},
                {"w", unit.wholesalePrice},
                {"m", unit.memberPrice}});
}

// Replaces the whole unit list instead of comparing it. All unit rows of the goods are deleted.
// Then the main unit is inserted with ratio 1 and the goods' own four prices, followed by the
// other units in list order. A unit dropped from the record is therefore gone.
bool WriteUnits(db::Connection &main, const GoodsRecord &record)
{
    if (!Run(main, QStringLiteral("delete from 商品单位 where 商品名称 = :g"),
             {{"g", record.name}}))
        return false;
    const GoodsUnit mainUnit{record.unit,           1,
                             record.purchasePrice,  record.retailPrice,
                             record.wholesalePrice, record.memberPrice};
    if (!InsertUnit(main, record.name, mainUnit))
        return false;
    for (const GoodsUnit &unit : record.otherUnits)
        if (!InsertUnit(main, record.name, unit))
            return false;
    return true;
}

// Stock rows in a unit the goods no longer defines get 比率 0, so later postings can tell
// them apart; rows in a defined unit get how many main units one of them is worth inverted
// (see StockRowRatio).
bool WriteStockRatios(db::Connection &main, const GoodsRecord &record)
{
    // Zeroing every row first is what marks the units the record no longer lists. The updates that
    // follow restore 1 for the main unit and the computed ratio for each other unit. GoodsStock
    // skips the rows left at 0.
    const QString sql = QStringLiteral("update 商品库 set 比率 = :r where 名称 = :n and 单位 = :u");
    if (!Run(main, QStringLiteral("update 商品库 set 比率 = 0 where 名称 = :n"),
             {{"n", record.name}})
        || !Run(main, sql, {{"r", 1.0}, {"n", record.name}, {"u", record.unit}}))
        return false;
    for (const GoodsUnit &unit : record.otherUnits)
        if (!Run(main, sql,
                 {{"r", StockRowRatio(unit.ratio)}, {"n", record.name}, {"u", unit.name}}))
            return false;
    return true;
}

// Adds the producer to 对象管理 once. An empty producer, or one already present, needs no write. A
// failed look-up returns false instead of inserting a possible duplicate.
bool RegisterProducer(db::Connection &main, const QString &producer)
{
    if (producer.isEmpty())
        return true;
    bool failed = false;
    const Params params{{"p", producer}, {"t", kProducerType}};
    if (Exists(main, QStringLiteral("select ID from 对象管理 where 名称 = :p and 对象类型 = :t"),
               params, &failed))
        return true;
    return !failed
           && Run(main, QStringLiteral("insert into 对象管理 (名称, 对象类型) values (:p, :t)"),
                  params);
}

} // namespace

// Order matters: Rename runs first so that every later statement finds the rows under the new
// name. A new goods is only checked for a free name, and its cost is forced to its purchase price.
// One failed flag is shared by all the checks.
bool EDIT_SP(Session &session, const GoodsRecord &record)
{
    db::Connection &main = session.connections.MainConnection();
    bool failed = false;
    double cost = record.cost;
    if (!record.isNew() && record.oldName != record.name) {
        if (GoodsNameTaken(session, record.name, &failed) || failed
            || !Rename(session, record.oldName, record.name))
            return false;
    }
    if (record.isNew()) {
        cost = record.purchasePrice;
        if (GoodsNameTaken(session, record.name, &failed) || failed)
            return false;
    }
    // oldUnit is empty for a new goods, which has no stock rows to relabel.
    if (!record.oldUnit.isEmpty() && !ChangeMainUnit(session, record, &failed))
        return false;
    return WriteGoodsRow(session, record, cost, &failed) && WriteUnits(main, record)
           && WriteStockRatios(main, record) && RegisterProducer(main, record.producer);
}

GoodsSaveResult SaveGoods(Session &session, GoodsRecord &record)
{
    // The quote is stripped from the caller's record before any check, so a name made only of
    // quotes is refused as missing.
    record.name.remove(u'\'');
    if (record.name.trimmed().isEmpty()) {
        session.prompter->info(msg::kEnterGoodsName, msg::kCancelled);
        return GoodsSaveResult::NameMissing;
    }
    if (record.unit.trimmed().isEmpty()) {
        session.prompter->info(msg::kEnterMainUnit, msg::kCancelled);
        return GoodsSaveResult::UnitMissing;
    }
    // A main unit changed to the name of one of the goods' other units is refused as the
    // save itself refuses it (see ChangeMainUnit), not with the wizard's text for the list.
    const bool unitChanged = !record.oldUnit.isEmpty() && record.unit.trimmed() != record.oldUnit;
    // Both sides are compared trimmed, so a main unit typed as " 箱" matches another unit named
    // "箱". Both messages are told before returning.
    if (unitChanged
        && std::any_of(
            record.otherUnits.begin(), record.otherUnits.end(),
            [&](const GoodsUnit &unit) { return unit.name.trimmed() == record.unit.trimmed(); })) {
        session.prompter->info(msg::MainUnitTaken(record.unit.trimmed()), msg::kCancelled);
        session.prompter->info(msg::kUpdateFailed, msg::kCancelled);
        return GoodsSaveResult::Failed;
    }
    // The wizard keeps the list sound; a script can hand in anything.
    const QString refusal = CheckUnitList(record.otherUnits, record.unit);
    if (!refusal.isEmpty()) {
        session.prompter->info(refusal, msg::kSystemHint);
        return GoodsSaveResult::Failed;
    }
    db::Transaction transaction(session.connections.MainConnection());
    // A transaction that did not start, an EDIT_SP refusal and a failed commit all end in the
    // rollback and the single update-failed message below. That message comes on top of any
    // refusal EDIT_SP already told.
    if (transaction.isActive() && EDIT_SP(session, record) && transaction.commit())
        return GoodsSaveResult::Saved;
    transaction.rollback();
    session.prompter->info(msg::kUpdateFailed, msg::kCancelled);
    return GoodsSaveResult::Failed;
}

std::optional<GoodsRecord> ReadGoods(db::Connection &connection, const QString &name)
{
    db::SqlRun run = RunSql(
        connection, QStringLiteral("select * from 商品基本信息 where 名称 = :n"), {{"n", name}});
    if (!run.next())
        return std::nullopt;
    GoodsRecord record;
    const auto text = [&run](const char *column) {
        return run.value(QString::fromUtf8(column)).toString();
    };
    const auto number = [&run](const char *column) {
        return run.value(QString::fromUtf8(column)).toDouble();
    };
    // The old and current name and unit both start as the stored values, so saving an unchanged
    // record renames nothing and relabels no stock.
    record.oldName = record.name = text("名称");
    record.oldUnit = record.unit = text("单位");
    record.code = text("编码");
    record.secondCode = text("条形码");
    record.categoryName = text("类型");
    // A NULL 类别 reads as 2, the no-category value that GoodsRecord defaults to.
    record.categoryValue =
        run.value(QStringLiteral("类别")).isNull() ? 2 : run.value(QStringLiteral("类别")).toInt();
    record.specification = text("规格");
    record.purchasePrice = number("采购价");
    record.retailPrice = number("销售价");
    record.wholesalePrice = number("批发价");
    record.memberPrice = number("特价");
    record.cost = number("成本");
    record.lowerLimit = run.value(QStringLiteral("库存下限")).toInt();
    record.producer = text("生产单位");
    const ShelfLife shelf = ShelfLifeShown(text("保质期"));
    record.shelfLifeNumber = shelf.number;
    record.shelfLifeUnit = shelf.unit;
    record.takesDiscount = run.value(QStringLiteral("参与折扣")).toBool();
    record.earnsPoints = run.value(QStringLiteral("参与积分")).toBool();
    record.colourSizeEntry = run.value(QStringLiteral("批量颜色尺码")).toBool();
    record.colourGroup = text("颜色组");
    record.sizeGroup = text("尺码组");
    record.strategyEnabled = run.value(QStringLiteral("启用价格策略")).toBool();
    record.walkInPriceColumn = PriceColumnOf(PriceDisplayName(text("普客售价")));
    record.memberPriceColumn = PriceColumnOf(PriceDisplayName(text("会员售价")));
    // A stored 0 (an old row) means no discount, as the editor shows it.
    record.walkInFactor = number("普客折扣") == 0 ? 1 : number("普客折扣");
    record.memberFactor = number("会员折扣") == 0 ? 1 : number("会员折扣");

    // The main unit is left out because WriteUnits re-adds it from the goods' own columns. The
    // other units come back ordered by name, not in entry order.
    db::SqlRun units = RunSql(
        connection,
        QStringLiteral(
            "select * from 商品单位 where 商品名称 = :n and 单位名称 <> :u order by 单位名称"),
        {{"n", record.name}, {"u", record.unit}});
    while (units.next())
        record.otherUnits.append({units.value(QStringLiteral("单位名称")).toString(),
                                  units.value(QStringLiteral("比率")).toDouble(),
                                  units.value(QStringLiteral("采购价")).toDouble(),
                                  units.value(QStringLiteral("销售价")).toDouble(),
                                  units.value(QStringLiteral("批发价")).toDouble(),
                                  units.value(QStringLiteral("特价")).toDouble()});
    return record;
}

double GoodsStock(db::Connection &connection, const QString &name)
{
    // Rows with 比率 0 are excluded both as undefined units and to keep the division defined.
    // Example: 10 in the main unit (比率 1) plus 4 in a dropped unit (比率 0) gives 10. With no rows
    // the sum is NULL, which reads as 0.
    db::SqlRun run =
        RunSql(connection,
               QStringLiteral("select sum(库存数量 / 比率) from 商品库 where 名称 = :n "
                              "and 比率 <> 0"),
               {{"n", name}});
    return run.next() ? run.query()->value(0).toDouble() : 0;
}

double CostShown(double cost, double purchasePrice, double stock)
{
    // Example: cost 0, purchase price 8.5 and no stock shows 8.5. The same goods with 2 in stock
    // shows 0.
    return cost == 0 && purchasePrice > 0 && stock == 0 ? purchasePrice : cost;
}

QString NextAutomaticCode(db::Connection &connection)
{
    // Example: a largest ID of 1234 gives 1235 and the code "01235". An empty table yields a NULL
    // maximum, then empty text, then 0, and so "00001".
    db::SqlRun run = RunSql(connection, QStringLiteral("select max(ID) as MZX from 商品基本信息"));
    const QString largest = run.next() ? run.value(QStringLiteral("MZX")).toString() : QString();
    const qint64 next = largest.left(5).toLongLong() + 1;
    return QStringLiteral("%1").arg(next, 5, 10, QLatin1Char('0'));
}

std::optional<ReferenceGoods> LookUpReferenceGoods(Session &session, const QString &code)
{
    db::Connection *reference = session.connections.ReferenceConnection();
    if (!reference || code.isEmpty())
        return std::nullopt;
    db::SqlRun run = RunSql(
        *reference, QStringLiteral("select * from 商品基本信息 where 编码 = :c"), {{"c", code}});
    if (!run.next())
        return std::nullopt;
    const auto price = [&run](const char *column) {
        bool ok = false;
        // A column that does not read as a number, NULL included, gives the text "0" instead of
        // failing the look-up.
        const double value = run.value(QString::fromUtf8(column)).toString().toDouble(&ok);
        return ok ? TrimZeros(FormatNumber(value, u"")) : QStringLiteral("0");
    };
    QString name = run.value(QStringLiteral("名称")).toString();
    // Both kinds of quote are removed before the name reaches the editor.
    name.remove(u'\'');
    name.remove(u'"');
    return ReferenceGoods{name,
                          run.value(QStringLiteral("规格")).toString(),
                          run.value(QStringLiteral("单位")).toString(),
                          run.value(QStringLiteral("生产单位")).toString(),
                          price("采购价"),
                          price("销售价")};
}

QStringList ProducerNames(db::Connection &connection)
{
    return db::FirstColumnTexts(
        connection, QStringLiteral("select 名称 from 对象管理 where 对象类型 = :t order by ID"),
        {{"t", kProducerType}});
}

QStringList CommonUnitNames(db::Connection &connection)
{
    QStringList names;
    db::SqlRun run = RunSql(
        connection, QStringLiteral("select 名称 from 常用对象 where 对象类型 = :t order by ID"),
        {{"t", QStringLiteral("常用单位")}});
    while (run.next()) {
        const QString name = run.value(QStringLiteral("名称")).toString();
        // Names made only of blanks are dropped, but a name that is kept keeps its own spacing.
        if (!name.trimmed().isEmpty())
            names.append(name);
    }
    return names;
}

} // namespace fm

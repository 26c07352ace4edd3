/*
 * Saves, posts, lists and loads disassembly and assembly documents whose lines all sit in 商品拆装记录,
 * told apart by the 单据类型 key and by 出入. ConfirmAssembly first replaces the pending key's lines
 * through SaveAssemblyLines, in that function's own transaction. It then opens a second
 * transaction in which PostAssemblyLines runs PostSide for the incoming side (cost re-averaged,
 * stock added) and the outgoing side (stock taken), and re-keys the lines as posted. Templates use
 * the same save under a dated template key. LoadAssembly reads a document by number or any key,
 * and AssemblyRecords folds posted lines into one summary per number.
 */
#include "assembly.h"

#include "core/common/messages.h"
#include "core/common/prompter.h"
#include "core/db/messages.h"
#include "core/db/runner.h"
#include "core/db/transaction.h"
#include "core/documents/binding.h"
#include "core/documents/goodssearch.h"
#include "core/documents/stock.h"
#include "core/startup/session.h"
#include "messages.h"

namespace fm::warehouse {

namespace {

namespace msg = warehouse::messages;
using documents::DateOrNull;
using documents::Text;

// The key lines carry once posted: PostAssemblyLines writes it and AssemblyRecords filters on it,
// so both depend on this one constant.
const QString kPosted = QStringLiteral("拆装单");

// Writes one row for one line of one side. The document date goes in as midnight of that day
// through DateOrNull, 时间 is the save time shared by every row of one save, and the operator is the
// session's user name.
bool InsertLine(Session &session, const QString &key, const AssemblyDocument &document,
                QStringView direction, const AssemblyLine &line, const QDateTime &now)
{
    return db::Run(
        session.connections.MainConnection(),
        QStringLiteral("insert into 商品拆装记录 (单据类型, 时间, 单据日期, 单据号, 出入, 名称, "
                       "规格, 批号, 生产日期, 有效日期, 尺码, 颜色, 数量, 单位, 单价, 备注, 仓库, "
                       "操作员) values (:key, :now, :date, :n, :dir, :g, :spec, :batch, :pd, :ed, "
                       ":size, :colour, :q, :unit, :price, :remark, :w, :op)"),
        {{"key", key},
         {"now", now},
         {"date", DateOrNull(QDateTime(document.date, QTime(0, 0)))},
         {"n", Text(document.number)},
         {"dir", direction.toString()},
         {"g", line.goods.trimmed()},
         {"spec", Text(line.specification)},
         {"batch", Text(line.batch)},
         {"pd", DateOrNull(line.productionDate)},
         {"ed", DateOrNull(line.expiryDate)},
         {"size", Text(line.size)},
         {"colour", Text(line.colour)},
         {"q", line.quantity},
         {"unit", Text(line.unit)},
         {"price", line.price},
         {"remark", Text(line.remark)},
         {"w", Text(line.warehouse)},
         {"op", Text(session.user.userName)}});
}

// Every named line of one side; how many were written, nullopt on a database error.
std::optional<int> InsertSide(Session &session, const QString &key,
                              const AssemblyDocument &document, QStringView direction,
                              const QList<AssemblyLine> &lines, const QDateTime &now)
{
    int written = 0;
    for (const AssemblyLine &line : lines) {
        // A line whose name is blank after trimming is skipped and not counted, so a side holding
        // only blank lines yields 0 and SaveAssemblyLines reports Incomplete.
        if (line.goods.trimmed().isEmpty())
            continue;
        // The first failed insert ends the side at once; rows already inserted stay in the
        // caller's open transaction.
        if (!InsertLine(session, key, document, direction, line, now))
            return std::nullopt;
        ++written;
    }
    return written;
}

// Rebuilds a line from one row by column name, so it serves any select * over 商品拆装记录. Number and
// date are not part of a line and are read by the caller.
AssemblyLine LineFromRow(const db::RowSet &rows, int row)
{
    const auto text = [&](const char *column) {
        return rows.value(row, QString::fromUtf8(column)).toString();
    };
    const auto number = [&](const char *column) {
        return rows.value(row, QString::fromUtf8(column)).toDouble();
    };
    AssemblyLine line;
    line.goods = text("名称");
    line.specification = text("规格");
    line.price = number("单价");
    line.quantity = number("数量");
    line.unit = text("单位");
    line.batch = text("批号");
    // Dates are read as QDateTime so that a null column keeps the line's null-means-none rule.
    line.productionDate = rows.value(row, QStringLiteral("生产日期")).toDateTime();
    line.expiryDate = rows.value(row, QStringLiteral("有效日期")).toDateTime();
    line.size = text("尺码");
    line.colour = text("颜色");
    line.remark = text("备注");
    line.warehouse = text("仓库");
    return line;
}

// One side of a pending document onto the stock rows; incoming lines also re-average
// their goods' cost first. False when any line failed (each told), all lines still run.
bool PostSide(Session &session, const QString &key, QStringView direction)
{
    db::Connection &main = session.connections.MainConnection();
    const std::optional<db::RowSet> rows =
        db::QueryRows(main,
                      QStringLiteral("select * from 商品拆装记录 where 单据类型 = :key and 出入 = "
                                     ":dir order by ID"),
                      {{"key", key}, {"dir", direction.toString()}});
    // A failed read posts nothing for this side and makes the whole posting fail.
    if (!rows)
        return false;
    const bool incoming = direction == kIncoming;
    // Starts true and only ever turns false, so every row is still tried after an earlier one
    // failed.
    bool posted = true;
    for (int row = 0; row < rows->rows.size(); ++row) {
        const AssemblyLine line = LineFromRow(*rows, row);
        if (incoming) {
            // Only the incoming goods' cost moves: the stock on hand at the old cost plus
            // the line at its price, over every warehouse, in base units.
            const CostAndStock before = GoodsCostAndStock(main, line.goods);
            // Example: 24 in a unit whose UnitRatio is 12 gives base 2, and the value added to the
            // average is 2 × the line's price.
            const double base = line.quantity / UnitRatio(main, line.goods, line.unit);
            const double cost = AveragedCost(before.stock, before.cost, base, base * line.price);
            // The update is placed before && posted so it still runs when an earlier row already
            // failed.
            posted =
                db::Run(main, QStringLiteral("update 商品基本信息 set 成本 = :c where 名称 = :g"),
                        {{"c", cost}, {"g", line.goods}})
                && posted;
        }
        const StockAttributes attributes{line.batch,  line.specification,  line.size,
                                         line.colour, line.productionDate, line.expiryDate};
        // Outgoing lines pass their quantity negated, so one adjuster serves both sides; a failure
        // shows the message, a blank line and the goods' name.
        if (!AdjustStockRow(session, 0, line.warehouse, line.goods,
                            incoming ? line.quantity : -line.quantity, line.unit, attributes)) {
            session.prompter->info(msg::kStockUpdateFailed + QStringLiteral("\r\n\r\n")
                                       + line.goods,
                                   fm::messages::kHintCaption);
            posted = false;
        }
    }
    return posted;
}

} // namespace

// Builds CZ- plus the server time as yyMMddhhmmss; while any row already carries that 单据号, the
// time moves on one second and the check repeats. A failed lookup also ends the loop and returns
// the number just built.
QString NextAssemblyNumber(Session &session)
{
    QDateTime time = session.ServerNow();
    for (;;) {
        QString number = QStringLiteral("CZ-") + time.toString(QStringLiteral("yyMMddhhmmss"));
        const std::optional<db::RowSet> used = db::QueryRows(
            session.connections.MainConnection(),
            QStringLiteral("select top 1 ID from 商品拆装记录 where 单据号 = :n"), {{"n", number}});
        if (!used || used->rows.isEmpty())
            return number;
        time = time.addSecs(1);
    }
}

// Prefixing the number keeps a document's lines apart from posted lines and templates while it is
// being confirmed.
QString PendingAssemblyKey(const QString &number)
{
    return QStringLiteral("当前") + number;
}

// Date as yyyy-MM-dd plus the name; AssemblyTemplateKeys finds such keys by the 模板 they contain.
QString AssemblyTemplateKey(const QDate &today, const QString &name)
{
    return QStringLiteral("[模板") + today.toString(QStringLiteral("yyyy-MM-dd"))
           + QStringLiteral("]：") + name;
}

AssemblySave SaveAssemblyLines(Session &session, const QString &key,
                               const AssemblyDocument &document)
{
    db::Connection &main = session.connections.MainConnection();
    db::Transaction transaction(main);
    // Every line of the key is deleted first, so saving the same key twice replaces its lines
    // rather than adding to them.
    if (!transaction.isActive()
        || !db::Run(main, QStringLiteral("delete from 商品拆装记录 where 单据类型 = :key"),
                    {{"key", key}}))
        return AssemblySave::Failed;
    // One server time for every row of this save.
    const QDateTime now = session.ServerNow();
    const std::optional<int> outgoing =
        InsertSide(session, key, document, kOutgoing, document.outgoing, now);
    // The incoming side is only written when the outgoing side succeeded.
    const std::optional<int> incoming =
        outgoing ? InsertSide(session, key, document, kIncoming, document.incoming, now)
                 : std::nullopt;
    if (!outgoing || !incoming)
        return AssemblySave::Failed;
    // When a side has no named line, the rollback also undoes the delete above, so the key's
    // earlier lines remain.
    if (*outgoing == 0 || *incoming == 0) {
        transaction.rollback();
        return AssemblySave::Incomplete;
    }
    // A failed commit counts as a database failure.
    return transaction.commit() ? AssemblySave::Saved : AssemblySave::Failed;
}

bool PostAssemblyLines(Session &session, const QString &key)
{
    db::Connection &main = session.connections.MainConnection();
    // Both sides are evaluated before the &&, so the outgoing side runs even when the incoming
    // side failed. Re-keying to kPosted happens only when both succeeded; no transaction is opened
    // here.
    const bool incoming = PostSide(session, key, kIncoming);
    const bool outgoing = PostSide(session, key, kOutgoing);
    return incoming && outgoing
           && db::Run(
               main,
               QStringLiteral("update 商品拆装记录 set 单据类型 = :posted where 单据类型 = :key"),
               {{"posted", kPosted}, {"key", key}});
}

namespace {

void TellDatabaseFailure(Session &session)
{
    db::Connection &main = session.connections.MainConnection();
    // Shows the main connection's last failure message under the hint caption.
    session.prompter->info(db::messages::LastFailureMessage(main), fm::messages::kHintCaption);
}

// Tells why a save did not happen; true when it did.
bool TellSave(Session &session, AssemblySave save)
{
    switch (save) {
    case AssemblySave::Saved:
        return true;
    case AssemblySave::Incomplete:
        session.prompter->info(msg::kFillDocumentFirst, fm::messages::kHintCaption);
        return false;
    case AssemblySave::Failed:
        TellDatabaseFailure(session);
        return false;
    }
    // Reached only for a value outside the three enumerators.
    return false;
}

} // namespace

bool ConfirmAssembly(Session &session, const AssemblyDocument &document)
{
    // Each confirmation of one number writes under the same pending key, so a retry replaces lines
    // left behind by an earlier failed posting.
    const QString key = PendingAssemblyKey(document.number);
    if (!TellSave(session, SaveAssemblyLines(session, key, document)))
        return false;
    db::Connection &main = session.connections.MainConnection();
    // Clearing first means the check after posting sees only failures raised by this posting.
    main.clearFailure();
    db::Transaction transaction(main);
    // A statement failing inside the posting counts even where the posting read on.
    if (transaction.isActive() && PostAssemblyLines(session, key)
        && main.lastFailure().kind == db::Failure::None && transaction.commit())
        return true;
    // Only the posting is undone; the pending lines were committed by SaveAssemblyLines in its own
    // transaction and stay.
    transaction.rollback();
    session.prompter->info(msg::kAssemblyWriteFailed, fm::messages::kHintCaption);
    return false;
}

bool SaveAssemblyTemplate(Session &session, const QString &name, const AssemblyDocument &document)
{
    QString bare = name;
    // Removes ASCII and ideographic (U+3000) spaces anywhere in the name; the stripped name is the
    // one that goes into the key.
    bare.remove(u' ').remove(u'\u3000');
    if (bare.isEmpty())
        return false;
    return TellSave(
        session, SaveAssemblyLines(session, AssemblyTemplateKey(session.ServerNow().date(), bare),
                                   document));
}

std::optional<QStringList> AssemblyTemplateKeys(Session &session)
{
    // A key counts as a template when it contains 模板 anywhere; distinct gives one entry per
    // template, sorted by key.
    const std::optional<db::RowSet> rows =
        db::QueryRows(session.connections.MainConnection(),
                      QStringLiteral("select distinct 单据类型 from 商品拆装记录 where 单据类型 "
                                     "like '%模板%' order by 单据类型"));
    if (!rows) {
        TellDatabaseFailure(session);
        return std::nullopt;
    }
    QStringList keys;
    for (const QVariantList &row : rows->rows)
        keys.append(row.value(0).toString());
    return keys;
}

bool DeleteAssemblyTemplate(Session &session, const QString &key)
{
    if (db::Run(session.connections.MainConnection(),
                QStringLiteral("delete from 商品拆装记录 where 单据类型 = :key"), {{"key", key}}))
        return true;
    session.prompter->info(msg::kTemplateDeleteFailed, fm::messages::kHintCaption);
    return false;
}

std::optional<AssemblyDocument> LoadAssembly(Session &session, const QString &number,
                                             const QString &key)
{
    // A number that is blank after trimming switches to loading by key. A number lookup ignores
    // the key and gathers the lines of every key carrying that 单据号.
    const bool byNumber = !number.trimmed().isEmpty();
    const std::optional<db::RowSet> rows = db::QueryRows(
        session.connections.MainConnection(),
        byNumber ? QStringLiteral("select * from 商品拆装记录 where 单据号 = :v order by ID")
                 : QStringLiteral("select * from 商品拆装记录 where 单据类型 = :v order by ID"),
        {{"v", byNumber ? number.trimmed() : key}});
    if (!rows) {
        TellDatabaseFailure(session);
        return std::nullopt;
    }
    AssemblyDocument document;
    for (int row = 0; row < rows->rows.size(); ++row) {
        // Number and date come from the first row only; a key lookup leaves them empty.
        if (byNumber && row == 0) {
            document.number = rows->value(row, QStringLiteral("单据号")).toString();
            document.date = rows->value(row, QStringLiteral("单据日期")).toDate();
        }
        // Any 出入 other than kOutgoing lands on the incoming side.
        const bool outgoing = rows->value(row, QStringLiteral("出入")).toString() == kOutgoing;
        (outgoing ? document.outgoing : document.incoming).append(LineFromRow(*rows, row));
    }
    return document;
}

std::optional<QList<AssemblyRecord>> AssemblyRecords(Session &session, const QDate &from,
                                                     const QDate &to)
{
    // The end bound is the exclusive midnight after `to`, so from and to on the same day cover all
    // 24 hours of that day.
    const std::optional<db::RowSet> rows = db::QueryRows(
        session.connections.MainConnection(),
        QStringLiteral("select 单据号, 单据日期, 名称, 操作员 from 商品拆装记录 where 单据类型 = "
                       ":posted and 单据日期 >= :from and 单据日期 < :until order by 单据号, ID"),
        {{"posted", kPosted},
         {"from", QDateTime(from, QTime(0, 0))},
         {"until", QDateTime(to.addDays(1), QTime(0, 0))}});
    if (!rows) {
        TellDatabaseFailure(session);
        return std::nullopt;
    }
    QList<AssemblyRecord> records;
    QString second; // the second goods of the record being read
    int linesOfRecord = 0;
    // Closes the last record with its second goods and 等. For example, lines A, B, C give "A 、B
    // 等", while a record of one line A gives "A 、A 等". With no record yet it does nothing.
    const auto finish = [&] {
        if (!records.isEmpty())
            records.last().goods += QStringLiteral(" 、")
                                    + (linesOfRecord > 1 ? second : records.last().goods)
                                    + QStringLiteral(" 等");
    };
    for (int row = 0; row < rows->rows.size(); ++row) {
        const QString number = rows->value(row, QStringLiteral("单据号")).toString();
        const QString goods = rows->value(row, QStringLiteral("名称")).toString();
        // Rows are ordered by number, so a change of number starts a new record whose date, first
        // goods and operator come from this row.
        if (records.isEmpty() || records.last().number != number) {
            finish();
            records.append({number, rows->value(row, QStringLiteral("单据日期")).toDate(), goods,
                            rows->value(row, QStringLiteral("操作员")).toString()});
            linesOfRecord = 1;
        } else if (++linesOfRecord == 2) {
            second = goods;
        }
    }
    // Closes the final record, which no change of number closed.
    finish();
    return records;
}

std::optional<db::RowSet> AssemblyGoodsSearch(Session &session, const QString &text,
                                              const QString &warehouse)
{
    QString bare = text;
    // Only ASCII spaces are removed here.
    bare.remove(u' ');
    db::Connection &main = session.connections.MainConnection();
    // like matches the text anywhere; text carries the bare value for exact matches.
    db::Params params{{"like", u'%' + bare + u'%'}, {"text", bare}};
    GoodsSearchShape shape;
    // An empty warehouse searches every warehouse's stock rows; otherwise the w parameter limits
    // them.
    shape.ownWarehouseOnly = !warehouse.isEmpty();
    if (shape.ownWarehouseOnly)
        params.insert(QStringLiteral("w"), warehouse);
    // When SubstringIndexParams gives parameters, they join the query and the statement is shaped
    // for the substring index.
    if (const std::optional<QVariantMap> index = SubstringIndexParams(main, bare)) {
        params.insert(*index);
        shape.substringIndex = true;
    }
    return db::QueryRows(main, GoodsSearchStatement(shape), params);
}

} // namespace fm::warehouse

/*
 * Keeps unposted documents in two tables, headers in 临时开单集 and lines in 临时数据表, both keyed by a 表类
 * tag and 单号. The working copy of a type lives on the print connection under 当前 plus the type.
 * Held documents live on the main connection under the plain type, where they are listed,
 * retrieved and deleted. Matrix entry keeps its lines in main under the user name, -当前 and the
 * type. Holding and retrieving read header and lines back as DocumentHeader and DocumentLine and
 * reinsert them under the target tag with fresh sequence numbers, then clear the source where the
 * move calls for it.
 */
#include "workingcopy.h"

#include "binding.h"
#include "core/access/permissions.h"
#include "core/common/prompter.h"
#include "core/db/messages.h"
#include "core/db/transaction.h"
#include "core/startup/session.h"
#include "keys.h"
#include "messages.h"

#include <algorithm>
#include <cmath>

namespace fm {

using documents::DateOrNull;
using documents::Text;
namespace msg = documents::messages;

namespace {

// Lists the columns HeaderFromRow reads; callers append their where clause after the trailing
// space.
const QString kHeaderSelect = QStringLiteral(
    "select ID, 表类, 单号, 制单日期, 业务员, 对象, 仓库, 电话, 地址, 送货车号, 制单人, "
    "单据状态, 对象所属 from 临时开单集 ");

// Texts go through toString, so a null column becomes an empty string. A null 对象所属 becomes 0.
DocumentHeader HeaderFromRow(const db::RowSet &rows, int row)
{
    const auto text = [&](const char *column) {
        return rows.value(row, QString::fromUtf8(column)).toString();
    };
    DocumentHeader header;
    header.number = text("单号");
    header.salesman = text("业务员");
    header.counterpart = text("对象");
    header.telephone = text("电话");
    header.address = text("地址");
    header.warehouse = text("仓库");
    header.date = StoredDate(rows.value(row, QStringLiteral("制单日期")));
    header.vehicle = text("送货车号");
    header.preparer = text("制单人");
    header.deliveryStatus = text("单据状态");
    header.counterpartGroup = rows.value(row, QStringLiteral("对象所属")).toInt();
    return header;
}

// nullopt only on a failed query; no match gives an empty list. Rows come in ID order, so first()
// is the earliest inserted.
std::optional<QList<DocumentHeader>> ReadHeaders(db::Connection &connection, const QString &where,
                                                 const db::Params &params)
{
    const std::optional<db::RowSet> rows =
        db::QueryRows(connection, kHeaderSelect + where + QStringLiteral(" order by ID"), params);
    if (!rows)
        return std::nullopt;
    QList<DocumentHeader> headers;
    for (int row = 0; row < rows->rows.size(); ++row)
        headers.append(HeaderFromRow(*rows, row));
    return headers;
}

// The preparer a working or retrieved copy shows.
QString ShownPreparer(const Session &session, const QString &stored)
{
    // With keepOriginalAuthor off, every copy shown is credited to the signed-in user rather than
    // to whoever wrote it.
    return session.settings.keepOriginalAuthor ? stored : session.user.userName;
}

// Reads the lines in ID order and renumbers 序号 from 1 as it writes them. It stops at the first
// failed insert, leaving the inserts already made in place.
bool CopyLines(db::Connection &from, db::Connection &to, const QString &fromTag,
               const QString &toTag, const QString &number)
{
    const std::optional<QList<DocumentLine>> lines = ReadHeldLines(from, fromTag, number);
    if (!lines)
        return false;
    int sequence = 0;
    for (const DocumentLine &line : *lines)
        if (!InsertHeldLine(to, toTag, number, ++sequence, line))
            return false;
    return true;
}

// Held documents of the type that older versions kept on the workstation go to the shared
// database, where every workstation sees them.
bool MoveLocalHeldDocuments(Session &session, const QString &type)
{
    db::Connection &main = session.connections.MainConnection();
    db::Connection &print = session.connections.PrintConnection();
    const std::optional<QList<DocumentHeader>> headers =
        ReadHeaders(print, QStringLiteral("where 表类 = :t"), {{"t", type}});
    if (!headers)
        return false;
    if (headers->isEmpty())
        return true;
    // The transaction also takes in the print connection, so the inserts into main and the deletes
    // from print are meant to commit or fail together. An empty list returns before any
    // transaction is opened.
    db::Transaction transaction(main, &print, db::Transaction::Second::Scratch);
    if (!transaction.isActive())
        return false;
    for (DocumentHeader header : *headers) {
        // The preparer is rewritten by the same rule as a retrieved copy before the header is
        // stored in main.
        header.preparer = ShownPreparer(session, header.preparer);
        if (!InsertHeldHeader(main, type, header)
            || !CopyLines(print, main, type, type, header.number))
            return false;
    }
    // Every header and line of the type is deleted from print only after all of them have been
    // copied.
    if (!Run(print, QStringLiteral("delete from 临时开单集 where 表类 = :t"), {{"t", type}})
        || !Run(print, QStringLiteral("delete from 临时数据表 where 表类 = :t"), {{"t", type}}))
        return false;
    return transaction.commit();
}

} // namespace

// A text value is parsed first as yyyy-MM-dd HH:mm:ss, then as ISO 8601; a text matching neither
// gives an invalid QDateTime. A null gives a null QDateTime, and any other type goes through
// toDateTime.
QDateTime StoredDate(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        QDateTime date = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return date.isValid() ? date : QDateTime::fromString(text, Qt::ISODate);
    }
    return value.toDateTime();
}

DocumentLine LineFromRow(const db::RowSet &rows, int row)
{
    const auto value = [&](const char *column) {
        return rows.value(row, QString::fromUtf8(column));
    };
    DocumentLine line;
    line.goodsId = value("商品ID").toInt();
    line.code = value("编码").toString();
    line.code2 = value("编码2").toString();
    line.name = value("名称").toString();
    line.category = value("类型").toString();
    line.specification = value("规格").toString();
    line.batch = value("批号").toString();
    line.producer = value("生产单位").toString();
    line.productionDate = StoredDate(value("生产日期"));
    line.expiryDate = StoredDate(value("有效日期"));
    line.shelfLife = value("保质期").toString();
    line.size = value("尺码").toString();
    line.colour = value("颜色").toString();
    line.quantity = value("数量").toDouble();
    line.unit = value("单位").toString();
    line.price = value("单价").toDouble();
    line.listPrice = value("原价").toDouble();
    // A null 参与折扣 or 参与积分 counts as true, so a row without these flags still takes the discount
    // and earns points.
    line.takesDiscount = value("参与折扣").isNull() || value("参与折扣").toBool();
    line.earnsPoints = value("参与积分").isNull() || value("参与积分").toBool();
    line.pieces = value("件数").toString();
    line.remark = value("备注").toString();
    line.warehouse = value("仓库").toString();
    // Columns 附加1 to 附加4 fill extras[0] to extras[3].
    for (int i = 0; i < 4; ++i)
        line.extras[i] = rows.value(row, QStringLiteral("附加%1").arg(i + 1)).toString();
    return line;
}

// For example, type X gives the tag 当前X.
QString WorkingTag(const QString &type)
{
    return QStringLiteral("当前") + type;
}

// Gives nullopt both on a failed query and on no match. Several matches give the one with the
// lowest ID.
std::optional<DocumentHeader> ReadHeldHeader(db::Connection &connection, const QString &tag,
                                             const QString &number)
{
    const std::optional<QList<DocumentHeader>> headers = ReadHeaders(
        connection, QStringLiteral("where 表类 = :t and 单号 = :n"), {{"t", tag}, {"n", number}});
    if (!headers || headers->isEmpty())
        return std::nullopt;
    return headers->first();
}

namespace {

// `where` is pasted into the SQL as text, while the values are bound through params. Rows come in
// ID order.
std::optional<QList<DocumentLine>> ReadLines(db::Connection &connection, const QString &where,
                                             const db::Params &params)
{
    const std::optional<db::RowSet> rows = db::QueryRows(
        connection,
        QStringLiteral("select * from 临时数据表 where ") + where + QStringLiteral(" order by ID"),
        params);
    if (!rows)
        return std::nullopt;
    QList<DocumentLine> lines;
    for (int row = 0; row < rows->rows.size(); ++row)
        lines.append(LineFromRow(*rows, row));
    return lines;
}

} // namespace

std::optional<QList<DocumentLine>> ReadHeldLines(db::Connection &connection, const QString &tag,
                                                 const QString &number)
{
    return ReadLines(connection, QStringLiteral("表类 = :t and 单号 = :n"),
                     {{"t", tag}, {"n", number}});
}

// ID is left to the database. A held copy and a working copy differ only by the tag passed in.
bool InsertHeldHeader(db::Connection &connection, const QString &tag, const DocumentHeader &header)
{
    return Run(
        connection,
        QStringLiteral("insert into 临时开单集 (表类, 单号, 制单日期, 业务员, 对象, 仓库, 电话, "
                       "地址, 送货车号, 制单人, 单据状态, 对象所属) values (:tag, :number, "
                       ":date, :salesman, :counterpart, :warehouse, :telephone, :address, "
                       ":vehicle, :preparer, :status, :group)"),
        {{"tag", tag},
         {"number", Text(header.number)},
         {"date", DateOrNull(header.date)},
         {"salesman", Text(header.salesman)},
         {"counterpart", Text(header.counterpart)},
         {"warehouse", Text(header.warehouse)},
         {"telephone", Text(header.telephone)},
         {"address", Text(header.address)},
         {"vehicle", Text(header.vehicle)},
         {"preparer", Text(header.preparer)},
         {"status", Text(header.deliveryStatus)},
         {"group", header.counterpartGroup}});
}

// 折扣率 is stored as price over list price, for example 8 over 10 gives 0.8. A list price within
// 1e-12 of zero counts as zero.
bool InsertHeldLine(db::Connection &connection, const QString &tag, const QString &number,
                    int sequence, const DocumentLine &line)
{
    // 折扣率 stays empty when it cannot be computed.
    const QVariant rate = std::abs(line.listPrice) > 1e-12 ? QVariant(line.price / line.listPrice)
                                                           : QVariant(QMetaType(QMetaType::Double));
    return Run(
        connection,
        QStringLiteral(
            "insert into 临时数据表 (表类, 单号, 序号, 商品ID, 编码, 编码2, 名称, 类型, 规格, "
            "批号, 生产单位, 生产日期, 有效日期, 保质期, 尺码, 颜色, 数量, 单位, 单价, 原价, "
            "折扣率, 参与折扣, 参与积分, 件数, 备注, 仓库, 附加1, 附加2, 附加3, 附加4) values "
            "(:tag, :number, :seq, :id, :code, :code2, :name, :cat, :spec, :batch, :producer, "
            ":pd, :ed, :shelf, :size, :colour, :qty, :unit, :price, :list, :rate, :disc, "
            ":points, :pieces, :remark, :wh, :x1, :x2, :x3, :x4)"),
        {{"tag", tag},
         {"number", Text(number)},
         {"seq", sequence},
         {"id", line.goodsId},
         {"code", Text(line.code)},
         {"code2", Text(line.code2)},
         {"name", Text(line.name)},
         {"cat", Text(line.category)},
         {"spec", Text(line.specification)},
         {"batch", Text(line.batch)},
         {"producer", Text(line.producer)},
         {"pd", DateOrNull(line.productionDate)},
         {"ed", DateOrNull(line.expiryDate)},
         {"shelf", Text(line.shelfLife)},
         {"size", Text(line.size)},
         {"colour", Text(line.colour)},
         {"qty", line.quantity},
         {"unit", Text(line.unit)},
         {"price", line.price},
         {"list", line.listPrice},
         {"rate", rate},
         {"disc", line.takesDiscount},
         {"points", line.earnsPoints},
         {"pieces", Text(line.pieces)},
         {"remark", Text(line.remark)},
         {"wh", Text(line.warehouse)},
         {"x1", Text(line.extras[0])},
         {"x2", Text(line.extras[1])},
         {"x3", Text(line.extras[2])},
         {"x4", Text(line.extras[3])}});
}

// Replaces only the working header of the type by deleting it and then inserting; the working
// lines are untouched.
bool WriteWorkingHeader(Session &session, const QString &type, const DocumentHeader &header)
{
    db::Connection &print = session.connections.PrintConnection();
    return Run(print, QStringLiteral("delete from 临时开单集 where 表类 = :t"),
               {{"t", WorkingTag(type)}})
           && InsertHeldHeader(print, WorkingTag(type), header);
}

namespace {

// A name made only of spaces counts as empty, as it does in ValidateDocument.
bool HasNamedLine(const WorkingDocument &document)
{
    return std::any_of(document.lines.begin(), document.lines.end(),
                       [](const DocumentLine &line) { return !line.name.trimmed().isEmpty(); });
}

// Writes header and named lines of `document` under `tag`, numbered from 1.
bool InsertDocument(db::Connection &connection, const QString &tag, const WorkingDocument &document)
{
    // Blank-named lines are skipped without taking a sequence number, so 序号 runs 1, 2, 3… over the
    // written lines.
    if (!InsertHeldHeader(connection, tag, document.header))
        return false;
    int sequence = 0;
    for (const DocumentLine &line : document.lines) {
        if (!line.name.trimmed().isEmpty()
            && !InsertHeldLine(connection, tag, document.header.number, ++sequence, line))
            return false;
    }
    return true;
}

} // namespace

// Replaces the whole working copy of the type in one transaction: the old header and lines are
// deleted, then the header and named lines are written. A missing date takes the server's time on
// the saved copy only, leaving the caller's document as it was. Returns Empty before anything is
// touched when no line is named.
WorkingCopySave SaveWorkingCopy(Session &session, const QString &type,
                                const WorkingDocument &document)
{
    if (!HasNamedLine(document))
        return WorkingCopySave::Empty;
    db::Connection &print = session.connections.PrintConnection();
    const QString tag = WorkingTag(type);
    WorkingDocument saved = document;
    if (!saved.header.date.isValid())
        saved.header.date = session.ServerNow();
    print.clearFailure(); // what failed before is not why this save fails
    db::Transaction transaction(print);
    const bool written =
        transaction.isActive()
        && Run(print, QStringLiteral("delete from 临时开单集 where 表类 = :t"), {{"t", tag}})
        && Run(print, QStringLiteral("delete from 临时数据表 where 表类 = :t"), {{"t", tag}})
        && InsertDocument(print, tag, saved) && transaction.commit();
    return written ? WorkingCopySave::Saved : WorkingCopySave::Failed;
}

// Both tables are cleared in one transaction, so a header is never left without its lines, or
// lines without their header.
bool DeleteWorkingCopy(Session &session, const QString &type)
{
    db::Connection &print = session.connections.PrintConnection();
    const db::Params tag{{"t", WorkingTag(type)}};
    db::Transaction transaction(print);
    return transaction.isActive()
           && Run(print, QStringLiteral("delete from 临时开单集 where 表类 = :t"), tag)
           && Run(print, QStringLiteral("delete from 临时数据表 where 表类 = :t"), tag)
           && transaction.commit();
}

// Only the first working header is used, with the lines under its number. Returns nullopt when
// there is no working copy or a read fails.
std::optional<WorkingDocument> LoadWorkingCopy(Session &session, const QString &type)
{
    db::Connection &print = session.connections.PrintConnection();
    const std::optional<QList<DocumentHeader>> headers =
        ReadHeaders(print, QStringLiteral("where 表类 = :t"), {{"t", WorkingTag(type)}});
    if (!headers || headers->isEmpty())
        return std::nullopt;
    WorkingDocument document;
    document.header = headers->first();
    document.header.preparer = ShownPreparer(session, document.header.preparer);
    const std::optional<QList<DocumentLine>> lines =
        ReadHeldLines(print, WorkingTag(type), document.header.number);
    if (!lines)
        return std::nullopt;
    document.lines = *lines;
    return document;
}

// Rewrites the working header on every call, with the current user as preparer. The line is then
// merged into an existing one that has the same warehouse, name, specification, batch, size,
// colour, unit and production date: the quantities add up and the new price, list price and remark
// replace the old ones. Otherwise the line is appended with the next sequence number.
bool AddWorkingLine(Session &session, const QString &type, const DocumentHeader &header,
                    const DocumentLine &line)
{
    db::Connection &print = session.connections.PrintConnection();
    DocumentHeader written = header;
    written.preparer = session.user.userName;
    if (!written.date.isValid())
        written.date = session.ServerNow();
    if (!WriteWorkingHeader(session, type, written))
        return false;
    db::Params params{
        {"t", WorkingTag(type)}, {"n", Text(header.number)},      {"w", Text(line.warehouse)},
        {"g", Text(line.name)},  {"s", Text(line.specification)}, {"b", Text(line.batch)},
        {"z", Text(line.size)},  {"c", Text(line.colour)},        {"u", Text(line.unit)}};
    // coalesce lets a null 规格, 批号, 尺码 or 颜色 match an empty text. 仓库, 名称 and 单位 are compared
    // directly, so a null in them never matches.
    QString sql = QStringLiteral(
        "select ID from 临时数据表 where 表类 = :t and 单号 = :n and 仓库 = :w and 名称 = :g and "
        "coalesce(规格, '') = :s and coalesce(批号, '') = :b and coalesce(尺码, '') = :z and "
        "coalesce(颜色, '') = :c and 单位 = :u");
    // A missing production date has to be matched with `is null`, because `= null` is never true
    // in SQL.
    if (line.productionDate.isValid()) {
        sql += QStringLiteral(" and 生产日期 = :pd");
        params.insert(QStringLiteral("pd"), line.productionDate);
    } else {
        sql += QStringLiteral(" and 生产日期 is null");
    }
    db::SqlRun found = db::RunSql(print, sql, params);
    if (!found.ok())
        return false;
    if (found.next()) {
        const QVariant id = found.value(QStringLiteral("ID"));
        // The result is released before the next statement runs on the print connection.
        found = {};
        return db::RunSql(
                   print,
                   QStringLiteral("update 临时数据表 set 数量 = 数量 + :q, 单价 = :p, 原价 = "
                                  ":l, 备注 = :r where ID = :id"),
                   {{"q", line.quantity},
                    {"p", line.price},
                    {"l", line.listPrice},
                    {"r", Text(line.remark)},
                    {"id", id}})
            .ok();
    }
    found = {};
    db::SqlRun count = db::RunSql(
        print, QStringLiteral("select count(*) as n from 临时数据表 where 表类 = :t and 单号 = :n"),
        {{"t", WorkingTag(type)}, {"n", Text(header.number)}});
    // The new line takes the current line count plus one, so 3 lines give sequence 4. Without a
    // result row it falls back to 1.
    const int sequence = count.next() ? count.value(QStringLiteral("n")).toInt() + 1 : 1;
    count = {};
    DocumentLine added = line;
    // 件数 is cleared on a newly appended line; a merged line keeps its own.
    added.pieces.clear();
    return InsertHeldLine(print, WorkingTag(type), header.number, sequence, added);
}

// Copies the working copy with this number from print into main under the plain type, replacing
// any held copy of that number, and then deletes the working copy. The steps run in order and stop
// at the first failure, with no transaction opened here. The header keeps its stored preparer.
bool HoldDocument(Session &session, const QString &type, const QString &number)
{
    db::Connection &main = session.connections.MainConnection();
    db::Connection &print = session.connections.PrintConnection();
    const QString tag = WorkingTag(type);
    const std::optional<DocumentHeader> header = ReadHeldHeader(print, tag, number);
    if (!header)
        return false;
    const db::Params held{{"t", type}, {"n", number}};
    return Run(main, QStringLiteral("delete from 临时开单集 where 表类 = :t and 单号 = :n"), held)
           && Run(main, QStringLiteral("delete from 临时数据表 where 表类 = :t and 单号 = :n"),
                  held)
           && InsertHeldHeader(main, type, *header) && CopyLines(print, main, tag, type, number)
           && Run(print, QStringLiteral("delete from 临时开单集 where 表类 = :t and 单号 = :n"),
                  {{"t", tag}, {"n", number}})
           && Run(print, QStringLiteral("delete from 临时数据表 where 表类 = :t and 单号 = :n"),
                  {{"t", tag}, {"n", number}});
}

// Clears every working copy of the type first, so the retrieved document becomes the only one. The
// held copy in main stays. No transaction is opened here; RetrieveToWorkingCopy wraps these steps
// in one.
std::optional<DocumentHeader> RetrieveHeldDocument(Session &session, const QString &type,
                                                   const QString &number)
{
    db::Connection &main = session.connections.MainConnection();
    db::Connection &print = session.connections.PrintConnection();
    const QString tag = WorkingTag(type);
    if (!Run(print, QStringLiteral("delete from 临时开单集 where 表类 = :t"), {{"t", tag}})
        || !Run(print, QStringLiteral("delete from 临时数据表 where 表类 = :t"), {{"t", tag}}))
        return std::nullopt;
    std::optional<DocumentHeader> header = ReadHeldHeader(main, type, number);
    if (!header)
        return std::nullopt;
    header->preparer = ShownPreparer(session, header->preparer);
    if (!InsertHeldHeader(print, tag, *header) || !CopyLines(main, print, type, tag, number))
        return std::nullopt;
    return header;
}

bool HoldWorkingCopy(Session &session, const QString &type, const WorkingDocument &document,
                     const std::function<QString()> &renumber)
{
    if (!HasNamedLine(document)) {
        session.prompter->info(msg::kFillDocumentFirst, msg::kHint);
        return false;
    }
    db::Connection &main = session.connections.MainConnection();
    // Clears the last failure so the message below can only report this attempt's failure.
    main.clearFailure();
    db::Transaction transaction(main);
    WorkingDocument holding = document;
    bool numbered = transaction.isActive();
    // With renumber given, writers holding this type are serialised first, so two workstations
    // cannot both find a number free. A held document that already has the number makes renumber()
    // supply a new one. Without renumber, a held copy of the same number is replaced.
    if (numbered && renumber) {
        numbered = db::SerialiseWriters(main, QStringLiteral("临时开单集.") + type);
        if (numbered && ReadHeldHeader(main, type, holding.header.number))
            holding.header.number = renumber();
    }
    const db::Params held{{"t", type}, {"n", holding.header.number}};
    if (!numbered
        || !Run(main, QStringLiteral("delete from 临时开单集 where 表类 = :t and 单号 = :n"), held)
        || !Run(main, QStringLiteral("delete from 临时数据表 where 表类 = :t and 单号 = :n"), held)
        || !InsertDocument(main, type, holding) || !transaction.commit()) {
        // Any failed step rolls the whole hold back. The database's message is appended only when
        // the connection recorded a failure.
        transaction.rollback();
        QString text = msg::kHoldFailed;
        if (main.lastFailure().kind != db::Failure::None)
            text += QStringLiteral("\r\n\r\n") + db::messages::LastFailureMessage(main);
        session.prompter->info(text, msg::kHint);
        return false;
    }
    // Held: the working copy has done its job. Should deleting it fail, the document simply
    // reappears on this workstation, so that is not worth a message.
    DeleteWorkingCopy(session, type);
    return true;
}

std::optional<DocumentHeader> RetrieveToWorkingCopy(Session &session, const QString &type,
                                                    const QString &number)
{
    // Both connections share one transaction, so clearing the working copy and copying the held
    // lines are undone together on failure.
    db::Transaction transaction(session.connections.MainConnection(),
                                &session.connections.PrintConnection(),
                                db::Transaction::Second::Scratch);
    std::optional<DocumentHeader> header;
    if (transaction.isActive())
        header = RetrieveHeldDocument(session, type, number);
    if (header && transaction.commit())
        return header;
    transaction.rollback();
    session.prompter->info(msg::kRetrieveFailed, msg::kHint);
    return std::nullopt;
}

// 金额 sums 数量 times 单价 over each held document's lines. Without kShowOtherOperators only the user's
// own documents are listed, whatever ownOnly says.
std::optional<db::RowSet> HeldDocumentList(Session &session, const QString &type, bool ownOnly)
{
    db::Connection &main = session.connections.MainConnection();
    QString sql = QStringLiteral(
        "select 临时开单集.*, (select sum(数量 * 单价) from 临时数据表 where 临时数据表.表类 = "
        "临时开单集.表类 and 临时数据表.单号 = 临时开单集.单号) as 金额 from 临时开单集 where 表类 "
        "= :t");
    db::Params params{{"t", type}};
    if (ownOnly || !HasPermission(session.user, documents::keys::kShowOtherOperators)) {
        sql += QStringLiteral(" and 制单人 = :p");
        params.insert(QStringLiteral("p"), session.user.userName);
    }
    sql += QStringLiteral(" order by 单号");
    std::optional<db::RowSet> rows = db::QueryRows(main, sql, params);
    // When the list is empty, held documents left in print are moved to main and the query is run
    // again. A failed move keeps the empty result.
    if (rows && rows->rows.isEmpty() && MoveLocalHeldDocuments(session, type))
        rows = db::QueryRows(main, sql, params);
    return rows;
}

// The header is deleted by its ID and the lines by type and number. Rows of 常用对象 whose 对象类型 is the
// number followed by 属性 are deleted with them, all in one transaction.
bool DeleteHeldDocument(Session &session, const QString &type, const QString &number,
                        const QVariant &headerId)
{
    db::Connection &main = session.connections.MainConnection();
    db::Transaction transaction(main);
    return transaction.isActive()
           && Run(main, QStringLiteral("delete from 临时开单集 where ID = :id"), {{"id", headerId}})
           && Run(main, QStringLiteral("delete from 临时数据表 where 表类 = :t and 单号 = :n"),
                  {{"t", type}, {"n", number}})
           && Run(main, QStringLiteral("delete from 常用对象 where 对象类型 = :k"),
                  {{"k", number + QStringLiteral("属性")}})
           && transaction.commit();
}

// The tag includes the user name, so two users entering the same type in matrix form keep separate
// lines.
QString MatrixTag(const Session &session, const QString &type)
{
    return session.user.userName + QStringLiteral("-当前") + type;
}

// Reads the user's matrix lines from main and saves them with the header as the print working
// copy. The matrix lines stay where they are.
bool SaveMatrixWorkingCopy(Session &session, const QString &type, const DocumentHeader &header)
{
    const std::optional<QList<DocumentLine>> lines =
        ReadLines(session.connections.MainConnection(), QStringLiteral("表类 = :t"),
                  {{"t", MatrixTag(session, type)}});
    return lines && SaveWorkingCopy(session, type, {header, *lines}) == WorkingCopySave::Saved;
}

// The header delete matches the number under any 表类, while the line delete matches both number and
// type. The matrix lines are moved by retagging, not copied, so the user's matrix is empty after a
// successful hold.
bool HoldMatrixDocument(Session &session, const QString &type, const DocumentHeader &header)
{
    db::Connection &main = session.connections.MainConnection();
    const QString matrix = MatrixTag(session, type);
    db::Transaction transaction(main);
    const bool held =
        transaction.isActive()
        && Run(main, QStringLiteral("delete from 临时开单集 where 单号 = :n"),
               {{"n", header.number}})
        && InsertHeldHeader(main, type, header)
        && Run(main, QStringLiteral("delete from 临时数据表 where 单号 = :n and 表类 = :t"),
               {{"n", header.number}, {"t", type}})
        // The matrix lines become the held lines of the number, in the header's warehouse.
        && Run(
            main,
            QStringLiteral("update 临时数据表 set 仓库 = :w, 表类 = :t, 单号 = :n where 表类 = :m"),
            {{"w", Text(header.warehouse)}, {"t", type}, {"n", header.number}, {"m", matrix}})
        && transaction.commit();
    if (!held)
        session.prompter->info(msg::kHoldFailed, msg::kHint);
    return held;
}

// Clears the user's matrix lines, then copies the held lines into the matrix, all within main. The
// held copy stays, and the preparer is rewritten only after commit.
std::optional<DocumentHeader> RetrieveMatrixDocument(Session &session, const QString &type,
                                                     const QString &number)
{
    db::Connection &main = session.connections.MainConnection();
    const QString matrix = MatrixTag(session, type);
    db::Transaction transaction(main);
    std::optional<DocumentHeader> header;
    if (transaction.isActive()
        && Run(main, QStringLiteral("delete from 临时数据表 where 表类 = :m"), {{"m", matrix}}))
        header = ReadHeldHeader(main, type, number);
    if (header && CopyLines(main, main, type, matrix, number) && transaction.commit()) {
        header->preparer = ShownPreparer(session, header->preparer);
        return header;
    }
    transaction.rollback();
    session.prompter->info(msg::kRetrieveFailed, msg::kHint);
    return std::nullopt;
}

// Deletes headers and lines of the number under any tag, first from print, then from main. Every
// statement runs even after one fails; the result is true only when all four succeeded.
bool DeleteWorkingAndHeldCopies(Session &session, const QString &number)
{
    bool ok = true;
    for (db::Connection *connection :
         {&session.connections.PrintConnection(), &session.connections.MainConnection()}) {
        // `&& ok` comes after Run so the statement still runs once ok is false.
        ok = Run(*connection, QStringLiteral("delete from 临时开单集 where 单号 = :n"),
                 {{"n", number}})
             && ok;
        ok = Run(*connection, QStringLiteral("delete from 临时数据表 where 单号 = :n"),
                 {{"n", number}})
             && ok;
    }
    return ok;
}

} // namespace fm

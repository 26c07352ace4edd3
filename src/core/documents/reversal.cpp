/*
 * Undoes what posting did to a document, then either deletes it (void) or turns it back into a
 * held document under the same number (reopen). Both entry points first pass MayChange (right,
 * existing header, operator's Yes) and then do all their writes inside RunChange's transaction, so
 * a failed step rolls everything back. Inside, ReversePostedDocument runs ReverseLines
 * (moving-average cost and stock per line), drops the cash-book rows and calls ReverseAccount for
 * the counterpart's balance and ledger. DeletePosted then removes lines, optionally free
 * attributes, and the header; reopening runs CopyToHeld before it, because the copy reads the
 * posted lines.
 */
#include "reversal.h"

#include "core/access/permissions.h"
#include "core/common/numberformat.h"
#include "core/common/prompter.h"
#include "core/db/transaction.h"
#include "core/startup/session.h"
#include "doctypes.h"
#include "keys.h"
#include "messages.h"
#include "posting.h"
#include "stock.h"
#include "workingcopy.h"

namespace fm {

namespace msg = documents::messages;

namespace {

// Line types whose line cost (成本) is what left the stock; the others carry their
// purchase price.
bool UsesLineCost(const QString &type)
{
    static const QStringList types{QStringLiteral("销售单"),       QStringLiteral("成品出库单"),
                                   QStringLiteral("半成品出库单"), QStringLiteral("生产领料单"),
                                   QStringLiteral("前台销售单"),   QStringLiteral("销售退货单")};
    return types.contains(type);
}

// +1 when voiding the line averages its value back in, -1 when it takes it out, 0 when
// the cost stays.
int ReversalCostSign(const QString &type)
{
    // Voiding an inbound line takes its quantity and value back out of the average (-1); voiding
    // an outbound line puts them back in (+1).
    static const QStringList averagedIn{
        QStringLiteral("采购单"), QStringLiteral("成品入库单"), QStringLiteral("生产退料单"),
        QStringLiteral("半成品入库单"), QStringLiteral("销售退货单")};
    static const QStringList takenOut{QStringLiteral("采购退货单"), QStringLiteral("销售单"),
                                      QStringLiteral("成品出库单"), QStringLiteral("半成品出库单"),
                                      QStringLiteral("生产领料单"), QStringLiteral("前台销售单")};
    // 销售退货单 is in both lists; checking averagedIn first gives it -1.
    if (averagedIn.contains(type))
        return -1;
    return takenOut.contains(type) ? 1 : 0;
}

// Goes through the document's lines by ID and carries on after a failed step, so every line is
// tried; the result is false if any update failed.
bool ReverseLines(Session &session, const QString &number)
{
    db::Connection &main = session.connections.MainConnection();
    const std::optional<db::RowSet> rows = db::QueryRows(
        main, QStringLiteral("select * from 出入库表 where 单据编号 = :n order by ID"),
        {{"n", number}});
    if (!rows)
        return false;
    bool ok = true;
    for (int row = 0; row < rows->rows.size(); ++row) {
        const DocumentLine line = LineFromRow(*rows, row);
        const QString type = rows->value(row, QStringLiteral("单据类型")).toString();
        const double ratio = rows->value(row, QStringLiteral("比率")).toDouble();
        const double unitCost =
            rows->value(row, UsesLineCost(type) ? QStringLiteral("成本") : QStringLiteral("采购价"))
                .toDouble();
        // Read per line, after the previous line's cost update on the same connection and before
        // this line's stock change, so two lines of one goods average in sequence.
        const CostAndStock before = GoodsCostAndStock(main, line.name);
        // Example: quantity 24 with 比率 12 gives 2 base units and a value of 12 × 2 × unit cost =
        // 24 × unit cost; a ratio of 0 gives 0 and 0, which leaves the cost as it was.
        const double baseQuantity = ratio == 0 ? 0 : line.quantity / ratio;
        const double value = ratio * baseQuantity * unitCost;
        if (const int sign = ReversalCostSign(type)) {
            // Example: stock 10 at cost 5, voiding a purchase of 2 base units worth 12 gives
            // AveragedCost(10, 5, -2, -12) = (50 − 12) / 8 = 4.75.
            const double cost =
                AveragedCost(before.stock, before.cost, sign * baseQuantity, sign * value);
            // The call is placed before "&& ok" so it still runs after an earlier failure.
            ok = Run(main, QStringLiteral("update 商品基本信息 set 成本 = :c where 名称 = :g"),
                     {{"c", cost}, {"g", line.name}})
                 && ok;
        }
        const bool inbound =
            rows->value(row, QStringLiteral("出入")).toString() == QStringLiteral("入");
        // The stock goes back the other way in the line's own unit: an inbound line's quantity is
        // removed, an outbound line's returned; AdjustStockRow converts it to the base unit.
        ok = AdjustStockRow(session, line.goodsId, line.warehouse, line.name,
                            inbound ? -line.quantity : line.quantity, line.unit,
                            {line.batch, line.specification, line.size, line.colour,
                             line.productionDate, line.expiryDate})
             && ok;
    }
    return ok;
}

// The header fields that ReverseAccount needs.
struct PostedHeader
{
    QString type, direction, counterpart, paymentMethod;
    double due = 0, discount = 0, paid = 0;
};

// Nullopt both on a failed read and when no header has this number; `row`, when given, receives
// the whole header row for CopyToHeld.
std::optional<PostedHeader> ReadPostedHeader(db::Connection &main, const QString &number,
                                             db::RowSet *row = nullptr)
{
    std::optional<db::RowSet> rows = db::QueryRows(
        main, QStringLiteral("select * from 出入库集 where 单据号 = :n"), {{"n", number}});
    if (!rows || rows->rows.isEmpty())
        return std::nullopt;
    const auto value = [&](const char *column) {
        return rows->value(0, QString::fromUtf8(column));
    };
    PostedHeader header{value("单据类型").toString(), value("出入").toString(),
                        value("对象").toString(),     value("结算方式").toString(),
                        value("应结金额").toDouble(), value("优惠金额").toDouble(),
                        value("已结金额").toDouble()};
    if (row)
        *row = *rows;
    return header;
}

bool ReverseAccount(Session &session, const QString &number, const PostedHeader &header)
{
    // Example: due 100, discount 10, paid 60 leaves an unpaid rest of 30.
    double rest = header.due - header.discount - header.paid;
    // Paid from the member card's stored value: the sale took the whole amount off it.
    const DocumentType *type = FindDocumentType(header.type);
    // Paid by member card at the counter, the whole net amount (90 in the example) is reversed,
    // not just the unpaid part.
    if (type && type->accounts == AccountRule::CounterSale
        && header.paymentMethod == documents::keys::kMemberCardPayment)
        rest = header.due - header.discount;
    // A rest that rounds to 0 in the quantity format leaves the balance alone.
    if (FormatNumber(rest, session.settings.quantityFormat).toDouble() == 0)
        return true;
    // Only purchase and sale types carry a supplier or customer balance; any other type stops here
    // with success.
    QString kind;
    if (header.type.contains(QStringLiteral("采购")))
        kind = QStringLiteral("供应商");
    if (header.type.contains(QStringLiteral("销售")))
        kind = documents::keys::kCustomerKind;
    if (kind.isEmpty())
        return true;
    // An outbound document lowers the balance by the rest, an inbound one raises it.
    const double delta = header.direction == QStringLiteral("出") ? -rest : rest;
    const std::optional<double> balance = AdjustBalance(session, header.counterpart, kind, delta);
    // The ledger row is written only after the balance changed, with the new balance AdjustBalance
    // returned.
    return balance
           && AppendLedgerEntry(session, u'[' + kind + u':' + header.counterpart + u']',
                                QStringLiteral("返销:") + header.type,
                                QStringLiteral("作废:[单号:") + number + u']', *balance, delta, {},
                                session.user.userName);
}

// Lines, then the free attributes (kept in 常用对象 under the type "<number>属性"), then the header; the
// chain stops at the first failure.
bool DeletePosted(db::Connection &main, const QString &number, bool withAttributes)
{
    return Run(main, QStringLiteral("delete from 出入库表 where 单据编号 = :n"), {{"n", number}})
           && (!withAttributes
               || Run(main, QStringLiteral("delete from 常用对象 where 对象类型 = :k"),
                      {{"k", number + QStringLiteral("属性")}}))
           && Run(main, QStringLiteral("delete from 出入库集 where 单据号 = :n"), {{"n", number}});
}

// The posted document as a held document of its type, all line fields kept.
bool CopyToHeld(Session &session, const QString &number, const db::RowSet &headerRow)
{
    // The header fields are copied one by one; the delivery status starts again at 未配货.
    db::Connection &main = session.connections.MainConnection();
    const auto value = [&](const char *column) {
        return headerRow.value(0, QString::fromUtf8(column));
    };
    DocumentHeader header;
    header.number = number;
    header.salesman = value("业务员").toString();
    header.counterpart = value("对象").toString();
    header.telephone = value("电话").toString();
    header.address = value("地址").toString();
    header.warehouse = value("仓库").toString();
    header.date = StoredDate(value("单据日期"));
    header.vehicle = value("送货车号").toString();
    header.deliveryStatus = msg::kUndelivered;
    header.preparer = value("操作员").toString();
    header.counterpartGroup = value("对象所属").toInt();
    const QString type = value("单据类型").toString();
    const std::optional<db::RowSet> lines = db::QueryRows(
        main, QStringLiteral("select * from 出入库表 where 单据编号 = :n order by ID"),
        {{"n", number}});
    // Any held header and lines already under this number are deleted before the new ones are
    // written, so the reopened document replaces them.
    if (!lines
        || !Run(main, QStringLiteral("delete from 临时开单集 where 单号 = :n"), {{"n", number}})
        || !InsertHeldHeader(main, type, header)
        || !Run(main, QStringLiteral("delete from 临时数据表 where 单号 = :n"), {{"n", number}}))
        return false;
    for (int row = 0; row < lines->rows.size(); ++row) {
        DocumentLine line = LineFromRow(*lines, row);
        // The held line gets its price from the posted 销售价 column.
        line.price = lines->value(row, QStringLiteral("销售价")).toDouble();
        const QString lineType = lines->value(row, QStringLiteral("单据类型")).toString();
        if (!InsertHeldLine(main, lineType, number,
                            lines->value(row, QStringLiteral("序号")).toInt(), line))
            return false;
    }
    return true;
}

// The checks and the question shared by voiding and reopening.
bool MayChange(Session &session, const QString &number, const QString &permission,
               const QString &noSelection, const QString &question)
{
    // The right is checked first, then that the number names an existing header; an empty number
    // gives the "choose a document" hint.
    if (!HasPermission(session.user, permission)) {
        session.prompter->info(msg::NoRight(permission), msg::kNoPermission);
        return false;
    }
    if (number.isEmpty()
        || !db::RunSql(session.connections.MainConnection(),
                       QStringLiteral("select ID from 出入库集 where 单据号 = :n"), {{"n", number}})
                .next()) {
        session.prompter->info(noSelection, msg::kHint);
        return false;
    }
    return session.prompter->ask(question, msg::kHint);
}

// Runs `change` in one transaction on the main and a separate member database; a failure
// rolls both back and is told.
template<typename Change> bool RunChange(Session &session, Change change)
{
    // Failures are cleared first so the message after a rollback reports only this change's
    // failures.
    session.connections.clearFailures();
    db::Transaction transaction(session.connections.MainConnection(),
                                session.connections.separateMember.get());
    // Commits only when the transaction started and every step of `change` succeeded; anything
    // else falls through to the rollback.
    if (transaction.isActive() && change() && transaction.commit()) {
        // Member changes that are still pending after the commit are told, but the change counts
        // as done.
        if (transaction.memberPending())
            session.prompter->info(msg::kMemberChangesPending, msg::kHint);
        return true;
    }
    transaction.rollback();
    session.prompter->info(
        db::messages::WriteFailureMessage(session.connections, msg::kDatabaseChangeFailed),
        QString());
    return false;
}

} // namespace

// Without a readable header nothing is touched; after that, every step runs even if an earlier one
// failed.
bool ReversePostedDocument(Session &session, const QString &number)
{
    db::Connection &main = session.connections.MainConnection();
    const std::optional<PostedHeader> header = ReadPostedHeader(main, number);
    if (!header)
        return false;
    bool ok = ReverseLines(session, number);
    ok = Run(main, QStringLiteral("delete from 日常收支 where 单号 = :n"), {{"n", number}}) && ok;
    // ReverseAccount comes before "&& ok" so it runs even when the lines or cash-book step failed.
    return ReverseAccount(session, number, *header) && ok;
}

bool VoidDocument(Session &session, const QString &number)
{
    if (!MayChange(session, number, documents::keys::kAllowVoid, msg::kChooseDocumentToVoid,
                   msg::ConfirmVoid(number)))
        return false;
    // True removes the free attributes together with lines and header.
    return RunChange(session, [&] {
        return ReversePostedDocument(session, number)
               && DeletePosted(session.connections.MainConnection(), number, true);
    });
}

bool ReopenDocument(Session &session, const QString &number)
{
    if (!MayChange(session, number, documents::keys::kAllowReopen, msg::kChooseDocumentToReopen,
                   msg::ConfirmReopen(number)))
        return false;
    QString type;
    const bool reopened = RunChange(session, [&] {
        db::Connection &main = session.connections.MainConnection();
        db::RowSet headerRow;
        // The header is read again inside the transaction, here with its full row for CopyToHeld.
        const std::optional<PostedHeader> header = ReadPostedHeader(main, number, &headerRow);
        if (!header)
            return false;
        // Kept outside the lambda so the message after the commit can name the type.
        type = header->type;
        // The copy must come before DeletePosted, because it reads the posted lines; false keeps
        // the free attributes for the held document.
        return ReversePostedDocument(session, number) && CopyToHeld(session, number, headerRow)
               && DeletePosted(main, number, false);
    });
    if (reopened)
        session.prompter->info(msg::Reopened(type), msg::kHint);
    return reopened;
}

} // namespace fm

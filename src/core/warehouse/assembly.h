#pragma once

#include "core/db/rowset.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace fm {
struct Session;
}

// Disassembly and assembly: one document takes outgoing goods off their stock rows and adds
// incoming goods to theirs, the incoming goods' average cost recomputed. The lines live in
// 商品拆装记录 under a key (单据类型): "当前" + number while being posted, "拆装单" once
// posted, "[模板yyyy-MM-dd]：" + name for a template.
namespace fm::warehouse {

inline constexpr QStringView kOutgoing = u"出";
inline constexpr QStringView kIncoming = u"入";

struct AssemblyLine
{
    QString goods; // 名称; a line without a name is not saved
    QString specification;
    double price = 0;    // 单价, per unit of the line
    double quantity = 0; // in the line's unit
    QString unit;
    QString batch;
    QDateTime productionDate; // null: none
    QDateTime expiryDate;
    QString size;
    QString colour;
    QString remark;
    QString warehouse;
};

struct AssemblyDocument
{
    QString number; // "CZ-yyMMddhhmmss"
    QDate date;     // 单据日期
    QList<AssemblyLine> outgoing;
    QList<AssemblyLine> incoming;
};

// "CZ-" and the server time, moved on by a second past a number posted lines already use.
QString NextAssemblyNumber(Session &session);

// The key a document is posted under, and a template's key saved today.
QString PendingAssemblyKey(const QString &number);
QString AssemblyTemplateKey(const QDate &today, const QString &name);

// Replaces the lines of `key` by the document's named lines (outgoing first), in its own
// transaction. False, with nothing changed, when the document lacks an outgoing or an
// incoming line or on a database error (the caller tells which).
enum class AssemblySave { Saved, Incomplete, Failed };
AssemblySave SaveAssemblyLines(Session &session, const QString &key,
                               const AssemblyDocument &document);

// Posts the lines of `key` inside the caller's transaction: every incoming line, in
// insertion order, sets its goods' 成本 to the average of the stock on hand at the old
// cost and the line at its price, then adds to its stock row; then every outgoing line
// takes from its stock row (stock may go below zero; the cost stays). A stock row that
// cannot be adjusted is told with the goods' name and the rest still runs. Only when
// every line succeeded are the lines marked "拆装单".
bool PostAssemblyLines(Session &session, const QString &key);

// "确认拆装": saves under the pending key, then posts in one transaction; every refusal
// and failure is told. A failed posting leaves the pending lines for a later attempt.
bool ConfirmAssembly(Session &session, const AssemblyDocument &document);

// "存为模板": `name` without its blanks; false (nothing saved) when that leaves nothing or
// the document is incomplete (told).
bool SaveAssemblyTemplate(Session &session, const QString &name, const AssemblyDocument &document);

// Every template key; a database error is told and gives nullopt.
std::optional<QStringList> AssemblyTemplateKeys(Session &session);
// Deletes a template's lines; a failure is told.
bool DeleteAssemblyTemplate(Session &session, const QString &key);

// The lines of the document numbered `number` (every key it has, in insertion order), with
// its number and date; or, with an empty number, the lines of `key` (number and date left
// empty). A database error is told and gives nullopt.
std::optional<AssemblyDocument> LoadAssembly(Session &session, const QString &number,
                                             const QString &key);

// One posted document of the record query.
struct AssemblyRecord
{
    QString number;
    QDate date;
    QString goods; // "first 、second 等"
    QString operatorName;
};
// Posted documents dated from `from` to `to` (whole days), by number; a database error is
// told and gives nullopt.
std::optional<QList<AssemblyRecord>> AssemblyRecords(Session &session, const QDate &from,
                                                     const QDate &to);

// The goods search of the document window, the entry windows' search (GoodsSearchStatement)
// with `text` stripped of blanks: goods (with their stock rows, when any) whose name,
// pinyin initials or code contains it or whose barcode is it, and stock rows whose batch
// contains it, by name. With a warehouse only that warehouse's stock rows.
std::optional<db::RowSet> AssemblyGoodsSearch(Session &session, const QString &text,
                                              const QString &warehouse);

} // namespace fm::warehouse

#pragma once

#include "core/db/runner.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace fm {

struct Session;

// The header of a document being entered, held, or posted.
struct DocumentHeader
{
    QString number;           // 单号 / 单据号
    QString salesman;         // 业务员 (the handler of production documents)
    QString counterpart;      // 对象
    QString telephone;        // 电话
    QString address;          // 地址
    QString warehouse;        // 仓库
    QDateTime date;           // 制单日期 / 单据日期
    QString vehicle;          // 送货车号
    QString preparer;         // 制单人 / 操作员
    QString deliveryStatus;   // 单据状态: "未配货" or "已配货" for sales
    int counterpartGroup = 0; // 对象所属
};

// One goods line. Quantities and prices are in the line's unit.
struct DocumentLine
{
    int goodsId = 0;
    QString code;          // 编码
    QString code2;         // 编码2
    QString name;          // 名称
    QString category;      // 类型
    QString specification; // 规格
    QString batch;         // 批号
    QString producer;      // 生产单位
    QDateTime productionDate;
    QDateTime expiryDate;
    QString shelfLife; // 保质期, days as text
    QString size;      // 尺码
    QString colour;    // 颜色
    double quantity = 0;
    QString unit;
    double price = 0;          // 单价, the transaction price
    double listPrice = 0;      // 原价
    bool takesDiscount = true; // 参与折扣
    bool earnsPoints = true;   // 参与积分
    QString pieces;            // 件数
    QString remark;            // 备注
    QString warehouse;
    std::array<QString, 4> extras; // 附加1 to 附加4

    double amount() const { return quantity * price; }
};

struct WorkingDocument
{
    DocumentHeader header;
    QList<DocumentLine> lines;
};

// The 表类 of a type's working copy on this workstation: "当前" + type.
QString WorkingTag(const QString &type);

// Replaces the type's working copy on the workstation by `document`; lines without a
// goods name are left out and the others numbered from 1, in one transaction. Empty when
// the document has no named line (nothing is written then); Failed when the workstation's
// database refused the write (told by the caller, who knows what it means there).
enum class WorkingCopySave { Saved, Empty, Failed };
WorkingCopySave SaveWorkingCopy(Session &session, const QString &type,
                                const WorkingDocument &document);

// Deletes the type's working copy on the workstation (after it was posted or held).
bool DeleteWorkingCopy(Session &session, const QString &type);

// The type's working copy, lines in entry order; nullopt when there is none. The preparer
// is the stored one with 修改单据保留原制单人 on, else the operator logged in.
std::optional<WorkingDocument> LoadWorkingCopy(Session &session, const QString &type);

// Writes (or rewrites) the working header of the type on the workstation.
bool WriteWorkingHeader(Session &session, const QString &type, const DocumentHeader &header);

// Adds a line to the working copy of `header.number`, merging it into a line of the same
// goods, warehouse, attributes and unit by summing the quantities. Also writes the header
// with the operator as preparer.
bool AddWorkingLine(Session &session, const QString &type, const DocumentHeader &header,
                    const DocumentLine &line);

// Moves the working copy of `number` into the shared database as a held document of the
// type, replacing a held copy of the same number. Runs inside the caller's transactions on
// the main and the workstation database.
bool HoldDocument(Session &session, const QString &type, const QString &number);

// Replaces the type's working copy by the held document `number` (which stays held) and
// returns its header; nullopt on a database error or when nothing is held under it.
// Runs inside the caller's transactions.
std::optional<DocumentHeader> RetrieveHeldDocument(Session &session, const QString &type,
                                                   const QString &number);

// The two commands of the entry windows with their transactions and messages. Holding
// writes the document in memory as the held document of its number (an empty one is
// refused, a failure is told with its cause) and then drops the workstation's working
// copy; retrieving replaces the working copy in one transaction on both databases.
// With `renumber`, a held copy of the number already there (another workstation took the
// number meanwhile) is kept and the document is held under the number `renumber` gives;
// the check and the write are one step for all workstations.
bool HoldWorkingCopy(Session &session, const QString &type, const WorkingDocument &document,
                     const std::function<QString()> &renumber = {});
std::optional<DocumentHeader> RetrieveToWorkingCopy(Session &session, const QString &type,
                                                    const QString &number);

// The held documents of a type for the retrieve list with the total of their lines as
// 金额, ordered by number; only the
// operator's own without 显示其他操作员单据 (or with `ownOnly`). Held documents still kept on
// the workstation (from older versions) are moved to the shared database first when the
// list is empty.
std::optional<db::RowSet> HeldDocumentList(Session &session, const QString &type,
                                           bool ownOnly = false);

// Deletes one held document from the list: its header row, its held lines and its free
// attributes, all in the shared database, in one transaction. The workstation's working
// copy stays.
bool DeleteHeldDocument(Session &session, const QString &type, const QString &number,
                        const QVariant &headerId);

// Colour-and-size matrix entry keeps the lines of the document being entered in the shared
// database, per operator, under the tag login name + "-当前" + type.
QString MatrixTag(const Session &session, const QString &type);
// The working copy of the type from the operator's matrix lines (numbered from 1).
bool SaveMatrixWorkingCopy(Session &session, const QString &type, const DocumentHeader &header);
// Holds the matrix document: the header and the operator's matrix lines (moved into the
// header's warehouse) become the held document `header.number`. Failures are told.
bool HoldMatrixDocument(Session &session, const QString &type, const DocumentHeader &header);
// Replaces the operator's matrix lines by a copy of the held document's lines and returns
// its header; the held copy stays. Failures are told.
std::optional<DocumentHeader> RetrieveMatrixDocument(Session &session, const QString &type,
                                                     const QString &number);

// Deletes every working and held copy of a number, on the workstation and in the shared
// database (after posting or voiding a document in entry).
bool DeleteWorkingAndHeldCopies(Session &session, const QString &number);

// Rows of the held tables.
std::optional<DocumentHeader> ReadHeldHeader(db::Connection &connection, const QString &tag,
                                             const QString &number);
std::optional<QList<DocumentLine>> ReadHeldLines(db::Connection &connection, const QString &tag,
                                                 const QString &number);
bool InsertHeldHeader(db::Connection &connection, const QString &tag, const DocumentHeader &header);
bool InsertHeldLine(db::Connection &connection, const QString &tag, const QString &number,
                    int sequence, const DocumentLine &line);

// A line of 临时数据表 or 出入库表 as read by QueryRows (the price is 单价).
DocumentLine LineFromRow(const db::RowSet &rows, int row);

// A date column's value as stored by either engine (SQLite keeps ISO text).
QDateTime StoredDate(const QVariant &value);

} // namespace fm

#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace fm {
struct Session;
}

// The batch stocktake: the open inbound batches of one goods in one warehouse, counted per
// batch and production date. Every counted row that differs from the computer's figure is
// posted as its own one-line 报益入库 or 报损出库 document with the counterpart "盘点", and
// the stock summary 库存 follows it.
namespace fm::warehouse {

// One line of the count: a batch (empty for none) and production date (null for none) of
// the goods in the warehouse, with what is still open of it in the goods' unit.
struct BatchCountRow
{
    QString warehouse;
    QString batch;
    QDateTime productionDate;
    double quantity = 0; // open base units of the inbound batches
    QString unit;        // the goods' unit (商品基本信息.单位)
};

// The open batches of `goods` in `warehouse`: one row per batch and production date whose
// open quantity is not 0. A missing and an empty batch are one batch. Lines of a unit with
// ratio 0 count nothing. A database error is told and gives an empty optional.
std::optional<QList<BatchCountRow>> BatchCountRows(Session &session, const QString &goods,
                                                   const QString &warehouse);

// The rows of the count as XML spreadsheet rows (the batch in cell 2, the quantity in
// cell 4), every value escaped for XML.
QString BatchCountSheetRows(Session &session, const QList<BatchCountRow> &rows);

// The spreadsheet of the count: the template (the program folder's xls.dll, else the
// built-in one) with %neirong% replaced by `sheetRows`, %biaoti% by the goods name
// (escaped) and %jilushu% by rowCount + 3. Written atomically to `path`, to which ".xls"
// is appended; false with `error` set when the template cannot be read or the file
// cannot be written.
bool ExportBatchCount(Session &session, const QString &goods, const QString &sheetRows,
                      int rowCount, const QString &path, QString *error);

// A counted quantity for one row: `counted` is what the operator typed (empty or not a
// number: the row is not counted).
struct CountedBatch
{
    BatchCountRow row;
    QString counted;
};

enum class CountResult {
    Unchanged, // counted, equal to the computer's figure: nothing written
    Posted,
    Refused, // told to the operator: goods missing from 库存, or not enough stock for a loss
    Failed,  // a database error, told with the step reached; the row's changes rolled back
};

// A count of one goods in one window: numbers "yyMMddhhmmss-N" where N counts every
// counted row of the window, moved on by a second past a number already in use.
class BatchStocktake
{
public:
    BatchStocktake(Session &session, QString goods);

    // Posts the difference of one row in its own transaction and tells every refusal and
    // failure. Rows not counted return nullopt and do not advance the counter.
    std::optional<CountResult> countRow(const CountedBatch &row);

    // Every row in order; true when at least one row was counted, and then "盘点完毕！"
    // is told.
    bool confirm(const QList<CountedBatch> &rows);

    // The number the last counted row got (empty before the first).
    QString lastNumber() const { return m_lastNumber; }

private:
    Session &m_session;
    QString m_goods;
    int m_sequence = 0;
    QString m_lastNumber;
};

} // namespace fm::warehouse

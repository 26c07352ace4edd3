#pragma once

#include "core/db/rowset.h"
#include "core/warehouse/assembly.h"
#include "ui/common/layoutlinesmodel.h"

#include <optional>

namespace fm::ui {

// One row of a disassembly grid: the line as it is saved, and what the goods search adds
// for the operator to see. The flags stay unknown for a line loaded from a document.
struct AssemblyRow
{
    warehouse::AssemblyLine line;
    QString code;                 // 编码
    QString code2;                // 编码2: the goods' barcode
    QString category;             // 类型
    QString producer;             // 生产单位
    QString shelfLife;            // 保质期, a number of days as typed
    double listPrice = 0;         // 原价: the purchase price the goods came with
    std::optional<bool> discount; // 参与折扣
    std::optional<bool> points;   // 参与积分
};

// The rows of one disassembly grid under the columns of its stored layout. The last row is
// always empty and takes the next goods. 金额 is 单价 × 数量. Numbers (单价, 数量, 保质期)
// and dates take only a text that reads as one; anything else is discarded and the cell
// keeps its value. Only the name of an empty row can be typed; 金额, 原价, 类型 and the
// flags never, and in read-only mode no cell at all.
class AssemblyLinesModel : public LayoutLinesModel<AssemblyRow>
{
    Q_OBJECT

public:
    AssemblyLinesModel(QString quantityFormat, QString moneyFormat, QObject *parent = nullptr);

    void setReadOnly(bool on);
    bool isReadOnly() const { return m_readOnly; }

    // The lines of a loaded document or template, each in `warehouse` (in its own when that
    // is empty).
    void setLines(const QList<warehouse::AssemblyLine> &lines, const QString &warehouse);
    // Row `row` becomes the goods of search row `index`: one unit at its purchase price,
    // its stock row's attributes, in `warehouse`.
    void fillFromGoods(int row, const db::RowSet &goods, int index, const QString &warehouse);
    // The named rows, for saving.
    QList<warehouse::AssemblyLine> lines() const;
    double totalQuantity() const;
    double totalAmount() const;

    static bool IsChoiceField(const QString &field);
    static bool IsNumberField(const QString &field);

    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QString text(int row, const QString &field) const;
    bool write(AssemblyRow &row, const QString &field, const QVariant &value);
    // Keeps an empty row at the end once the last row has a name.
    void keepEmptyRow();

    QString m_quantityFormat;
    QString m_moneyFormat;
    bool m_readOnly = false;
};

} // namespace fm::ui

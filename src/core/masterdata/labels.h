#pragma once

#include "core/db/rowset.h"
#include "core/printing/printjob.h"

#include <QString>
#include <QStringList>

// One goods label: what the label window's fields hold, the table handed to the print
// engine, and the outside label program's command line.
namespace fm::masterdata {

struct LabelData
{
    QString code;
    QString name;
    QString listPrice; // 原价
    QString salePrice; // 售价
    QString size;
    QString colour;
};

// The label of a goods row chosen in the goods chooser: its name and code, both prices its
// retail price (销售价) in the quantity format.
LabelData LabelOfGoods(const db::RowSet &goods, int row, const QString &quantityFormat);

// The goods editor's "打印商品条码": code, name, no list price, the retail price.
LabelData EditorLabel(const QString &code, const QString &name, double retailPrice,
                      const QString &quantityFormat);

// The label table "表一" (6 columns, 3 rows): field names "0000", "名称", "原价", "售价",
// "尺码", "颜色"; then code, name, list price, sale price, size and colour; then an empty
// row. The template "条码打印" prints it.
printing::PrintGrid LabelTable(const LabelData &label);

// The outside label program in the program folder.
QString LabelProgramPath(const QString &home);
// Its arguments: code, name, size, colour, list price, sale price, every blank inside a value
// replaced by "_" as the program expects one word per value. An empty value stays an empty
// argument, so the positions never shift.
QStringList LabelProgramArguments(const LabelData &label);

} // namespace fm::masterdata

/*
 * Turns a goods row or the goods editor's fields into one LabelData. From there it builds either
 * the three-row table for the print engine or the argument list for the outside label program in
 * the program folder.
 */
#include "labels.h"

#include "core/common/numberformat.h"
#include "keys.h"

#include <QDir>

namespace fm::masterdata {

LabelData LabelOfGoods(const db::RowSet &goods, int row, const QString &quantityFormat)
{
    // One formatted 销售价 fills both the list price and the sale price. Size and colour stay empty.
    const QString price =
        QuantityText(goods.value(row, QStringLiteral("销售价")).toDouble(), quantityFormat);
    LabelData label;
    label.name = goods.value(row, QStringLiteral("名称")).toString();
    label.code = goods.value(row, QStringLiteral("编码")).toString();
    label.listPrice = price;
    label.salePrice = price;
    return label;
}

LabelData EditorLabel(const QString &code, const QString &name, double retailPrice,
                      const QString &quantityFormat)
{
    // The list price stays empty, so the label prints only the sale price.
    LabelData label;
    label.code = code;
    label.name = name;
    label.salePrice = QuantityText(retailPrice, quantityFormat);
    return label;
}

printing::PrintGrid LabelTable(const LabelData &label)
{
    // The trailing {} is the third, empty row the table promises.
    return {QStringLiteral("表一"),
            6,
            {{QStringLiteral("0000"), QStringLiteral("名称"), QStringLiteral("原价"),
              QStringLiteral("售价"), QStringLiteral("尺码"), QStringLiteral("颜色")},
             {label.code, label.name, label.listPrice, label.salePrice, label.size, label.colour},
             {}}};
}

QString LabelProgramPath(const QString &home)
{
    return QDir(home).filePath(keys::kLabelProgram);
}

QStringList LabelProgramArguments(const LabelData &label)
{
    QStringList arguments{label.code,   label.name,      label.size,
                          label.colour, label.listPrice, label.salePrice};
    // The loop edits each argument in place through the reference, so "红 色" becomes "红_色".
    for (QString &argument : arguments)
        argument.replace(u' ', u'_');
    return arguments;
}

} // namespace fm::masterdata

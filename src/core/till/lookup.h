#pragma once

#include "core/db/rowset.h"
#include "core/documents/goodssearch.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace fm {

struct Session;
namespace db {
class Connection;
}

namespace till {

// The weighing scale's labels: prefix, goods-code digits, then five value digits holding a
// weight or an amount in 1/ratio units.
struct ScaleRule
{
    QString prefix;     // 前台设置.条码秤识别码; empty: the shop has no scale labels
    int codeDigits = 5; // 前台设置.商品编码位数
    QString output;     // 前台设置.条码秤输出类型: "重量" or "金额"
    double ratio = 100; // 条码秤小数比率
};

// What steers the look-up, read when the till window opens.
struct LookupSettings
{
    ScaleRule scale;
    int barcodeLayout = 0; // combination barcodes: 0 colour code first, 1 size code first
    bool network = false;  // the goods' other units are offered
    bool ownWarehouseOnly = false;
    bool inStockOnly = false;
    bool otherUnit = false; // 前台计量单位 = 其他计量单位 (network mode only)
};
LookupSettings ReadLookupSettings(Session &session);

// A scale label split into its goods code and value digits.
struct ScaleLabel
{
    QString code;
    double value = 0; // the five value digits as a number, 0 when they are not one
};
enum class ScaleEntry { NotScale, TooShort, Label };
ScaleEntry ParseScaleLabel(const ScaleRule &rule, const QString &entry, ScaleLabel *label);

// The quantity a scale label stands for: the weight (value ÷ ratio, seven decimals kept) or
// the amount divided by the goods' sale price (seven decimals, trailing zeros dropped).
// Empty when it cannot be told: a ratio of 0, or an amount label of a goods priced 0.
std::optional<QString> ScaleQuantity(const ScaleRule &rule, const ScaleLabel &label,
                                     double salePrice);

// The rows the till found for an entry: one per stock row of a goods (warehouse, batch,
// specification, colour, size, dates) or the bare goods without stock rows, ordered by
// name; with the quantity each row enters with ("1", or the scale label's quantity).
struct LookupResult
{
    db::RowSet rows;
    QStringList quantities;
    bool scaleLabel = false;
    bool fromReference = false; // found in the reference goods library
};

// Ordinary entries match a batch, name, pinyin initials or code containing the text, or a
// barcode equal to it; scale labels match a batch, code or barcode equal to their code.
// When nothing matches, a combination barcode (goods code or barcode + colour and size
// codes) is tried, then the reference goods library by code. A failed statement finds
// nothing (and is logged).
LookupResult LookupGoods(Session &session, const LookupSettings &settings, const QString &entry,
                         const QString &warehouse);

// The goods search statement of the look-up (GoodsSearchStatement with the till's
// settings); exact for scale labels.
QString LookupStatement(const LookupSettings &settings, bool exact, bool substringIndex);

} // namespace till
} // namespace fm

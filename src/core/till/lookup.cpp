/*
 * Turns what was typed or scanned at the till into goods rows, each paired with the quantity it
 * enters with. ReadLookupSettings gathers the scale rule, the barcode layout and the warehouse and
 * stock filters once. LookupGoods then does several steps in order. It first splits a scale label
 * when the entry carries the scale prefix, then runs the goods search statement. If that finds
 * nothing it tries a combination barcode, then the reference library. Last, it drops rows whose
 * scale quantity cannot be computed. A failed query is folded into an empty row set, so each
 * fallback simply sees no rows.
 */
#include "lookup.h"

#include "core/common/numberformat.h"
#include "core/db/runner.h"
#include "core/documents/goodssearch.h"
#include "core/masterdata/colourgroups.h"
#include "core/startup/session.h"
#include "keys.h"

namespace fm::till {

namespace {

// Count of value digits that follow the goods code on a scale label.
constexpr int kValueDigits = 5;
// 商品编码位数 left empty means five digits; a value that is no number means seven.
constexpr int kDefaultCodeDigits = 5;
constexpr int kUnreadableCodeDigits = 7;

// The stock columns of a goods that has no stock row to show.
const QString kNoStockColumns =
    QStringLiteral(", '' as 库存规格, '' as 批号, '' as 有效日期, '' as 库存日期, '' as 库存");

// Turns a failed statement into an empty row set, so callers cannot tell an error from no match
// and move on to the next fallback.
db::RowSet Query(db::Connection &connection, const QString &sql, const db::Params &params)
{
    return db::QueryRows(connection, sql, params).value_or(db::RowSet{});
}

// A goods code followed by a colour code and a size code of two characters each (or size
// first with layout 1): the goods in that colour and size, in the operating warehouse.
db::RowSet CombinationRows(Session &session, const LookupSettings &settings, const QString &code,
                           const QString &warehouse)
{
    db::Connection &main = session.connections.MainConnection();
    const std::optional<CombinationBarcode> barcode =
        ReadCombinationBarcode(main, code, settings.barcodeLayout);
    // An entry that ReadCombinationBarcode cannot split finds nothing here.
    if (!barcode)
        return {};
    // With 只检索本仓库 the goods must have a stock row in the warehouse.
    const QString ownWarehouse = settings.ownWarehouseOnly ? QStringLiteral(
                                     " and exists (select 1 from 商品库 where 商品库.名称 = "
                                     "商品基本信息.名称 and 商品库.仓库 = :w)")
                                                           : QString();
    // Colour, size and warehouse come from the parsed barcode and the parameter, not from stock
    // rows. The base part is compared with both 编码 and 条形码.
    return Query(main,
                 QStringLiteral("select 商品基本信息.*") + OtherUnitColumns(settings.network)
                     + QStringLiteral(", :size as 尺码, :colour as 颜色, :w as 仓库")
                     + kNoStockColumns + QStringLiteral(" from 商品基本信息")
                     + OtherUnitJoin(settings.network)
                     + QStringLiteral(" where (商品基本信息.编码 = :b or 商品基本信息.条形码 = :b)")
                     + ownWarehouse + QStringLiteral(" order by 商品基本信息.名称"),
                 {{"size", barcode->size},
                  {"colour", barcode->colour},
                  {"w", warehouse},
                  {"b", barcode->base}});
}

// The reference library holds bare goods: no stock, no other units.
db::RowSet ReferenceRows(Session &session, const QString &code)
{
    // Without a reference connection this fallback finds nothing.
    db::Connection *reference = session.connections.ReferenceConnection();
    if (!reference)
        return {};
    return Query(*reference,
                 QStringLiteral("select 商品基本信息.*, '' as 仓库, '' as 颜色, '' as 尺码")
                     + kNoStockColumns
                     + QStringLiteral(" from 商品基本信息 where 商品基本信息.编码 = :c order by "
                                      "商品基本信息.名称"),
                 {{"c", code}});
}

} // namespace

LookupSettings ReadLookupSettings(Session &session)
{
    LookupSettings settings;
    const SystemSettings &system = session.settings;
    settings.network = session.edition.isNetwork();
    settings.ownWarehouseOnly = system.searchOwnWarehouseOnly;
    settings.inStockOnly = system.searchInStockOnly;
    // Other units are only used in the network edition, and only when 前台计量单位 holds exactly the
    // other-unit text.
    settings.otherUnit = settings.network && system.counterUnitMode == keys::kOtherUnitMode;
    settings.scale.ratio = system.scaleDecimalRatio;
    settings.barcodeLayout = ReadBarcodeRule(session.connections.MainConnection());
    db::SqlRun run =
        db::RunSql(session.connections.PrintConnection(),
                   QStringLiteral("select top 1 条码秤识别码, 商品编码位数, 条码秤输出类型 from "
                                  "前台设置 order by ID"));
    // With no 前台设置 row the scale rule keeps its defaults, including an empty prefix, so no entry
    // is read as a scale label.
    if (run.next()) {
        settings.scale.prefix = run.value(QStringLiteral("条码秤识别码")).toString();
        settings.scale.output = run.value(QStringLiteral("条码秤输出类型")).toString();
        const QString digits = run.value(QStringLiteral("商品编码位数")).toString().trimmed();
        bool ok = false;
        const int value = digits.toInt(&ok);
        // For example, "" gives 5, "6" gives 6, and "abc" or "-2" give 7.
        settings.scale.codeDigits = digits.isEmpty()
                                        ? kDefaultCodeDigits
                                        : (ok && value >= 0 ? value : kUnreadableCodeDigits);
    }
    return settings;
}

ScaleEntry ParseScaleLabel(const ScaleRule &rule, const QString &entry, ScaleLabel *label)
{
    // An empty prefix would make every entry a scale label.
    if (rule.prefix.isEmpty() || !entry.startsWith(rule.prefix))
        return ScaleEntry::NotScale;
    const qsizetype start = rule.prefix.size();
    // With prefix "21" and 5 code digits, an entry needs at least 2 + 5 + 5 = 12 characters.
    // "2112345001234" gives code "12345" and value digits "00123", that is 123; characters past
    // these are ignored.
    if (entry.size() < start + rule.codeDigits + kValueDigits)
        return ScaleEntry::TooShort;
    label->code = entry.mid(start, rule.codeDigits);
    bool ok = false;
    const double value = entry.mid(start + rule.codeDigits, kValueDigits).toDouble(&ok);
    // Value digits that are not a number give 0 instead of rejecting the label.
    label->value = ok ? value : 0;
    return ScaleEntry::Label;
}

std::optional<QString> ScaleQuantity(const ScaleRule &rule, const ScaleLabel &label,
                                     double salePrice)
{
    static const QString kPattern = QStringLiteral("0.0000000");
    if (rule.output == keys::kWeightOutput) {
        if (rule.ratio == 0)
            return std::nullopt;
        // A weight value of 1250 with ratio 100 gives 12.5, written with seven decimals.
        return FormatNumber(label.value / rule.ratio, kPattern);
    }
    if (rule.output == keys::kAmountOutput) {
        if (rule.ratio == 0 || salePrice == 0)
            return std::nullopt;
        // An amount value of 1000 with ratio 100 is 10; at a sale price of 4 that is a quantity of
        // 2.5 once trailing zeros are dropped.
        return TrimZeros(FormatNumber(label.value / rule.ratio / salePrice, kPattern));
    }
    // Any other output type, empty included, enters one unit per label.
    return QStringLiteral("1");
}

QString LookupStatement(const LookupSettings &settings, bool exact, bool substringIndex)
{
    GoodsSearchShape shape;
    shape.network = settings.network;
    shape.ownWarehouseOnly = settings.ownWarehouseOnly;
    shape.inStockOnly = settings.inStockOnly;
    shape.exact = exact;
    shape.substringIndex = substringIndex;
    return GoodsSearchStatement(shape);
}

LookupResult LookupGoods(Session &session, const LookupSettings &settings, const QString &entry,
                         const QString &warehouse)
{
    LookupResult result;
    // An empty entry returns no rows and runs no query.
    if (entry.isEmpty())
        return result;
    ScaleLabel label;
    const ScaleEntry scale = ParseScaleLabel(settings.scale, entry, &label);
    result.scaleLabel = scale != ScaleEntry::NotScale;
    // A label too short to split finds nothing, but scaleLabel stays true so the caller can tell
    // it was read as a label.
    if (scale == ScaleEntry::TooShort)
        return result;
    const QString code = result.scaleLabel ? label.code : entry;

    db::Connection &main = session.connections.MainConnection();
    db::Params params{{"text", code}};
    // Only ordinary entries get the contains-pattern; scale labels are matched exactly on their
    // code.
    if (!result.scaleLabel)
        params.insert(QStringLiteral("like"), u'%' + code + u'%');
    if (settings.ownWarehouseOnly)
        params.insert(QStringLiteral("w"), warehouse);
    // Substring index parameters are looked up only for ordinary entries. Whether any came back
    // decides which statement shape LookupStatement builds.
    const std::optional<QVariantMap> index =
        result.scaleLabel ? std::nullopt : SubstringIndexParams(main, code);
    if (index)
        params.insert(*index);
    result.rows =
        Query(main, LookupStatement(settings, result.scaleLabel, index.has_value()), params);
    // The fallbacks use the label's code for scale labels, not the whole entry.
    if (result.rows.rows.isEmpty())
        result.rows = CombinationRows(session, settings, code, warehouse);
    if (result.rows.rows.isEmpty()) {
        result.rows = ReferenceRows(session, code);
        // fromReference is set only when the reference library actually returned rows.
        result.fromReference = !result.rows.rows.isEmpty();
    }

    // Scale labels whose quantity cannot be told are not found.
    db::RowSet kept{result.rows.columns, {}};
    // quantities[i] belongs to rows[i] of the returned set. Ordinary rows always enter with "1". A
    // scale row is skipped when ScaleQuantity gives nothing, for example a ratio of 0 or an amount
    // label on a goods priced 0.
    for (int row = 0; row < result.rows.rows.size(); ++row) {
        const std::optional<QString> quantity =
            result.scaleLabel ? ScaleQuantity(
                settings.scale, label, result.rows.value(row, QStringLiteral("销售价")).toDouble())
                              : QStringLiteral("1");
        if (!quantity)
            continue;
        kept.rows.append(result.rows.rows[row]);
        result.quantities.append(*quantity);
    }
    // The column list is kept even when every row was dropped.
    result.rows = std::move(kept);
    return result;
}

} // namespace fm::till

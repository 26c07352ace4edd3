#include "lookup.h"

#include "core/common/numberformat.h"
#include "core/db/runner.h"
#include "core/masterdata/colourgroups.h"
#include "core/startup/session.h"
#include "keys.h"

namespace fm::till {

namespace {

constexpr int kValueDigits = 5;
// 商品编码位数 left empty means five digits; a value that is no number means seven.
constexpr int kDefaultCodeDigits = 5;
constexpr int kUnreadableCodeDigits = 7;

QString OtherUnitColumns(const LookupSettings &settings)
{
    return settings.network
               ? QStringLiteral(", 商品单位.单位名称 as 小单位, 商品单位.销售价 as 小销售价, "
                                "商品单位.特价 as 小特价, 商品单位.批发价 as 小批发价, "
                                "商品单位.采购价 as 小采购价")
               : QString();
}

QString OtherUnitJoin(const LookupSettings &settings)
{
    return settings.network
               ? QStringLiteral(" left join 商品单位 on 商品基本信息.名称 = 商品单位.商品名称 "
                                "and 商品基本信息.单位 <> 商品单位.单位名称")
               : QString();
}

const QString kStockColumns = QStringLiteral(
    ", 商品库.仓库 as 仓库, 商品库.规格 as 库存规格, 商品库.批号 as 批号, 商品库.颜色 as 颜色, "
    "商品库.尺码 as 尺码, 商品库.有效日期 as 有效日期, 商品库.生产日期 as 库存日期, "
    "商品库.库存数量 as 库存");

// The stock columns of a goods that has no stock row to show.
const QString kNoStockColumns =
    QStringLiteral(", '' as 库存规格, '' as 批号, '' as 有效日期, '' as 库存日期, '' as 库存");

QString StockConditions(const LookupSettings &settings)
{
    QString conditions;
    if (settings.ownWarehouseOnly)
        conditions += QStringLiteral(" and 商品库.仓库 = :w");
    if (settings.inStockOnly)
        conditions += QStringLiteral(" and 商品库.库存数量 > 0.000001");
    return conditions;
}

db::RowSet Query(db::Connection &connection, const QString &sql, const db::Params &params)
{
    return db::QueryRows(connection, sql, params).value_or(db::RowSet{});
}

QString CodeName(db::Connection &main, const QString &kind, const QString &code)
{
    db::SqlRun run = db::RunSql(
        main,
        QStringLiteral(
            "select top 1 名称 from 常用对象 where 对象类型 = :k and 内容 = :c order by ID"),
        {{"k", kind}, {"c", code}});
    return run.next() ? run.value(QStringLiteral("名称")).toString() : QString();
}

// A goods code followed by a colour code and a size code of two characters each (or size
// first with layout 1): the goods in that colour and size, in the operating warehouse.
db::RowSet CombinationRows(Session &session, const LookupSettings &settings, const QString &code,
                           const QString &warehouse)
{
    const QString base = code.chopped(qMin<qsizetype>(4, code.size()));
    if (code.size() < 4 || base.size() <= 1)
        return {};
    const QString first = code.right(4).left(2);
    const QString second = code.right(2);
    const bool sizeFirst = settings.barcodeLayout == 1;
    db::Connection &main = session.connections.MainConnection();
    const QString colour = CodeName(main, QStringLiteral("颜色编码"), sizeFirst ? second : first);
    const QString size = CodeName(main, QStringLiteral("尺码编码"), sizeFirst ? first : second);
    if (colour.isEmpty() || size.isEmpty())
        return {};
    // With 只检索本仓库 the goods must have a stock row in the warehouse.
    const QString ownWarehouse = settings.ownWarehouseOnly ? QStringLiteral(
                                     " and exists (select 1 from 商品库 where 商品库.名称 = "
                                     "商品基本信息.名称 and 商品库.仓库 = :w)")
                                                           : QString();
    return Query(main,
                 QStringLiteral("select 商品基本信息.*") + OtherUnitColumns(settings)
                     + QStringLiteral(", :size as 尺码, :colour as 颜色, :w as 仓库")
                     + kNoStockColumns + QStringLiteral(" from 商品基本信息")
                     + OtherUnitJoin(settings)
                     + QStringLiteral(" where (商品基本信息.编码 = :b or 商品基本信息.条形码 = :b)")
                     + ownWarehouse + QStringLiteral(" order by 商品基本信息.名称"),
                 {{"size", size}, {"colour", colour}, {"w", warehouse}, {"b", base}});
}

// The reference library holds bare goods: no stock, no other units.
db::RowSet ReferenceRows(Session &session, const QString &code)
{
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
    settings.otherUnit = settings.network && system.counterUnitMode == keys::kOtherUnitMode;
    settings.scale.ratio = system.scaleDecimalRatio;
    settings.barcodeLayout = ReadBarcodeRule(session.connections.MainConnection());
    db::SqlRun run =
        db::RunSql(session.connections.PrintConnection(),
                   QStringLiteral("select top 1 条码秤识别码, 商品编码位数, 条码秤输出类型 from "
                                  "前台设置 order by ID"));
    if (run.next()) {
        settings.scale.prefix = run.value(QStringLiteral("条码秤识别码")).toString();
        settings.scale.output = run.value(QStringLiteral("条码秤输出类型")).toString();
        const QString digits = run.value(QStringLiteral("商品编码位数")).toString().trimmed();
        bool ok = false;
        const int value = digits.toInt(&ok);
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
    if (entry.size() < start + rule.codeDigits + kValueDigits)
        return ScaleEntry::TooShort;
    label->code = entry.mid(start, rule.codeDigits);
    bool ok = false;
    const double value = entry.mid(start + rule.codeDigits, kValueDigits).toDouble(&ok);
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
        return FormatNumber(label.value / rule.ratio, kPattern);
    }
    if (rule.output == keys::kAmountOutput) {
        if (rule.ratio == 0 || salePrice == 0)
            return std::nullopt;
        return TrimZeros(FormatNumber(label.value / rule.ratio / salePrice, kPattern));
    }
    return QStringLiteral("1");
}

namespace {

QString Phrase(const QString &text)
{
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// Characters whose case the trigram index folds the way like does: ASCII, and characters
// without case (Chinese).
bool FoldsLikeLike(const QString &text)
{
    for (const QChar ch : text) {
        if (ch.unicode() >= 0x80 && (ch.toLower() != ch || ch.toUpper() != ch))
            return false;
    }
    return true;
}

// More trigrams than this after two characters: the text is too common for the index to
// narrow much, so it scans.
constexpr int kMostTrigrams = 2000;

// The trigrams of the index that begin with the two characters, as a full-text query; a
// query that matches nothing when there are none.
std::optional<QString> TrigramsStartingWith(db::Connection &connection, const QString &index,
                                            const QString &text)
{
    const QString low = text.toLower();
    const QStringList terms =
        db::FirstColumnTexts(connection,
                             QStringLiteral("select term from ") + index
                                 + QStringLiteral("词 where term >= :low and term < :high"),
                             {{"low", low}, {"high", low + QString::fromUcs4(U"\U0010FFFF")}});
    if (terms.size() > kMostTrigrams)
        return std::nullopt;
    if (terms.isEmpty())
        return Phrase(text); // two characters make no trigram: nothing matches
    QStringList phrases;
    for (const QString &term : terms)
        phrases.append(Phrase(term));
    return phrases.join(QStringLiteral(" OR "));
}

} // namespace

std::optional<QVariantMap> SubstringIndexParams(db::Connection &connection, const QString &text)
{
    if (connection.dialect() != db::Dialect::Sqlite || text.contains(u'%') || text.contains(u'_')
        || !db::TableExists(connection, QStringLiteral("商品检索词"))
        || !db::TableExists(connection, QStringLiteral("批号检索词")))
        return std::nullopt;
    const qsizetype characters = text.toUcs4().size();
    if (characters >= 3)
        return db::Params{{"match", Phrase(text)}, {"batchmatch", Phrase(text)}};
    if (characters != 2 || !FoldsLikeLike(text))
        return std::nullopt;
    const std::optional<QString> goods =
        TrigramsStartingWith(connection, QStringLiteral("商品检索"), text);
    const std::optional<QString> batches =
        TrigramsStartingWith(connection, QStringLiteral("批号检索"), text);
    if (!goods || !batches)
        return std::nullopt;
    return db::Params{{"match", *goods}, {"batchmatch", *batches}};
}

QString LookupStatement(const LookupSettings &settings, bool exact, bool substringIndex)
{
    // Two halves joined by union all, so that neither probes the stock table once per goods:
    // goods matched by their own fields with all their stock rows, and stock rows matched
    // by batch whose goods did not match by their own fields. Together they are the rows of
    // "goods left join stock where batch or own fields match". In the second half "cross
    // join" makes SQLite drive from the stock rows.
    const QString columns =
        QStringLiteral("select 商品基本信息.*") + OtherUnitColumns(settings) + kStockColumns;
    QString ownFields, ownFieldsMiss, batch;
    if (exact) {
        ownFields = QStringLiteral("(商品基本信息.编码 = :text or 商品基本信息.条形码 = :text)");
        ownFieldsMiss = QStringLiteral("not (coalesce(商品基本信息.编码, '') = :text or "
                                       "coalesce(商品基本信息.条形码, '') = :text)");
        batch = QStringLiteral("商品库.批号 = :text");
    } else {
        const QString contains = QStringLiteral(
            "(商品基本信息.名称 like :like or 商品基本信息.简码 like :like or 商品基本信息.编码 "
            "like :like)");
        // The substring index narrows the goods to candidates; the like conditions still
        // decide, so the rows are those of the scan.
        ownFields = substringIndex
                        ? QStringLiteral("((商品基本信息.ID in (select rowid from 商品检索 where "
                                         "商品检索 match :match) and ")
                              + contains + QStringLiteral(") or 商品基本信息.条形码 = :text)")
                        : QStringLiteral("(") + contains
                              + QStringLiteral(" or 商品基本信息.条形码 = :text)");
        ownFieldsMiss = QStringLiteral(
            "not (coalesce(商品基本信息.名称, '') like :like or coalesce(商品基本信息.简码, '') "
            "like :like or coalesce(商品基本信息.编码, '') like :like or "
            "coalesce(商品基本信息.条形码, '') = :text)");
        batch = substringIndex
                    ? QStringLiteral("商品库.ID in (select rowid from 批号检索 where "
                                     "批号检索 match :batchmatch) and 商品库.批号 like :like")
                    : QStringLiteral("商品库.批号 like :like");
    }
    const QString conditions = StockConditions(settings);
    return columns
           + QStringLiteral(
               " from 商品基本信息 left join 商品库 on 商品基本信息.名称 = 商品库.名称")
           + OtherUnitJoin(settings) + QStringLiteral(" where ") + ownFields + conditions
           + QStringLiteral(" union all ") + columns
           + QStringLiteral(" from 商品库 cross join 商品基本信息") + OtherUnitJoin(settings)
           + QStringLiteral(" where 商品基本信息.名称 = 商品库.名称 and ") + batch
           + QStringLiteral(" and ") + ownFieldsMiss + conditions
           + QStringLiteral(" order by 名称");
}

LookupResult LookupGoods(Session &session, const LookupSettings &settings, const QString &entry,
                         const QString &warehouse)
{
    LookupResult result;
    if (entry.isEmpty())
        return result;
    ScaleLabel label;
    const ScaleEntry scale = ParseScaleLabel(settings.scale, entry, &label);
    result.scaleLabel = scale != ScaleEntry::NotScale;
    if (scale == ScaleEntry::TooShort)
        return result;
    const QString code = result.scaleLabel ? label.code : entry;

    db::Connection &main = session.connections.MainConnection();
    db::Params params{{"text", code}};
    if (!result.scaleLabel)
        params.insert(QStringLiteral("like"), u'%' + code + u'%');
    if (settings.ownWarehouseOnly)
        params.insert(QStringLiteral("w"), warehouse);
    const std::optional<QVariantMap> index =
        result.scaleLabel ? std::nullopt : SubstringIndexParams(main, code);
    if (index)
        params.insert(*index);
    result.rows =
        Query(main, LookupStatement(settings, result.scaleLabel, index.has_value()), params);
    if (result.rows.rows.isEmpty())
        result.rows = CombinationRows(session, settings, code, warehouse);
    if (result.rows.rows.isEmpty()) {
        result.rows = ReferenceRows(session, code);
        result.fromReference = !result.rows.rows.isEmpty();
    }

    // Scale labels whose quantity cannot be told are not found.
    db::RowSet kept{result.rows.columns, {}};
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
    result.rows = std::move(kept);
    return result;
}

} // namespace fm::till

#include "goodssearch.h"

#include "core/db/runner.h"

namespace fm {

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

QString OtherUnitColumns(bool network)
{
    return network ? QStringLiteral(", 商品单位.单位名称 as 小单位, 商品单位.销售价 as 小销售价, "
                                    "商品单位.特价 as 小特价, 商品单位.批发价 as 小批发价, "
                                    "商品单位.采购价 as 小采购价")
                   : QString();
}

QString OtherUnitJoin(bool network)
{
    return network ? QStringLiteral(" left join 商品单位 on 商品基本信息.名称 = 商品单位.商品名称 "
                                    "and 商品基本信息.单位 <> 商品单位.单位名称")
                   : QString();
}

QString GoodsSearchStatement(const GoodsSearchShape &shape)
{
    // Two halves joined by union all, so that neither probes the stock table once per goods:
    // goods matched by their own fields with all their stock rows, and stock rows matched
    // by batch whose goods did not match by their own fields. Together they are the rows of
    // "goods left join stock where batch or own fields match". In the second half "cross
    // join" makes SQLite drive from the stock rows (PostgreSQL plans it as any inner join).
    const QString columns =
        QStringLiteral("select 商品基本信息.*") + OtherUnitColumns(shape.network)
        + QStringLiteral(", 商品库.仓库 as 仓库, 商品库.规格 as 库存规格, 商品库.批号 as 批号, "
                         "商品库.有效日期 as 有效日期, 商品库.颜色 as 颜色, 商品库.尺码 as 尺码, "
                         "商品库.生产日期 as 库存日期, 商品库.库存数量 as 库存 ");
    const QString otherUnits = OtherUnitJoin(shape.network);
    QString ownFields, ownFieldsMiss, batch;
    if (shape.exact) {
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
        ownFields = shape.substringIndex
                        ? QStringLiteral("((商品基本信息.ID in (select rowid from 商品检索 where "
                                         "商品检索 match :match) and ")
                              + contains + QStringLiteral(") or 商品基本信息.条形码 = :text)")
                        : QStringLiteral("(") + contains
                              + QStringLiteral(" or 商品基本信息.条形码 = :text)");
        // Absent codes count as empty texts, so that "not" keeps rows whose goods lack one.
        ownFieldsMiss = QStringLiteral(
            "not (coalesce(商品基本信息.名称, '') like :like or coalesce(商品基本信息.简码, '') "
            "like :like or coalesce(商品基本信息.编码, '') like :like or "
            "coalesce(商品基本信息.条形码, '') = :text)");
        batch = shape.substringIndex
                    ? QStringLiteral("商品库.ID in (select rowid from 批号检索 where "
                                     "批号检索 match :batchmatch) and 商品库.批号 like :like")
                    : QStringLiteral("商品库.批号 like :like");
    }
    QString conditions;
    if (shape.ownWarehouseOnly)
        conditions += QStringLiteral(" and 商品库.仓库 = :w");
    if (shape.inStockOnly)
        conditions += QStringLiteral(" and 商品库.库存数量 > 0.000001");
    return columns
           + QStringLiteral("from 商品基本信息 left join 商品库 on 商品基本信息.名称 = 商品库.名称")
           + otherUnits + QStringLiteral(" where ") + ownFields + conditions
           + QStringLiteral(" union all ") + columns
           + QStringLiteral("from 商品库 cross join 商品基本信息") + otherUnits
           + QStringLiteral(" where 商品基本信息.名称 = 商品库.名称 and ") + batch
           + QStringLiteral(" and ") + ownFieldsMiss + conditions
           + QStringLiteral(" order by 名称");
}

} // namespace fm

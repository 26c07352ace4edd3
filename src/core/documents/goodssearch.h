#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace fm {

namespace db {
class Connection;
}

// What a goods search asks for.
struct GoodsSearchShape
{
    bool network = false;          // with the goods' other units (小单位, 小销售价, ...)
    bool ownWarehouseOnly = false; // only the stock rows of warehouse :w
    bool inStockOnly = false;      // only stock rows with more than 0.000001 in stock
    bool exact = false;            // code, barcode or batch equal to :text (scale labels)
    bool substringIndex = false;   // candidates from SubstringIndexParams (:match, :batchmatch)
};

// The other unit's columns of the goods (小单位, 小销售价, 小特价, 小批发价, 小采购价) and the
// join that brings them; both empty outside network mode.
QString OtherUnitColumns(bool network);
QString OtherUnitJoin(bool network);

// The goods search of the entry windows and the till: goods whose name, pinyin initials or
// code contain the text (:like is "%" + text + "%") or whose barcode is :text, with each of
// their stock rows, and stock rows whose batch contains it; ordered by goods name. The
// rows are the same with the substring index and without it.
QString GoodsSearchStatement(const GoodsSearchShape &shape);

// The full-text queries that narrow a contains-match of `text` to candidate goods and
// batches through the trigram indexes: for three characters or more the text itself, for
// two the trigrams that begin with them; the values of :match and :batchmatch. Empty when
// the indexes cannot serve the text (a like wildcard in it, one character, a very common
// pair, PostgreSQL, or no index), which then scans.
std::optional<QVariantMap> SubstringIndexParams(db::Connection &connection, const QString &text);

} // namespace fm

#pragma once

#include "goods.h"

#include <QJsonObject>

namespace fm {

namespace db {
class Connection;
}

// A goods handed in by a script as JSON: the columns of 商品基本信息 under their own names
// ("名称", "编码", "单位", "销售价", "保质期" in days, "启用价格策略", "普客售价" as a column
// name, ...), "units" as a list of {"name", "ratio", "采购价", "销售价", "批发价", "特价"}
// and "old_name" to rename. A goods that exists (under "old_name", else under "名称") is
// changed: the stored record is the starting point and only the given keys replace its
// values; "units", when given, replaces the other units, and an entry named like the main
// unit sets the main unit's prices. Otherwise a new goods is made from the given keys.
// Numbers may be JSON numbers or texts (0 when not a number, factors 1).
GoodsRecord GoodsRecordFromJson(db::Connection &connection, const QJsonObject &object);

} // namespace fm

#pragma once

#include "core/db/rowset.h"

#include <QString>

namespace fm {
struct Session;
}

namespace fm::statistics {

// The goods the statistics' goods chooser lists: 编码, 名称, 规格, 单位 and 销售价 of the goods
// whose name, code or pinyin initials contain `text` (every goods for an empty text), by
// name. Empty on a failed read.
db::RowSet GoodsChoices(Session &session, const QString &text);

// The 对象类型 of the salesmen the sales detail's chooser lists.
inline const QString kSalesmanKind = QStringLiteral("顾客业务员");

} // namespace fm::statistics

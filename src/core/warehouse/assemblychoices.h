#pragma once

#include <QString>
#include <QVariantList>

namespace fm {
struct Session;
}

namespace fm::warehouse {

// The distinct values one attribute holds over a goods' stock rows (商品库), offered in the
// drop-down of a line's cell so that the line names a stock row that exists: 规格, 批号,
// 尺码 and 颜色 as texts, descending (an empty value is offered too, once); 生产日期 and
// 有效日期 as date-times, ascending, rows without a date left out. Any other field, or a
// failed read, offers nothing.
QVariantList StockAttributeChoices(Session &session, const QString &goods, const QString &field);

} // namespace fm::warehouse

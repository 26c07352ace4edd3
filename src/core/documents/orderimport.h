#pragma once

#include "core/db/rowset.h"
#include "core/layout/gridlayout.h"

#include <QString>

#include <optional>

namespace fm {

struct Session;

// The order grid's default columns, stored under kOrderImportGrid when none are stored.
inline const QString kOrderImportGrid = QStringLiteral("淘宝订单导入");
QList<GridColumn> OrderImportColumns();

// Reads an online-shop order list (.xls or .xlsx, row 1 the titles) into rows of the given
// grid columns (matched by title; the first column gets the row number) and works out
// "确认订单个数" row by row: the stock of the goods (商品名) in base units is given to the
// rows in file order, each taking its whole 订单个数, so a row shows 订单个数 when it is
// covered, the part covered minus 订单个数 (negative: the shortfall) when partly covered and
// −订单个数 when nothing is left. Rows without 交易编号 are left out. An unreadable file is
// told and gives nullopt; nothing is written to the database.
std::optional<db::RowSet> ImportShopOrders(Session &session, const QString &path,
                                           const QList<GridColumn> &columns);

} // namespace fm

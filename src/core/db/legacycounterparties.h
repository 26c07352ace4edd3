#pragma once

#include "connection.h"

namespace fm::db {

// Moves the counterparties of the older tables 顾客 and 供应商 (in this order) into
// 对象管理 with 对象类型 = the table's name. A row whose name 对象管理 already holds for that
// type stays where it is; a moved row is deleted from the old table, together with later
// rows of the same name, which would have been skipped. Rows without a name stay. A
// missing table is skipped. Each table moves in a savepoint of the caller's transaction
// (or a transaction of its own): a failure undoes that table's move and ends the whole
// move. Returns the number of rows written to 对象管理.
int MoveLegacyCounterparties(Connection &main);

} // namespace fm::db

#pragma once

#include "core/db/connection.h"

#include <QStringList>

namespace fm {

// Moves the counterparties of the older tables 顾客 and 供应商 (in this order) into
// 对象管理 with 对象类型 = the table's name, one transaction per table. A row whose name
// 对象管理 already holds for that type stays where it is; a moved row is deleted from the
// old table, together with later rows of the same name, which would have been skipped.
// Rows without a name stay. A missing table is skipped; any failure undoes that table's
// move and ends the whole move. Returns the number of rows written to 对象管理.
int MoveLegacyCounterparties(db::Connection &main);

// Copies every print/bak/*.prt of the program folder `home` whose namesake is missing in
// print/ into print/. Existing templates are never overwritten and a failed copy is
// skipped. Returns the names copied.
QStringList RestorePrintTemplates(const QString &home);

} // namespace fm

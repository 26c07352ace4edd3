#pragma once

#include <QStringList>

namespace fm {

struct Session;

// Fills an empty business database with a small sample food shop through the same
// operations the program uses: warehouses, payment methods, categories, 30 goods with
// further units, customers and suppliers, opening purchases and a few sales. Returns what
// was done, one line per step; a failed step is reported and the rest still runs.
QStringList SeedDemoShop(Session &session, bool *ok);

} // namespace fm

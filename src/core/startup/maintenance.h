#pragma once

#include "core/db/connection.h"

namespace fm {

// Rebuilds the stock rows from the open inbound batches: for every goods on sale, the
// unissued quantity of its inbound lines (in main units) becomes its one stock row in the
// first warehouse. Runs in one transaction; false when nothing could be written.
bool ImportStockFromBatches(db::Connection &main);

// Sets the unit cost of every document line to its goods' current cost (goods with a cost
// above 0 only). One transaction.
bool ResetLineCostsToGoodsCost(db::Connection &main);

} // namespace fm

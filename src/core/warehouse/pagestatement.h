#pragma once

#include <QString>

namespace fm::warehouse {

// The text of one page of an older paged list: `size` rows of `table` ordered by `key`,
// page `page` (from 1) starting after the largest key of all earlier pages (the smallest
// when descending). `condition` is a where clause or empty. The text is that of the older
// program, in its own dialect (TOP); lists shown by this program page over a unique order
// instead, since rows sharing a key at a page boundary would be skipped here.
QString PageStatement(const QString &table, const QString &key, int size, bool descending,
                      const QString &condition, const QString &columns, int page);

} // namespace fm::warehouse

#pragma once
// Sorting a report list's rows, in place or before they are inserted, by one column.
#include "controls/ListBase.h"
#include "fw/ListView.h"

#include <vector>

namespace quillet {

// `sortKey` is the column index + 1, negative for descending; a key that names no column sorts
// nothing. A column with a row key compares the numbers it gives for the rows' item data; column
// 1 (key 2), the size column, compares by the number its digits spell; the others by text. Rows
// that compare equal keep their order; every row keeps its texts, image, state and item data
// together.
void SortListRows(fw::ListView& list, int sortKey, const RowKey& rowKey);

// The rows in the order `sortKey` gives them, as above.
void SortRows(std::vector<ListRow>& rows, int sortKey, const RowKey& rowKey);

} // namespace quillet

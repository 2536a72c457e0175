#pragma once
// Sorting a report list's rows in place by the texts of one column.
#include "fw/ListView.h"

namespace quillet {

// `sortKey` is the column index + 1, negative for descending; a key that names no column sorts
// nothing. Column 1 (key 2), the size column, compares by the number its digits spell. Rows that
// compare equal keep their order; every row keeps its texts, image, state and item data together.
void SortListRows(fw::ListView& list, int sortKey);

} // namespace quillet

#include "ListRowSort.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

namespace quillet {
namespace {

constexpr int kNumericSortKey = 2;
constexpr UINT kAllStates = ~0u;

// The number the decimal digits of a text spell, the other characters skipped; 0 without digits.
unsigned long long DigitsValue(const std::string& text)
{
    unsigned long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            continue;
        const unsigned digit = static_cast<unsigned>(c - '0');
        if (value > (ULLONG_MAX - digit) / 10)
            return ULLONG_MAX;
        value = value * 10 + digit;
    }
    return value;
}

// One row as the list holds it: the texts of all columns and its record (image, state, item data).
struct Row {
    std::vector<std::string> texts;
    LVITEMW record{};
};

Row ReadRow(const fw::ListView& list, int index, int columns)
{
    Row row;
    for (int column = 0; column < columns; ++column)
        row.texts.push_back(list.ItemText(index, column));
    row.record.mask = LVIF_IMAGE | LVIF_STATE | LVIF_PARAM;
    row.record.iItem = index;
    row.record.stateMask = kAllStates;
    list.GetItem(row.record);
    return row;
}

void WriteRow(fw::ListView& list, int index, Row& row)
{
    LVITEMW record = row.record;
    record.mask &= ~LVIF_TEXT;
    record.iItem = index;
    record.iSubItem = 0;
    record.stateMask = kAllStates;
    list.SetItem(record);
    for (size_t column = 0; column < row.texts.size(); ++column)
        list.SetItemText(index, static_cast<int>(column), row.texts[column]);
}

// The order of the rows by one column's texts: each position's row index.
std::vector<size_t> SortedOrder(const std::vector<Row>& rows, size_t column, bool numeric, bool descending)
{
    std::vector<unsigned long long> numbers;
    if (numeric) {
        for (const Row& row : rows)
            numbers.push_back(DigitsValue(row.texts[column]));
    }
    const auto compare = [&](size_t a, size_t b) {
        if (numeric)
            return (numbers[a] > numbers[b]) - (numbers[a] < numbers[b]);
        // UTF-8 bytes in order are the characters in order.
        return rows[a].texts[column].compare(rows[b].texts[column]);
    };
    std::vector<size_t> order(rows.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const int result = compare(a, b);
        return descending ? result > 0 : result < 0;
    });
    return order;
}

} // namespace

void SortListRows(fw::ListView& list, int sortKey)
{
    const int column = std::abs(sortKey) - 1;
    const int columns = list.ColumnCount();
    const int count = list.ItemCount();
    if (column < 0 || column >= columns || count < 2)
        return;
    std::vector<Row> rows;
    rows.reserve(static_cast<size_t>(count));
    for (int index = 0; index < count; ++index)
        rows.push_back(ReadRow(list, index, columns));
    const std::vector<size_t> order =
        SortedOrder(rows, static_cast<size_t>(column), std::abs(sortKey) == kNumericSortKey, sortKey < 0);
    for (size_t position = 0; position < order.size(); ++position) {
        if (order[position] != position)
            WriteRow(list, static_cast<int>(position), rows[order[position]]);
    }
}

} // namespace quillet

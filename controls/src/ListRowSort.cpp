/*
 * Both entry points get a stable order of row indices from SortedOrder and then apply it.
 * SortListRows first reads every row of the list, the texts of all columns plus image, state and
 * item data, then rewrites only the positions whose row changed. SortRows moves the rows
 * themselves into a new vector in that order. Rows are compared by number when the column has a
 * row key or the key is plus or minus 2, and by text bytes otherwise.
 */
#include "ListRowSort.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <numeric>
#include <string>

namespace quillet {
namespace {

constexpr int kNumericSortKey = 2;
// Every state bit, so that selection, focus and images are read and written with the row.
constexpr UINT kAllStates = ~0u;

// The number the decimal digits of a text spell, the other characters skipped; 0 without digits.
unsigned long long DigitsValue(const std::string& text)
{
    unsigned long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            continue;
        const unsigned digit = static_cast<unsigned>(c - '0');
        // The value saturates at ULLONG_MAX rather than wrapping; "1,234 KB" gives 1234.
        if (value > (ULLONG_MAX - digit) / 10)
            return ULLONG_MAX;
        value = value * 10 + digit;
    }
    return value;
}

template <typename T>
int Compare(const T& a, const T& b)
{
    // -1, 0 or 1, like string compare.
    return (a > b) - (a < b);
}

// The order of rows by one column: each position's row index. `textOf` and `dataOf` give a row's
// text in the column and its item data.
template <typename TextOf, typename DataOf>
std::vector<size_t> SortedOrder(size_t count, int sortKey, const RowKey& rowKey, TextOf textOf, DataOf dataOf)
{
    std::vector<long long> numbers;
    // Numbers are computed once per row before sorting; digit values are capped at LLONG_MAX to
    // fit a long long.
    const bool numeric = rowKey || std::abs(sortKey) == kNumericSortKey;
    for (size_t row = 0; numeric && row < count; ++row) {
        numbers.push_back(
            rowKey ? rowKey(dataOf(row))
                   : static_cast<long long>(std::min<unsigned long long>(DigitsValue(textOf(row)), LLONG_MAX)));
    }
    const auto compare = [&](size_t a, size_t b) {
        // UTF-8 bytes in order are the characters in order.
        return numeric ? Compare(numbers[a], numbers[b]) : textOf(a).compare(textOf(b));
    };
    std::vector<size_t> order(count);
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const int result = compare(a, b);
        // Descending flips the test while equal rows still compare false, so stable_sort keeps
        // ties in their old order in both directions.
        return sortKey < 0 ? result > 0 : result < 0;
    });
    return order;
}

// One row as the list holds it: the texts of all columns and its record (image, state, item data).
struct HeldRow {
    std::vector<std::string> texts;
    LVITEMW record{};
};

HeldRow ReadRow(const fw::ListView& list, int index, int columns)
{
    HeldRow row;
    for (int column = 0; column < columns; ++column)
        row.texts.push_back(list.ItemText(index, column));
    row.record.mask = LVIF_IMAGE | LVIF_STATE | LVIF_PARAM;
    row.record.iItem = index;
    row.record.stateMask = kAllStates;
    // Reading every state bit keeps selection and focus with the row when it moves.
    list.GetItem(row.record);
    return row;
}

void WriteRow(fw::ListView& list, int index, HeldRow& row)
{
    LVITEMW record = row.record;
    // Texts are written separately, column by column.
    record.mask &= ~LVIF_TEXT;
    record.iItem = index;
    record.iSubItem = 0;
    record.stateMask = kAllStates;
    list.SetItem(record);
    for (size_t column = 0; column < row.texts.size(); ++column)
        list.SetItemText(index, static_cast<int>(column), row.texts[column]);
}

} // namespace

void SortListRows(fw::ListView& list, int sortKey, const RowKey& rowKey)
{
    const int column = std::abs(sortKey) - 1;
    const int columns = list.ColumnCount();
    const int count = list.ItemCount();
    // An invalid column or fewer than two rows leaves the list untouched.
    if (column < 0 || column >= columns || count < 2)
        return;
    std::vector<HeldRow> rows;
    rows.reserve(static_cast<size_t>(count));
    // All rows are read before any is written, since writing a position overwrites a row another
    // position still needs.
    for (int index = 0; index < count; ++index)
        rows.push_back(ReadRow(list, index, columns));
    const std::vector<size_t> order = SortedOrder(
        rows.size(), sortKey, rowKey, [&](size_t row) -> const std::string& { return rows[row].texts[column]; },
        [&](size_t row) { return rows[row].record.lParam; });
    for (size_t position = 0; position < order.size(); ++position) {
        // Positions that already hold their row are not rewritten.
        if (order[position] != position)
            WriteRow(list, static_cast<int>(position), rows[order[position]]);
    }
}

void SortRows(std::vector<ListRow>& rows, int sortKey, const RowKey& rowKey)
{
    if (sortKey == 0)
        return;
    const auto column = static_cast<size_t>(std::abs(sortKey) - 1);
    // A row with fewer texts than the column compares as an empty text, or as 0 for a numeric
    // column.
    static const std::string kNoText;
    const auto textOf = [&](size_t row) -> const std::string& {
        return column < rows[row].texts.size() ? rows[row].texts[column] : kNoText;
    };
    const std::vector<size_t> order =
        SortedOrder(rows.size(), sortKey, rowKey, textOf, [&](size_t row) { return rows[row].data; });
    std::vector<ListRow> sorted;
    sorted.reserve(rows.size());
    for (const size_t row : order)
        sorted.push_back(std::move(rows[row]));
    rows = std::move(sorted);
}

} // namespace quillet

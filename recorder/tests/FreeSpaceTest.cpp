/*
 * Checks CompareWithFreeSpace, which counts free bytes only in whole 32768-byte units, compares
 * them with a file size in units, and reports whether the file is over along with the gap as text.
 */
#include "recorder/FreeSpace.h"

#include <gtest/gtest.h>

namespace quillet::recorder {
namespace {

// For example, 1,000,000 free bytes hold 30 whole units, so 34 units are over by 4 units, which is
// 131,072 bytes, shown as "128KB"; when the file is not over, the amount is the room left, as in
// 24 units showing "768KB".
TEST(FreeSpace, FilesCompareWithTheWholeUnitsOfFreeSpace)
{
    const struct {
        const char* what;
        std::uint64_t units;
        std::uint64_t freeBytes;
        bool over;
        const char* amount;
    } cases[] = {
        {"30 units free, 6 wanted", 6, 30 * 32768, false, "768KB"},
        {"4 units free, 6 wanted", 6, 4 * 32768, true, "64.0KB"},
        {"a part of a unit is no room", 34, 1'000'000, true, "128KB"},
        {"exactly the units free", 34, 34 * 32768, false, "0Byte(s)"},
        {"one byte short of a unit", 1, 32767, true, "32.0KB"},
        {"nothing wanted", 0, 65'536 + 100, false, "64.0KB"},
        {"gigabytes over", 98'304, 1'000'000, true, "3.00GB"},
    };
    for (const auto& c : cases) {
        const SpaceComparison comparison = CompareWithFreeSpace(c.units, c.freeBytes);
        EXPECT_EQ(comparison.over, c.over) << c.what;
        EXPECT_EQ(comparison.amount, c.amount) << c.what;
    }
}

} // namespace
} // namespace quillet::recorder

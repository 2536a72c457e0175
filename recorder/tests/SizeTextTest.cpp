/*
 * Checks SizeText, which turns a byte count into a short size string, across each unit boundary
 * and past 32 bits.
 */
#include "recorder/SizeText.h"

#include <gtest/gtest.h>

namespace quillet::recorder {
namespace {

TEST(SizeText, UnitsChangeAtAThousandOfTheSmallerUnit)
{
    // Each unit switches when the value reaches 1000 of the smaller one, then scales by 1024 and
    // keeps three significant digits. For example, 1000 bytes is 0.977 KB, shown as 0.98KB, and
    // 120,000 bytes is 117.2 KB, shown as 117KB.
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0Byte(s)"},
        {999, "999Byte(s)"},
        {1000, "0.98KB"},
        {10'240, "10.0KB"},
        {102'400, "100KB"},
        {114'688, "112KB"},
        {120'000, "117KB"},
        {65'536, "64.0KB"},
        {786'432, "768KB"},
        {1'023'999, "1000KB"},
        {1'024'000, "0.98MB"},
        {1'048'575'999, "1000MB"},
        {1'048'576'000, "0.98GB"},
        {4'294'967'295, "4.00GB"},
        {4'294'967'296, "4.00GB"}, // beyond 32 bits
        {200ull * 1024 * 1024 * 1024, "200GB"},
    };
    for (auto [bytes, text] : cases)
        EXPECT_EQ(SizeText(bytes), text) << bytes;
}

} // namespace
} // namespace quillet::recorder

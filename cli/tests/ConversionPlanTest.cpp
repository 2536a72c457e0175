/*
 * BesideOutput names an output next to its input. It swaps the last part's extension for the
 * direction's and copies the old extension's letter case position by position, so 'IC_A0001.qWf'
 * gives 'IC_A0001.wAv'. It gives nothing when the input already has the target extension or when
 * the last part has no extension, so the dot in 'dir.qwf/memo' does not count.
 */
#include "ConversionPlan.h"

#include <gtest/gtest.h>

namespace quillet::cli {
namespace {

using convert::Direction;

TEST(BesideOutput, TheNewExtensionTakesTheOldOnesLetterCase)
{
    struct Case {
        std::string input;
        Direction direction;
        std::optional<std::string> output;
    };
    for (const Case& c : {
             Case{"memo.wav", Direction::ToQwf, "memo.qwf"},
             Case{"MEMO.WAV", Direction::ToQwf, "MEMO.QWF"},
             Case{"dir.x/Memo.Wav", Direction::ToQwf, "dir.x/Memo.Qwf"},
             Case{"IC_A0001.qWf", Direction::ToWave, "IC_A0001.wAv"},
             Case{"a.b.qwf", Direction::ToWave, "a.b.wav"},
             Case{"memo.qwf", Direction::ToQwf, std::nullopt},
             Case{"memo", Direction::ToWave, std::nullopt},
             Case{"dir.qwf/memo", Direction::ToWave, std::nullopt},
         })
        EXPECT_EQ(BesideOutput(c.input, c.direction), c.output) << c.input;
}

} // namespace
} // namespace quillet::cli

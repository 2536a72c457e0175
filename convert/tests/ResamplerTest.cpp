/*
 * Tests the resampler by sending sine tones through it and comparing them with the same tone
 * generated directly at the target rate. Resampled() is the shared path: it creates a resampler
 * with a cancel flag that stays clear, pushes the input in pieces of changing size, calls
 * finish(), and checks the output length against outputCount(). The cases check that tones below
 * half the target rate survive, that tones above it are removed, that converting to the same rate
 * returns the input, and that Create fails when the cancel flag is already set.
 */
#include "convert/Resampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace quillet::convert {
namespace {

// Sample i sits at time i / rate seconds, with a peak of 0.5. For example, 1000 Hz at 8000 Hz
// gives 8 samples per period.
std::vector<float> Tone(double frequency, std::uint32_t rate, std::size_t count)
{
    std::vector<float> tone(count);
    for (std::size_t i = 0; i < count; ++i)
        tone[i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * frequency * static_cast<double>(i) / rate));
    return tone;
}

// `input` through a resampler, pushed in uneven pieces.
std::vector<float> Resampled(const std::vector<float>& input, std::uint32_t from, std::uint32_t to)
{
    const jobs::CancelFlag running{false};
    auto created = Resampler::Create(from, to, running);
    EXPECT_TRUE(created);
    Resampler& resampler = *created;
    std::vector<float> output;
    // The piece sizes run 1, 4, 13, 40, 121, 364, 93, 280, … and always stay between 1 and 1000.
    // Because the sizes vary, the resampler has to carry state across push() calls of different
    // lengths. The min() trims the last piece to whatever input is left.
    for (std::size_t at = 0, piece = 1; at < input.size(); at += piece, piece = piece * 3 % 1000 + 1)
        resampler.push(std::span(input).subspan(at, std::min(piece, input.size() - at)), output);
    resampler.finish(output);
    // The total from all the pushes plus finish() must equal the count that outputCount() predicts
    // for the input length.
    EXPECT_EQ(output.size(), resampler.outputCount(input.size()));
    return output;
}

TEST(Resampler, KeepsTonesInsideTheBandAndDropsThoseAbove)
{
    struct Case {
        std::uint32_t from, to;
        double frequency;
        bool passes;
    };
    for (const Case& c : {Case{44100, 8000, 1000, true}, Case{48000, 16000, 3000, true}, Case{11025, 16000, 1000, true},
                          Case{44100, 8000, 6000, false}, Case{32000, 16000, 12000, false}}) {
        // One second of input, since the sample count equals the source rate.
        const auto input = Tone(c.frequency, c.from, c.from);
        const auto output = Resampled(input, c.from, c.to);
        // The reference tone starts at time zero too, so the comparison expects the output to line
        // up in time with the input.
        const auto expected = Tone(c.frequency, c.to, output.size());
        // Away from the ends, where the filter sees silence beyond the input.
        double error = 0, power = 0;
        // Only the middle 80% of the output is compared, for example samples 800 to 7199 of 8000.
        for (std::size_t i = output.size() / 10; i < output.size() * 9 / 10; ++i) {
            error = std::max(error, std::abs(static_cast<double>(output[i] - expected[i])));
            power = std::max(power, std::abs(static_cast<double>(output[i])));
        }
        // The passing cases sit below half the target rate (1000 Hz against 4000 Hz); the removed
        // cases sit above it (6000 Hz against 4000 Hz, 12000 Hz against 8000 Hz). A removed tone
        // must peak below 0.01, compared with the input peak of 0.5.
        if (c.passes)
            EXPECT_LT(error, 0.01) << c.from << " -> " << c.to << " at " << c.frequency;
        else
            EXPECT_LT(power, 0.01) << c.from << " -> " << c.to << " at " << c.frequency;
    }
}

TEST(Resampler, OneRateToTheSameGivesTheInputBack)
{
    const auto input = Tone(440, 8000, 999);
    const auto output = Resampled(input, 8000, 8000);
    ASSERT_EQ(output.size(), input.size());
    for (std::size_t i = 0; i < input.size(); ++i)
        EXPECT_NEAR(output[i], input[i], 1e-6) << i;
}

TEST(Resampler, CancelStopsWorkingOutTheFilter)
{
    const jobs::CancelFlag cancelled{true};
    // The flag is already set, so Create returns a false result instead of a resampler.
    EXPECT_FALSE(Resampler::Create(383999, 16000, cancelled));
}

} // namespace
} // namespace quillet::convert

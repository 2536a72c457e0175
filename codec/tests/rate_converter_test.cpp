/*
 * Checks a RateConverter made with 3 and 4, which turns 320 samples into 240 and 240 back into
 * 320. The tests cover the settled gain on constant input, a reset that clears the history, length
 * and level over a down and up round trip, and down conversion into the input buffer itself.
 */
#include <gtest/gtest.h>

#include <vector>

#include "rate_converter.h"

namespace {

using qwfc::RateConverter;

TEST(RateConverter, ConstantInputSettlesToTheFilterGain)
{
    RateConverter converter(3, 4);
    std::vector<int16_t> in(320, 1000), down(240);
    converter.downConvert(in.data(), down.data(), 320);
    // The second block sees a history already full of the constant, so its outputs show the
    // settled gain rather than the start-up transient.
    converter.downConvert(in.data(), down.data(), 320);
    const std::vector<int16_t> settledDown(down.begin(), down.begin() + 5);
    // A 1000 input settling near 1088 means a DC gain of about 1.088 on the way down, varying by
    // one unit between outputs.
    EXPECT_EQ(settledDown, (std::vector<int16_t>{1088, 1087, 1088, 1088, 1087}));

    std::vector<int16_t> up(320);
    std::vector<int16_t> constant(240, 1000);
    converter.upConvert(constant.data(), up.data(), 240);
    converter.upConvert(constant.data(), up.data(), 240);
    const std::vector<int16_t> settledUp(up.begin(), up.begin() + 5);
    // The up path settles a little below unity, between 996 and 999.
    EXPECT_EQ(settledUp, (std::vector<int16_t>{999, 996, 996, 996, 999}));
}

TEST(RateConverter, StartsFromSilenceAfterReset)
{
    RateConverter converter(3, 4);
    std::vector<int16_t> loud(320, 20000), out(240);
    converter.downConvert(loud.data(), out.data(), 320);
    // Without this reset the first outputs would still carry the 20000 history.
    converter.reset(3, 4);
    std::vector<int16_t> step(320, 1000);
    converter.downConvert(step.data(), out.data(), 320);
    // The first output sees one input sample in a line of zeros: 3 x 1000 x -3 >> 15, then the gain.
    EXPECT_EQ(out[0], static_cast<int16_t>((((3 * 1000 * -3) >> 15) * 17890) >> 14));
    EXPECT_LT(out[1], out[8]) << "the output rises through the filter's transient";
}

TEST(RateConverter, DownThenUpRestoresLengthAndShape)
{
    RateConverter down(3, 4), up(3, 4);
    std::vector<int16_t> signal(320 * 6);
    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] = static_cast<int16_t>((i / 40) % 2 ? 8000 : -8000);
    std::vector<int16_t> result;
    std::vector<int16_t> narrow(240), wide(320);
    for (size_t at = 0; at < signal.size(); at += 320) {
        down.downConvert(signal.data() + at, narrow.data(), 320);
        up.upConvert(narrow.data(), wide.data(), 240);
        result.insert(result.end(), wide.begin(), wide.end());
    }
    ASSERT_EQ(result.size(), signal.size());
    // The slow square wave comes back delayed by the two filters (16 + 16 taps at 24 kHz,
    // about 11 samples at the outer rate), with its level kept.
    const size_t delay = 11;
    double error = 0, energy = 0;
    // Starting at 640 skips the first two blocks, which carry the filters' transients.
    for (size_t i = 640; i < signal.size(); ++i) {
        const double d = result[i] - signal[i - delay];
        error += d * d;
        energy += double(signal[i]) * signal[i];
    }
    // The delayed error must stay under a quarter of the signal's energy.
    EXPECT_LT(error, energy / 4);
}

TEST(RateConverter, InPlaceConversion)
{
    // Two fresh converters with the same settings, so the only difference between their runs is
    // whether input and output share one buffer.
    RateConverter a(3, 4), b(3, 4);
    std::vector<int16_t> in(320), separate(240);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = static_cast<int16_t>(i * 53 % 3000);
    a.downConvert(in.data(), separate.data(), 320);
    b.downConvert(in.data(), in.data(), 320);
    EXPECT_TRUE(std::equal(separate.begin(), separate.end(), in.begin()));
}

} // namespace

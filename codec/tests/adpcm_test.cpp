// The ADPCM coder's rules that the shared vectors do not single out.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "adpcm.h"
#include "qwfc/coder.h"
#include "qwfc/modes.h"

namespace {

using qwfc::AdpcmDecoder;
using qwfc::AdpcmEncoder;
using qwfc::CodebookOfWidth;

struct Width {
    unsigned mode;
    int bits;
};

class AdpcmWidth : public ::testing::TestWithParam<Width> {};

TEST_P(AdpcmWidth, SilenceFromTheStartCodesAsTheTopCode)
{
    // A non-negative zero difference quantizes to the top code of the width.
    const auto [mode, bits] = GetParam();
    AdpcmEncoder encoder(*CodebookOfWidth(bits));
    for (int n = 0; n < 240; ++n)
        ASSERT_EQ(encoder.encodeSample(0), (1 << bits) - 1) << "sample " << n;
}

TEST_P(AdpcmWidth, CodesArePackedLeastSignificantBitFirst)
{
    const auto [mode, bits] = GetParam();
    const auto info = qwfc::FindMode(mode);
    ASSERT_TRUE(info);
    std::vector<int16_t> pcm(240);
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<int16_t>((i * 7919 % 4001) * 8 - 16000);

    // The codes one by one, from a coder in the same state as the frame coder.
    AdpcmEncoder sampleCoder(*CodebookOfWidth(bits));
    std::vector<int> codes;
    for (int16_t x : pcm)
        codes.push_back(sampleCoder.encodeSample(x));

    std::vector<uint8_t> frame(info->frameBytes);
    qwfc::MakeEncoder(mode)->encode(pcm.data(), frame.data());
    for (size_t i = 0; i < codes.size(); ++i) {
        const size_t bit = i * bits;
        const unsigned window = frame[bit / 8] | (bit / 8 + 1 < frame.size() ? frame[bit / 8 + 1] << 8 : 0);
        ASSERT_EQ(static_cast<int>((window >> bit % 8) & ((1u << bits) - 1)), codes[i]) << "code " << i;
    }

    // The decoder unpacks the same codes in the same order.
    AdpcmDecoder sampleDecoder(*CodebookOfWidth(bits));
    std::vector<int16_t> expected;
    for (int code : codes)
        expected.push_back(sampleDecoder.decodeSample(code));
    std::vector<int16_t> decoded(240);
    qwfc::MakeDecoder(mode)->decode(frame.data(), decoded.data());
    EXPECT_EQ(decoded, expected);
}

TEST_P(AdpcmWidth, FrameDecodingMatchesSampleDecodingOnAnyCodes)
{
    // Random codes reach what speech does not: long runs of the largest codes,
    // saturated coefficients and reconstructions far past 16 bits. Whole frames
    // must decode exactly as the codes do one by one, state carried across frames.
    const auto [mode, bits] = GetParam();
    const auto info = qwfc::FindMode(mode);
    ASSERT_TRUE(info);
    std::mt19937 random(static_cast<unsigned>(mode));
    AdpcmDecoder sampleDecoder(*CodebookOfWidth(bits));
    auto frameDecoder = qwfc::MakeDecoder(mode);
    const int topCode = (1 << bits) - 1;
    for (int f = 0; f < 400; ++f) {
        // Runs of one code in some frames drive the step and the predictor to their limits;
        // the largest codes of both signs in turn after them push a2 to its upper limit
        // and, for long enough, the first zero coefficient to its lower limit, -32768.
        const bool run = f % 50 >= 20 && f % 50 < 30;
        const bool alternating = f % 50 >= 30 && f % 50 < 42;
        const int runCode = f % 2 ? topCode / 2 : topCode / 2 + 1;
        std::vector<uint8_t> frame(info->frameBytes, 0);
        std::vector<int16_t> expected;
        for (int n = 0; n < 240; ++n) {
            const int code = run           ? runCode
                             : alternating ? topCode / 2 + n % 2
                                           : static_cast<int>(random() & static_cast<unsigned>(topCode));
            const int bit = n * bits;
            frame[bit / 8] |= static_cast<uint8_t>(code << bit % 8);
            if (bit % 8 + bits > 8)
                frame[bit / 8 + 1] |= static_cast<uint8_t>(code >> (8 - bit % 8));
            expected.push_back(sampleDecoder.decodeSample(code));
        }
        std::vector<int16_t> decoded(240);
        frameDecoder->decode(frame.data(), decoded.data());
        ASSERT_EQ(decoded, expected) << "frame " << f;
    }
}

TEST_P(AdpcmWidth, DecoderFollowsTheSignal)
{
    // A coarse check that the predictor and the step adaptation track a tone.
    const auto [mode, bits] = GetParam();
    AdpcmEncoder encoder(*CodebookOfWidth(bits));
    AdpcmDecoder decoder(*CodebookOfWidth(bits));
    double error = 0, energy = 0;
    for (int n = 0; n < 4000; ++n) {
        const auto x = static_cast<int16_t>(8000 * std::sin(n * 2 * std::numbers::pi * 300 / 8000));
        const int16_t y = decoder.decodeSample(encoder.encodeSample(x));
        if (n > 400) {
            error += (x - y) * double(x - y);
            energy += x * double(x);
        }
    }
    EXPECT_LT(error, energy / (bits == 3 ? 10 : 30));
}

INSTANTIATE_TEST_SUITE_P(Modes, AdpcmWidth, ::testing::Values(Width{4, 3}, Width{5, 4}, Width{6, 5}),
                         [](const auto& info) { return "Mode" + std::to_string(info.param.mode); });

TEST(AdpcmDecoder, ZeroFrameFromTheStartIsSilent)
{
    // Code 0 has the log magnitude -2048: no difference, and the step stays at its floor.
    std::array<uint8_t, 120> frame{};
    std::array<int16_t, 240> pcm;
    pcm.fill(1);
    qwfc::MakeDecoder(5)->decode(frame.data(), pcm.data());
    for (int16_t s : pcm)
        ASSERT_EQ(s, 0);
}

TEST(AdpcmDecoder, OutputSaturatesAtSixteenBits)
{
    // The largest 5-bit codes, repeated, drive the reconstruction past +-8192. Four times
    // the reconstruction is a multiple of four, so only the limit can give 32767.
    AdpcmDecoder up(*CodebookOfWidth(5));
    AdpcmDecoder down(*CodebookOfWidth(5));
    std::vector<int16_t> high, low;
    for (int n = 0; n < 400; ++n) {
        high.push_back(up.decodeSample(15));
        low.push_back(down.decodeSample(16));
    }
    EXPECT_NE(std::find(high.begin(), high.end(), 32767), high.end());
    EXPECT_GE(std::count(low.begin(), low.end(), -32768), 2);
}

TEST(AdpcmEncoder, StepSizeStaysWithinItsLimits)
{
    // Full-scale square waves push the step size to its ceiling; after them, silence
    // must be tracked again, which it is only if the step came back down to its floor.
    AdpcmEncoder encoder(*CodebookOfWidth(4));
    AdpcmDecoder decoder(*CodebookOfWidth(4));
    for (int n = 0; n < 2000; ++n) {
        const int16_t x = (n / 3) % 2 ? 32767 : -32768;
        decoder.decodeSample(encoder.encodeSample(x));
    }
    int16_t y = 0;
    for (int n = 0; n < 6000; ++n)
        y = decoder.decodeSample(encoder.encodeSample(0));
    EXPECT_LE(std::abs(y), 64);
}

TEST(AdpcmCoder, FreshCodersCodeTheSameInputAlike)
{
    std::vector<int16_t> pcm(240);
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<int16_t>(i * 97 % 2000 - 1000);
    std::vector<uint8_t> first(120), second(120);
    auto encoder = qwfc::MakeEncoder(5);
    encoder->encode(pcm.data(), first.data());
    encoder->encode(pcm.data(), second.data());
    EXPECT_NE(first, second) << "a coder carries its state from frame to frame";
    qwfc::MakeEncoder(5)->encode(pcm.data(), second.data());
    EXPECT_EQ(first, second);
}

} // namespace

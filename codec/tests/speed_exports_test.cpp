// The speed changer as the library exports it: bound to the open stream's frame length.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "qwfc.h"

namespace {

constexpr int kNormalSpeed = 4;
constexpr int kShortEcho = 0x80 | 2;

// Opens a decode stream of the mode through its short header.
int OpenDecodeStream(uint8_t mode)
{
    std::array<uint8_t, 16> header{'Q', 'W', 'F', mode};
    QwfHeader info{};
    return Qwfc_initial(QWFC_DECODE, 0, 0, &info, header.data()) > 0 ? info.pcm_frame : 0;
}

TEST(SpeedChangerExports, FlagsWithBothTopBitsAreRefused)
{
    ASSERT_EQ(OpenDecodeStream(5), 240);
    std::vector<int16_t> in(240, 7), out(480, 3);
    EXPECT_EQ(Qwmd_initial(0xC0), -1);
    EXPECT_EQ(Qwmd_initial(0x1C3), -1) << "only the low byte counts";
    EXPECT_EQ(Qwmd_frame(0xC0, in.data(), out.data()), -1);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int16_t s) { return s == 3; }));
    EXPECT_EQ(Qwmd_initial(0x85), 0);
}

TEST(SpeedChangerExports, FollowTheFrameLengthOfTheOpenStream)
{
    // Normal speed passes the signal through one history (240 samples) late.
    for (uint8_t mode : {0, 5}) {
        const int frame = OpenDecodeStream(mode);
        ASSERT_GT(frame, 0);
        ASSERT_EQ(Qwmd_initial(kNormalSpeed), 0);
        std::vector<int16_t> played, out(2 * frame);
        std::vector<int16_t> expected(240, 0);
        for (int16_t level : {1000, -500, 250}) {
            std::vector<int16_t> in(frame, level);
            ASSERT_EQ(Qwmd_frame(kNormalSpeed, in.data(), out.data()), 0);
            played.insert(played.end(), out.begin(), out.begin() + frame);
            expected.insert(expected.end(), in.begin(), in.end());
        }
        expected.resize(played.size());
        EXPECT_EQ(played, expected) << "mode " << int(mode);
    }
}

TEST(SpeedChangerExports, InitialSilencesTheEchoOfTheRecordingBefore)
{
    ASSERT_EQ(OpenDecodeStream(5), 240);
    std::vector<int16_t> click(240, 0), silence(240, 0), out(480);
    click[200] = 20000;

    ASSERT_EQ(Qwmd_initial(kShortEcho), 0);
    Qwmd_frame(kShortEcho, click.data(), out.data());   // the lead-in
    Qwmd_frame(kShortEcho, silence.data(), out.data()); // the click itself
    ASSERT_EQ(out[200], 20000);

    // A new recording starts: its lead-in must not carry the old click's echo.
    ASSERT_EQ(Qwmd_initial(kShortEcho), 0);
    Qwmd_frame(kShortEcho, silence.data(), out.data());
    EXPECT_TRUE(std::all_of(out.begin(), out.begin() + 240, [](int16_t s) { return s == 0; }));
}

} // namespace

// The processor gives as many samples as it announces, and its end plays out
// everything the changer held back.

#include "playback/SpeedProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quillet::playback {
namespace {

TEST(SpeedProcessor, EverySpeedGivesItsLengthAndPlaysOutTheLastSamples)
{
    // Two frame lengths, so the announced length is checked for more than one block size.
    for (const int frameLength : {240, 320}) {
        for (std::size_t speed = 0; speed < kSpeeds.size(); ++speed) {
            // One, two and 25 frames give short and long inputs; 25 frames of 240 samples ask
            // outputLength about 6000 input samples.
            for (const int frames : {1, 2, 25}) {
                SCOPED_TRACE(std::string(kSpeeds[speed].name) + ", " + std::to_string(frames) + " frames of " +
                             std::to_string(frameLength));
                SpeedProcessor processor(speed);
                const std::vector<std::int16_t> loud(static_cast<std::size_t>(frameLength), 12000);
                std::vector<std::int16_t> out;
                for (int f = 0; f < frames; ++f)
                    processor.process(loud, out);
                processor.finish(out);
                // Everything process and finish gave must add up to what outputLength announces
                // for frames × frameLength input samples.
                EXPECT_EQ(out.size(), processor.outputLength(std::uint64_t(frames) * frameLength, frameLength));
                if (speed == kNormalSpeed) {
                    // At normal speed the loud input comes out unchanged, sample for sample.
                    EXPECT_TRUE(std::ranges::all_of(out, [](std::int16_t s) { return s == 12000; }));
                } else {
                    // The changer reached the silence after the sound: nothing of it stayed behind.
                    const auto lastSound =
                        std::find_if(out.rbegin(), out.rend(), [](std::int16_t s) { return s != 0; });
                    ASSERT_NE(lastSound, out.rend());
                    // The last non-zero sample must sit at least a quarter frame before the end,
                    // e.g. 60 samples for a 240-sample frame, so silence followed the sound.
                    EXPECT_GE(lastSound - out.rbegin(), frameLength / 4);
                }
            }
        }
    }
}

TEST(SpeedProcessor, NothingGivenNothingPlayed)
{
    // Speed 0 and normal speed, each with pitch step 2 and the long echo set, must give no samples
    // when finish comes before any process.
    for (const std::size_t speed : {std::size_t{0}, kNormalSpeed}) {
        SpeedProcessor processor(speed, {2, qwfc::VoiceEffect::LongEcho});
        std::vector<std::int16_t> out;
        processor.finish(out);
        EXPECT_TRUE(out.empty());
        EXPECT_EQ(processor.outputLength(0, 240), 0u);
    }
}

} // namespace
} // namespace quillet::playback

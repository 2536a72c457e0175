// Real sound output under Wine without a sound card: ALSA's "file" device over
// "null" writes every sample the device is given to a file, so what reached
// the device can be compared with what the decoder and the speed changer give.
// The script that runs this program sets the device up (QUILLET_AUDIO_CAPTURE
// names the file), or leaves ALSA without any device.

#include "player/WaveOutOutput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "TestRecordings.h"
#include "playback/Player.h"
#include "playback/testing/InMemoryPositionStore.h"

namespace quillet::player {
namespace {

using namespace playback;
using namespace playback::testing;
using convert::testing::TempFolder;
using convert::testing::WriteAll;

constexpr std::size_t kFrames = 50; // 1.5 seconds of speech
constexpr std::size_t kTwoThirds = 4;

// An event the output's callback may set.
class Event {
public:
    Event() : handle_(::CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event() { ::CloseHandle(handle_); }
    void set() { ::SetEvent(handle_); }
    // False when nothing came for a long while: the device has stopped taking blocks.
    bool wait() { return ::WaitForSingleObject(handle_, 30'000) == WAIT_OBJECT_0; }

private:
    HANDLE handle_;
};

class WaveOutDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const Bytes speech = SpeechRecording(1);
        WriteAll(*platform::MakeNativeFileSystem(), recording_,
                 Bytes(speech.begin(), speech.begin() + static_cast<std::ptrdiff_t>(16 + kFrames * 20)));
    }

    // Plays the recording to its end as play.exe does: a refill each time the device wakes it.
    void playThrough(std::size_t speed)
    {
        ASSERT_TRUE(player_.setSpeed(speed));
        ASSERT_TRUE(player_.open(*files_, recording_)) << ProblemText(*player_.problem(), recording_);
        ASSERT_FALSE(player_.deviceError()) << player_.deviceError().message();
        while (player_.state() == PlayerState::Playing) {
            ASSERT_TRUE(done_.wait()) << "the device stopped";
            player_.refill();
        }
        EXPECT_EQ(player_.state(), PlayerState::Ended);
        player_.close();
    }

    static Samples decoded()
    {
        Samples speech = DecodedSpeech(1);
        speech.resize(kFrames * 240);
        return speech;
    }

    std::unique_ptr<platform::FileSystem> files_ = platform::MakeNativeFileSystem();
    TempFolder folder_;
    const std::string recording_ = folder_.path("IC_A0001.QWF");
    WaveOutOutput output_;
    InMemoryPositionStore store_;
    PositionMemory memory_{store_};
    Event done_;
    Player player_{output_, memory_, [this] { done_.set(); }};
};

// What the device wrote to the capture file while `play` ran.
template <typename Play>
Samples Captured(Play play)
{
    const char* capture = std::getenv("QUILLET_AUDIO_CAPTURE");
    if (capture == nullptr)
        return {};
    std::error_code ignored;
    std::filesystem::remove(capture, ignored);
    play();
    std::ifstream in(capture, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Samples samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                               static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    return samples;
}

TEST_F(WaveOutDeviceTest, EverySampleReachesTheDeviceAtNormalSpeedAndTwoThirds)
{
    if (!std::getenv("QUILLET_AUDIO_CAPTURE"))
        GTEST_SKIP() << "no capturing sound device set up";
    const Samples normal = Captured([this] { playThrough(kNormalSpeed); });
    EXPECT_EQ(normal, decoded());

    const Samples slower = Captured([this] { playThrough(kTwoThirds); });
    const std::size_t fed = (kFrames + SpeedProcessor::kTailFrames) * 240;
    EXPECT_EQ(slower.size(), fed * 3 / 2);
    EXPECT_EQ(slower, ChangerOutput(decoded(), 240, kTwoThirds));
}

TEST_F(WaveOutDeviceTest, NoDeviceIsToldAndTheControlsStayUsable)
{
    const std::error_code refused = WaveOutOutput().open({8000, 1}, [] {});
    ASSERT_TRUE(refused) << "a sound device is there";
    EXPECT_EQ(refused.message(), "there is no sound device");

    ASSERT_TRUE(player_.open(*files_, recording_));
    EXPECT_EQ(player_.deviceError(), refused);
    EXPECT_EQ(player_.state(), PlayerState::Paused);
    EXPECT_EQ(ProblemText({ProblemKind::NoDevice, player_.deviceError(), {}, {}}, "IC_A0001.QWF"),
              "No sound device can play IC_A0001.QWF: there is no sound device.");
    player_.seek(2400);
    player_.play();
    EXPECT_EQ(player_.state(), PlayerState::Paused);
    EXPECT_EQ(player_.position(), 2400u);
}

} // namespace
} // namespace quillet::player

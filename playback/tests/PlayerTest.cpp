// The player over a recording output: it plays at once, keeps a few blocks
// queued, pauses and goes back on resuming, seeks and steps within the
// recording, copes without a sound device, and remembers where files were
// left. It never writes to the file it plays.

#include "playback/Player.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "TestRecordings.h"
#include "playback/testing/InMemoryPositionStore.h"
#include "playback/testing/RecordingAudioOutput.h"

namespace quillet::playback::testing {
namespace {

using namespace std::chrono_literals;
using convert::testing::TempFolder;
using convert::testing::WriteAll;

// The native file services, read only: a write of any kind fails the test.
class ReadOnlyFiles final : public platform::FileSystem {
public:
    // Reads, status and identity queries go to the native file system.
    platform::Result<std::vector<platform::FolderEntry>> listFolder(const std::string& folder) override
    {
        return native_->listFolder(folder);
    }
    platform::Result<platform::FileStatus> status(const std::string& path) override { return native_->status(path); }
    platform::Result<std::unique_ptr<platform::InputFile>> openRead(const std::string& path) override
    {
        return native_->openRead(path);
    }
    platform::Result<std::unique_ptr<platform::OutputFile>> create(const std::string& path,
                                                                   platform::CreateMode) override
    {
        // Each write-type call fails the test and returns a null file with a read-only error, so
        // the player also sees the refusal.
        return {nullptr, refused("create " + path)};
    }
    std::error_code rename(const std::string& from, const std::string&) override { return refused("rename " + from); }
    std::error_code renameReplacing(const std::string& from, const std::string&) override
    {
        return refused("rename " + from);
    }
    platform::Result<platform::FileIdentity> identity(const std::string& path) override
    {
        return native_->identity(path);
    }
    std::error_code remove(const std::string& path) override { return refused("remove " + path); }
    std::error_code makeFolder(const std::string& path) override { return refused("make " + path); }
    platform::Result<platform::VolumeSpace> space(const std::string& path) override { return native_->space(path); }
    std::error_code setLastWrite(const std::string& path, platform::FileTime) override
    {
        return refused("set the time of " + path);
    }

private:
    static std::error_code refused(const std::string& what)
    {
        // `ADD_FAILURE` records the failure without leaving the test, so the code under test goes
        // on with the returned error.
        ADD_FAILURE() << "the player writes: " << what;
        return std::make_error_code(std::errc::read_only_file_system);
    }

    std::unique_ptr<platform::FileSystem> native_ = platform::MakeNativeFileSystem();
};

const std::error_code kNoDevice = std::make_error_code(std::errc::no_such_device);

class PlayerTest : public ::testing::Test {
protected:
    // The recordings are written with a native file system of their own, since `files_` refuses
    // writes.
    void SetUp() override
    {
        auto native = platform::MakeNativeFileSystem();
        WriteAll(*native, memo_, SpeechRecording(4));
        WriteAll(*native, other_, SpeechRecording(0));
    }

    // Plays `frames` sample frames at the device, answering each block played
    // with a refill as the window does, and checking the queue stays short.
    void playFor(std::uint64_t frames)
    {
        // The loop stops early once nothing is queued or the output is paused, as at the end of
        // the recording or after a device failure.
        while (frames > 0 && output_.pending() > 0 && !output_.isPaused()) {
            const std::uint64_t step = std::min<std::uint64_t>(frames, 100);
            const std::uint64_t before = output_.played();
            output_.play(step);
            // Counts what was actually played, which can be less than `step` when the queue runs
            // dry.
            frames -= output_.played() - before;
            // After each step the player refills, as the window does when a block is done, and the
            // queue must stay within `Player::kQueuedBlocks`.
            player_.refill();
            EXPECT_LE(output_.pending(), Player::kQueuedBlocks);
        }
    }
    // `UINT64_MAX` plays until the loop's other conditions end it.
    void playToEnd() { playFor(UINT64_MAX); }

    // What was heard from `from` on.
    Samples heardSince(std::size_t from) const
    {
        return Samples(output_.heard.begin() + static_cast<std::ptrdiff_t>(from), output_.heard.end());
    }

    static Samples decodedFrom(std::size_t from, std::size_t count = SIZE_MAX)
    {
        const Samples decoded = DecodedSpeech(4);
        // `count` is capped at the length first so that `from + count` cannot overflow with the
        // default `SIZE_MAX`; the end is then clamped to the length.
        const std::size_t end = std::min(decoded.size(), from + std::min(count, decoded.size()));
        return Samples(decoded.begin() + static_cast<std::ptrdiff_t>(from),
                       decoded.begin() + static_cast<std::ptrdiff_t>(end));
    }

    TempFolder folder_;
    // Members are built in declaration order: `folder_` comes before the paths taken from it, and
    // the store, memory, output and counter come before `player_`, which is given them.
    const std::string memo_ = folder_.path("IC_A0001.QWF");
    const std::string other_ = folder_.path("IC_A0002.QWF");
    ReadOnlyFiles files_;
    RecordingAudioOutput output_;
    InMemoryPositionStore store_;
    PositionMemory memory_{store_};
    int wakes_ = 0;
    // The wake callback only counts; the test compares the count with the "queue" calls logged.
    Player player_{output_, memory_, [this] { ++wakes_; }};
};

TEST_F(PlayerTest, PlaysTheWholeRecordingAtOnceAtItsSpeed)
{
    const Samples decoded = DecodedSpeech(4);
    for (const std::size_t speed : {kNormalSpeed, std::size_t{4}}) {
        SCOPED_TRACE(kSpeeds[speed].name);
        output_.heard.clear();
        output_.calls.clear();
        wakes_ = 0;
        ASSERT_TRUE(player_.setSpeed(speed));
        ASSERT_TRUE(player_.open(files_, memo_));
        EXPECT_EQ(player_.state(), PlayerState::Playing);
        EXPECT_EQ(output_.calls.front(), "open 8000x1");
        // Opening starts playback at once and fills the queue up to `Player::kQueuedBlocks`.
        EXPECT_EQ(output_.pending(), Player::kQueuedBlocks);
        playToEnd();
        EXPECT_EQ(output_.heard, speed == kNormalSpeed ? decoded : ChangerOutput(decoded, 240, speed));
        EXPECT_EQ(wakes_,
                  std::ranges::count_if(output_.calls, [](const std::string& c) { return c.starts_with("queue"); }));
        EXPECT_EQ(player_.state(), PlayerState::Ended);
        // At the end the player leaves the output paused, which also stops `playFor`.
        EXPECT_TRUE(output_.isPaused());
        EXPECT_EQ(player_.position(), player_.length());
        EXPECT_FALSE(player_.problem());
        // Closing between speeds lets the next iteration open the file afresh.
        player_.close();
    }
}

TEST_F(PlayerTest, ResumingFromAPauseGoesBackByTheAutoRewind)
{
    for (const auto rewind : {2000ms, 500ms, 0ms}) {
        SCOPED_TRACE(rewind.count());
        player_.setAutoRewind(rewind);
        ASSERT_TRUE(player_.open(files_, memo_));
        playFor(24000);
        player_.pause();
        EXPECT_EQ(player_.position(), 24000u);
        output_.calls.clear();
        const std::size_t heard = output_.heard.size();

        player_.play();
        EXPECT_EQ(player_.state(), PlayerState::Playing);
        // Resuming with a rewind resets the output once, dropping queued blocks; with no rewind
        // nothing is reset.
        EXPECT_EQ(std::ranges::count(output_.calls, "reset"), rewind > 0ms ? 1 : 0);
        playFor(4000);
        // From the start of the frame the rewind falls in.
        const std::size_t from = (24000 - static_cast<std::size_t>(rewind.count()) * 8) / 240 * 240;
        EXPECT_EQ(heardSince(heard), decodedFrom(from, 4000));
    }
}

TEST_F(PlayerTest, SeeksAndStepsStayWithinTheRecording)
{
    ASSERT_TRUE(player_.open(files_, memo_));
    playFor(8000);
    // One second in, a 10 s step back stops at the start.
    player_.skip(-10s);
    EXPECT_EQ(player_.position(), 0u);

    player_.pause();
    // A seek while paused leaves the player paused; 16000 falls in the frame starting at 66 * 240
    // = 15840.
    player_.seek(16000);
    EXPECT_EQ(player_.state(), PlayerState::Paused);
    EXPECT_EQ(player_.position(), 15840u) << "the start of its frame";
    std::size_t heard = output_.heard.size();
    player_.play();
    playFor(2000);
    EXPECT_EQ(heardSince(heard), decodedFrom(15840, 2000)) << "no rewind after a seek";

    // A step past the end stops at the length and ends playback.
    player_.skip(100s);
    EXPECT_EQ(player_.position(), player_.length());
    EXPECT_EQ(player_.state(), PlayerState::Ended);

    player_.play();
    heard = output_.heard.size();
    playFor(1000);
    EXPECT_EQ(heardSince(heard), decodedFrom(0, 1000)) << "after the end it starts over";

    player_.stop();
    EXPECT_EQ(player_.state(), PlayerState::Paused);
    EXPECT_EQ(player_.position(), 0u);
    heard = output_.heard.size();
    player_.togglePlay();
    playFor(1000);
    EXPECT_EQ(heardSince(heard), decodedFrom(0, 1000));
}

TEST_F(PlayerTest, WithoutASoundDeviceTheControlsStayUsable)
{
    output_.failOpens(kNoDevice);
    // Opening succeeds without a device, but the player is left paused with the device error.
    ASSERT_TRUE(player_.open(files_, memo_));
    EXPECT_EQ(player_.state(), PlayerState::Paused);
    EXPECT_EQ(player_.deviceError(), kNoDevice);
    player_.seek(16000);
    EXPECT_EQ(player_.position(), 15840u);
    player_.play();
    // Each `play` asks for the device again and stays paused while it is still missing.
    EXPECT_EQ(std::ranges::count(output_.calls, "open 8000x1"), 2) << "asked again";
    EXPECT_EQ(player_.state(), PlayerState::Paused);

    // The device comes back, and goes away again in the middle.
    output_.failOpens({});
    player_.play();
    EXPECT_EQ(player_.state(), PlayerState::Playing);
    EXPECT_FALSE(player_.deviceError());
    playFor(2400);
    EXPECT_EQ(output_.heard, decodedFrom(15840, 2400));
    // A queue failure partway through pauses the player and closes the output; the position left
    // is where the device stopped.
    output_.failQueues(kNoDevice);
    playFor(2000);
    EXPECT_EQ(player_.state(), PlayerState::Paused);
    EXPECT_EQ(player_.deviceError(), kNoDevice);
    EXPECT_FALSE(output_.isOpen());
    const std::uint64_t left = player_.position();
    EXPECT_EQ(left, 15840u + output_.heard.size()) << "where the device stopped";

    output_.failQueues({});
    player_.play();
    const std::size_t heard = output_.heard.size();
    playFor(1000);
    // Playback goes on from the start of the frame holding the position left.
    EXPECT_EQ(heardSince(heard), decodedFrom(left / 240 * 240, 1000));
}

TEST_F(PlayerTest, RemembersWhereEachFileWasLeft)
{
    ASSERT_TRUE(player_.open(files_, memo_));
    EXPECT_FALSE(player_.rememberedPosition());
    playFor(16000);
    // Opening another file saves the first one's place: 16000 samples at 8000 Hz is 2000 ms.
    ASSERT_TRUE(player_.open(files_, other_));
    const std::uint64_t memoSize = SpeechRecording(4).size();
    EXPECT_EQ(memory_.recall(memo_, memoSize), 2000ms);

    // Opened again and left at once, it keeps its place.
    ASSERT_TRUE(player_.open(files_, memo_));
    EXPECT_EQ(player_.rememberedPosition(), 2000ms);
    EXPECT_EQ(player_.position(), 0u) << "offered, not taken";
    player_.close();
    EXPECT_EQ(memory_.recall(memo_, memoSize), 2000ms);

    // Played to the end, it is forgotten.
    ASSERT_TRUE(player_.open(files_, memo_));
    playToEnd();
    player_.close();
    // A file played to its end is no longer remembered, and `close` leaves the player empty.
    EXPECT_FALSE(memory_.recall(memo_, memoSize));
    EXPECT_EQ(player_.state(), PlayerState::Empty);
}

TEST_F(PlayerTest, TellsWhyAFileDoesNotPlayOrStopsEarly)
{
    EXPECT_FALSE(player_.open(files_, folder_.path("missing.qwf")));
    EXPECT_EQ(player_.state(), PlayerState::Empty);
    ASSERT_TRUE(player_.problem());
    EXPECT_EQ(player_.problem()->kind, ProblemKind::CannotOpen);
    // A file that cannot be opened never opens the device.
    EXPECT_TRUE(output_.calls.empty()) << "no device opened for it";

    const Bytes qwf = SpeechRecording(4);
    const std::string cut = folder_.path("cut.qwf");
    // The test takes the file as a 16-byte header and 90-byte frames, so 40 whole frames remain,
    // 9600 samples; the extra byte starts a frame that cannot be finished.
    WriteAll(*platform::MakeNativeFileSystem(), cut, Bytes(qwf.begin(), qwf.begin() + 16 + 40 * 90 + 1));
    ASSERT_TRUE(player_.open(files_, cut));
    EXPECT_FALSE(player_.problem());
    playFor(9000);
    // The problem is not reported while the audio before it is still playing; at 9000 samples
    // heard it is still absent.
    EXPECT_FALSE(player_.problem()) << "told when it is heard";
    playToEnd();
    EXPECT_EQ(player_.state(), PlayerState::Ended);
    EXPECT_EQ(output_.heard, decodedFrom(0, 9600));
    ASSERT_TRUE(player_.problem());
    // 9600 samples at 8000 Hz is 1.2 s, shown as 0:01.
    EXPECT_EQ(ProblemText(*player_.problem(), "cut.qwf"), "cut.qwf is cut short: it plays up to 0:01.");
}

} // namespace
} // namespace quillet::playback::testing

/*
 * Drives KindReader, which reads file kinds on its own thread and hands them over in batches. Each
 * Start returns a generation, and the notify callback carries that generation when a batch is
 * ready; the owner then fetches the batch with Take. Owner plays the receiving side and counts any
 * notice that comes while an earlier one is untaken. Gate holds the reading thread inside one
 * path, so a test can start anew or stop in the middle of a read.
 */
#include "convert/KindReader.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

#include "TestSupport.h"
#include "platform/testing/MemoryFileSystem.h"
#include "qwfc/header.h"

namespace quillet::convert {
namespace {

using namespace std::chrono_literals;
using namespace testing;

// The owner's side: notices arrive on the reader's thread and are taken on the test's, as the
// window takes them on the user-interface thread.
class Owner {
public:
    // The callback holds this, so the Owner must outlive the reader that calls it; each notice is
    // queued under the mutex and wakes NextNotice.
    KindReader::Notify Notice()
    {
        return [this](std::uint32_t generation) {
            std::lock_guard lock(mutex_);
            // No notice may come while an earlier one waits to be taken.
            if (pending_)
                ++noticesWhilePending_;
            pending_ = true;
            notices_.push_back(generation);
            changed_.notify_all();
        };
    }

    // The generation of the next notice; 0 when none came within the time.
    std::uint32_t NextNotice(std::chrono::milliseconds limit = 10s)
    {
        std::unique_lock lock(mutex_);
        // A timeout returns 0, so every generation the tests wait for must be nonzero, and Collect
        // reads 0 as a missing notice.
        if (!changed_.wait_for(lock, limit, [this] { return !notices_.empty(); }))
            return 0;
        const std::uint32_t generation = notices_.front();
        notices_.pop_front();
        return generation;
    }

    KindReader::Batch Take(KindReader& reader, std::uint32_t generation)
    {
        {
            std::lock_guard lock(mutex_);
            // pending_ is cleared before reader.Take because taking a batch may let the reader
            // send its next notice at once, and that notice must not count as one sent while
            // another was pending.
            pending_ = false;
        }
        return reader.Take(generation);
    }

    // Takes batch after batch as notices come until the last; the kinds by index.
    std::map<std::size_t, std::string> Collect(KindReader& reader, std::uint32_t generation, int& lastBatches)
    {
        std::map<std::size_t, std::string> kinds;
        lastBatches = 0;
        // Ends at the first batch marked last; a notice of another generation or an index seen
        // twice fails the test but the loop goes on.
        while (lastBatches == 0) {
            const std::uint32_t notice = NextNotice();
            if (notice == 0) {
                ADD_FAILURE() << "no notice of the last batch";
                break;
            }
            EXPECT_EQ(notice, generation);
            const KindReader::Batch batch = Take(reader, notice);
            for (const auto& kind : batch.kinds)
                EXPECT_TRUE(kinds.emplace(kind.index, kind.text).second) << "index " << kind.index << " twice";
            lastBatches += batch.last ? 1 : 0;
        }
        return kinds;
    }

    int NoticesWhilePending() const
    {
        std::lock_guard lock(mutex_);
        return noticesWhilePending_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::uint32_t> notices_;
    bool pending_ = false;
    int noticesWhilePending_ = 0;
};

std::vector<std::string> Paths(std::size_t count, const std::string& stem = "file")
{
    std::vector<std::string> paths;
    for (std::size_t index = 0; index < count; ++index)
        paths.push_back(stem + std::to_string(index));
    return paths;
}

std::string KindOf(const std::string& path) { return "kind of " + path; }

// A read that waits at one path until the test lets it go on, and then takes a millisecond a path:
// a stop soon after cannot be outrun.
class Gate {
public:
    explicit Gate(std::string at) : at_(std::move(at)) {}

    KindReader::ReadKind Read()
    {
        return [this](const std::string& path) {
            ++reads_;
            if (path == at_) {
                // The reading thread blocks here, inside the read of at_, until Open; reached_
                // tells the test the reader is held there.
                std::unique_lock lock(mutex_);
                reached_ = true;
                changed_.notify_all();
                changed_.wait(lock, [this] { return open_; });
            } else if (std::lock_guard lock(mutex_); open_) {
                // Before Open the other paths read at once; after it each costs at least 1ms, so
                // the roughly 997 paths after file2 would need about a second.
                std::this_thread::sleep_for(1ms);
            }
            return KindOf(path);
        };
    }
    bool WaitUntilReached()
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s, [this] { return reached_; });
    }
    void Open()
    {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    int Reads() const { return reads_; }

private:
    std::string at_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool reached_ = false;
    bool open_ = false;
    // Atomic because the reader's thread counts while the test calls Reads.
    std::atomic<int> reads_{0};
};

TEST(KindReader, EveryKindArrivesOnceInBatchesAndTheLastBatchSaysSo)
{
    struct Case {
        std::size_t paths;
        std::size_t batchSize;
        std::chrono::milliseconds batchTime;
    };
    // The cases cover no paths, which still must end in one last batch, a count of exactly one
    // batch, many batches of 3, and 0ms, where time rather than count may close batches; 1h keeps
    // time from closing any.
    for (const Case& c : {Case{0, 4, 1h}, Case{1, 4, 1h}, Case{4, 4, 1h}, Case{1000, 3, 1h}, Case{1000, 1000, 0ms}}) {
        Owner owner;
        KindReader reader(KindOf, owner.Notice(), c.batchSize, c.batchTime);
        const std::vector<std::string> paths = Paths(c.paths);
        const std::uint32_t generation = reader.Start(paths);
        int lastBatches = 0;
        const auto kinds = owner.Collect(reader, generation, lastBatches);
        EXPECT_EQ(lastBatches, 1) << c.paths << " paths";
        ASSERT_EQ(kinds.size(), c.paths);
        for (const auto& [index, text] : kinds)
            EXPECT_EQ(text, KindOf(paths.at(index)));
        // The reader waits for each Take before notifying again, and falls silent after the last
        // batch.
        EXPECT_EQ(owner.NoticesWhilePending(), 0) << c.paths << " paths";
        EXPECT_EQ(owner.NextNotice(50ms), 0u) << "a notice after the last batch";
    }
}

TEST(KindReader, ANewStartDropsWhatTheEarlierOneReadAndItsNotices)
{
    Gate gate("old1");
    Owner owner;
    // With a batch size of 1, old0 forms a batch of its own and is notified before the reader
    // blocks at old1.
    KindReader reader(gate.Read(), owner.Notice(), 1, 0ms);
    const std::uint32_t old = reader.Start(Paths(5, "old"));
    ASSERT_TRUE(gate.WaitUntilReached());
    // The kind of old0 waits to be taken and its notice is on its way.
    ASSERT_EQ(owner.NextNotice(), old);
    // Open runs on another thread because the reader is held inside old1's read and Start on this
    // thread may wait for that read to end.
    std::thread opener([&gate] { gate.Open(); });
    const std::vector<std::string> paths = Paths(3, "new");
    const std::uint32_t current = reader.Start(paths);
    opener.join();
    EXPECT_NE(current, old);
    // The untaken batch of old0 is gone once the newer generation starts.
    EXPECT_TRUE(owner.Take(reader, old).kinds.empty());

    int lastBatches = 0;
    const auto kinds = owner.Collect(reader, current, lastBatches);
    EXPECT_EQ(lastBatches, 1);
    ASSERT_EQ(kinds.size(), paths.size());
    for (const auto& [index, text] : kinds)
        EXPECT_EQ(text, KindOf(paths.at(index)));
}

TEST(KindReader, StoppingInTheMiddleOfAFileWaitsForItAndReportsNothingMore)
{
    for (const bool destroy : {false, true}) {
        Gate gate("file2");
        Owner owner;
        auto reader = std::make_unique<KindReader>(gate.Read(), owner.Notice(), 1, 0ms);
        const std::uint32_t generation = reader->Start(Paths(1000));
        ASSERT_TRUE(gate.WaitUntilReached());
        std::thread opener([&gate] { gate.Open(); });
        if (destroy)
            reader.reset();
        else
            reader->Stop();
        opener.join();
        const int reads = gate.Reads();
        // file2 is reached after 2 reads, and the rest cost 1ms each once open, so a stop that
        // waits for the current read ends far short of 1000.
        EXPECT_LT(reads, 1000);
        if (reader) {
            // Kinds read before the stop are not handed over after it.
            EXPECT_TRUE(owner.Take(*reader, generation).kinds.empty());
        }
        // An unchanged count shows the stop returned only after the reading thread was done.
        EXPECT_EQ(gate.Reads(), reads) << "read on after the stop";
    }
}

TEST(KindReader, ReadsTheKindsOfRealFiles)
{
    platform::testing::MemoryFileSystem files;
    std::array<std::uint8_t, qwfc::kLongHeaderBytes> header{};
    qwfc::WriteLongHeader(qwfc::MakeHeader(8000, 2).header, header.data());
    files.put("memo.qwf", platform::testing::ToBytes(header));
    files.put("talk.WAV", MonoWave(16000, TestSamples(100)));
    files.put("notes.txt", Bytes(20, std::byte{'x'}));
    Owner owner;
    // This constructor reads kinds from the given file system, giving the same texts GetKindText
    // gives for these contents in FileTextsTest.
    KindReader reader(files, owner.Notice());
    const std::vector<std::string> paths{"memo.qwf", "talk.WAV", "notes.txt", "missing.qwf"};
    int lastBatches = 0;
    const auto kinds = owner.Collect(reader, reader.Start(paths), lastBatches);
    // A missing file gets an empty kind like the text file, and the run still reports every index.
    const std::map<std::size_t, std::string> expected{{0, "LP"}, {1, "16KHz"}, {2, ""}, {3, ""}};
    EXPECT_EQ(kinds, expected);
}

} // namespace
} // namespace quillet::convert

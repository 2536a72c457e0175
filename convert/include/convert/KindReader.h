#pragma once
// Reads the kind texts of a folder's files on a thread of its own, so that a list shows its
// names at once and the kinds as they come. The kinds wait here in batches: the owner is told
// from the reader's thread when a batch is ready and takes it on its own thread. Every start
// has a generation; a new start or a stop drops whatever earlier ones read, and taking with a
// stale generation gives nothing.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/FileSystem.h"

namespace quillet::convert {

class KindReader {
public:
    using ReadKind = std::function<std::string(const std::string& path)>;
    // Called on the reader's thread with the generation whose kinds wait, once per batch: not
    // again until they were taken.
    using Notify = std::function<void(std::uint32_t generation)>;

    struct Kind {
        std::size_t index; // of the path in the started list
        std::string text;
    };
    struct Batch {
        std::vector<Kind> kinds;
        bool last = false; // every kind of the generation has now been taken
    };

    // Kinds as GetKindText reads them.
    KindReader(platform::FileSystem& files, Notify notify);
    // `batchSize` kinds make a batch; the kinds read when `batchTime` has passed since the last
    // notice make one too, and so does the last of a generation.
    KindReader(ReadKind read, Notify notify, std::size_t batchSize = 256,
               std::chrono::milliseconds batchTime = std::chrono::milliseconds(50));
    ~KindReader();
    KindReader(const KindReader&) = delete;
    KindReader& operator=(const KindReader&) = delete;

    // Stops the reading under way and starts on `paths`; returns the new generation.
    std::uint32_t Start(std::vector<std::string> paths);
    // Stops the reading under way (after the file being read) and drops its kinds.
    void Stop();
    // The kinds read for `generation` since the last take; nothing for any other generation.
    Batch Take(std::uint32_t generation);

private:
    void Read(std::vector<std::string> paths, std::uint32_t generation);
    // Under the lock: whether to tell the owner of the waiting kinds (a full batch, a batch's time
    // passed, or the end), unless it was told already.
    bool ShouldNotify(bool end);

    ReadKind read_;
    Notify notify_;
    std::size_t batchSize_;
    std::chrono::milliseconds batchTime_;

    std::mutex mutex_;
    std::uint32_t generation_ = 0;
    bool stopping_ = false;
    std::vector<Kind> waiting_;
    bool told_ = false;
    bool finished_ = false; // the reader of the generation has read its last path
    std::chrono::steady_clock::time_point lastNotice_;
    std::thread thread_;
};

} // namespace quillet::convert

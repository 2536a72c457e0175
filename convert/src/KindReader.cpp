/*
 * Reads the kind texts of a list of paths on a worker thread and hands them out in batches. Start
 * stops any earlier reading, takes a new generation and launches Read, which appends index and
 * text pairs under the mutex. Only one notice is sent until Take collects the results: when a
 * batch is full, when the batch time has passed, or at the end. Take gives results only for the
 * current generation, so a late notice of a stopped reading gets an empty batch.
 */
#include "convert/KindReader.h"

#include "convert/FileTexts.h"

#include <utility>

namespace quillet::convert {

// The file system is captured by reference and must outlive the reader.
KindReader::KindReader(platform::FileSystem& files, Notify notify)
    : KindReader([&files](const std::string& path) { return GetKindText(files, path); }, std::move(notify))
{}

KindReader::KindReader(ReadKind read, Notify notify, std::size_t batchSize, std::chrono::milliseconds batchTime)
    : read_(std::move(read)), notify_(std::move(notify)), batchSize_(batchSize), batchTime_(batchTime)
{}

KindReader::~KindReader() { Stop(); }

void KindReader::Stop()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // Joined outside the lock so that Read can take the lock and see stopping_.
    if (thread_.joinable())
        thread_.join();
    std::lock_guard lock(mutex_);
    stopping_ = false;
    // Results of the stopped reading are dropped.
    waiting_.clear();
    told_ = false;
    // Notices of the stopped reading still on their way find a generation of the past.
    ++generation_;
}

std::uint32_t KindReader::Start(std::vector<std::string> paths)
{
    Stop();
    std::uint32_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        generation = ++generation_;
        finished_ = false;
        // The batch time counts from the start of the reading.
        lastNotice_ = std::chrono::steady_clock::now();
    }
    thread_ = std::thread(&KindReader::Read, this, std::move(paths), generation);
    return generation;
}

// Called with the mutex held.
bool KindReader::ShouldNotify(bool end)
{
    if (told_)
        return false;
    const auto now = std::chrono::steady_clock::now();
    if (!end && waiting_.size() < batchSize_ && now - lastNotice_ < batchTime_)
        return false;
    told_ = true;
    lastNotice_ = now;
    return true;
}

void KindReader::Read(std::vector<std::string> paths, std::uint32_t generation)
{
    for (std::size_t index = 0; index < paths.size(); ++index) {
        // Read without the lock, so a slow file does not hold up Take.
        std::string text = read_(paths[index]);
        bool notify = false;
        {
            std::lock_guard lock(mutex_);
            // Checked after each read, so Stop waits for at most the current file.
            if (stopping_)
                return;
            waiting_.push_back({index, std::move(text)});
            notify = ShouldNotify(false);
        }
        // Notified outside the lock, so a notify that calls Take cannot deadlock.
        if (notify)
            notify_(generation);
    }
    bool notify = false;
    {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return;
        finished_ = true;
        // The end bypasses both thresholds but not a notice still pending; the Take it leads to
        // sees finished_ as well.
        notify = ShouldNotify(true);
    }
    if (notify)
        notify_(generation);
}

KindReader::Batch KindReader::Take(std::uint32_t generation)
{
    Batch batch;
    std::lock_guard lock(mutex_);
    if (generation != generation_)
        return batch;
    batch.kinds.swap(waiting_);
    // Taking the results allows the next notice; last is set once reading has finished.
    told_ = false;
    batch.last = finished_;
    return batch;
}

} // namespace quillet::convert

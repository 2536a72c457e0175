/*
 * Keeps the playing positions of at most kFiles recordings, most recently remembered first, and
 * saves the whole list to the store after each change.
 */
#include "playback/PositionMemory.h"

#include <algorithm>

namespace quillet::playback {

PositionMemory::PositionMemory(PositionStore& store) : store_(store), positions_(store.load())
{
    // A store holding more than the limit keeps only its first kFiles entries.
    if (positions_.size() > kFiles)
        positions_.resize(kFiles);
}

std::optional<std::chrono::milliseconds> PositionMemory::recall(const std::string& path, std::uint64_t fileSize) const
{
    const auto found = std::ranges::find(positions_, path, &RememberedPosition::path);
    // A file whose size has changed counts as a different recording.
    if (found == positions_.end() || found->fileSize != fileSize)
        return std::nullopt;
    return found->position;
}

void PositionMemory::erase(const std::string& path)
{
    std::erase_if(positions_, [&path](const RememberedPosition& p) { return p.path == path; });
}

void PositionMemory::remember(const std::string& path, std::uint64_t fileSize, std::chrono::milliseconds position)
{
    // Erasing the path first keeps one entry per path. The new entry goes to the front, and the
    // oldest falls off past kFiles.
    erase(path);
    positions_.insert(positions_.begin(), {path, fileSize, position});
    if (positions_.size() > kFiles)
        positions_.resize(kFiles);
    store_.save(positions_);
}

void PositionMemory::forget(const std::string& path)
{
    const std::size_t before = positions_.size();
    erase(path);
    // The store is saved only when an entry was removed.
    if (positions_.size() != before)
        store_.save(positions_);
}

} // namespace quillet::playback

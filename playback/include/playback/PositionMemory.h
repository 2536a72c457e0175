#pragma once
// Where the user stopped listening to each of the last files played, so that
// a file opened again can go on from there.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quillet::playback {

struct RememberedPosition {
    std::string path;
    // A recorder renumbers its files when one is deleted: a position is kept
    // for the file of that path and that size only.
    std::uint64_t fileSize = 0;
    std::chrono::milliseconds position{0};
    bool operator==(const RememberedPosition&) const = default;
};

// Where the positions are kept between runs (the program's registry key).
class PositionStore {
public:
    virtual ~PositionStore() = default;
    // Most recent first.
    virtual std::vector<RememberedPosition> load() = 0;
    virtual void save(std::span<const RememberedPosition> positions) = 0;
};

class PositionMemory {
public:
    static constexpr std::size_t kFiles = 20;

    explicit PositionMemory(PositionStore& store);

    std::optional<std::chrono::milliseconds> recall(const std::string& path, std::uint64_t fileSize) const;
    // Keeps the position as the most recent, forgetting the oldest beyond kFiles.
    void remember(const std::string& path, std::uint64_t fileSize, std::chrono::milliseconds position);
    void forget(const std::string& path);

    // Most recent first.
    const std::vector<RememberedPosition>& positions() const { return positions_; }

private:
    void erase(const std::string& path);

    PositionStore& store_;
    std::vector<RememberedPosition> positions_;
};

} // namespace quillet::playback

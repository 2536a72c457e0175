#pragma once
// Gathers the small pieces a coder produces (one frame at a time) into blocks
// of 64 KiB, so the file sees one write per block instead of one per frame.

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

namespace quillet::convert {

class BlockWriter {
public:
    static constexpr std::size_t kBlockBytes = 64 * 1024;
    // Writes one block; false when the write failed.
    using WriteBlock = std::function<bool(std::span<const std::byte>)>;

    explicit BlockWriter(WriteBlock write) : write_(std::move(write)) { block_.reserve(kBlockBytes); }

    // False when a block had to be written and that failed.
    bool add(std::span<const std::byte> bytes)
    {
        if (block_.size() + bytes.size() > kBlockBytes && !flush())
            return false;
        block_.insert(block_.end(), bytes.begin(), bytes.end());
        return true;
    }

    // Writes what is gathered; false when that failed.
    bool flush()
    {
        const bool written = block_.empty() || write_(block_);
        block_.clear();
        return written;
    }

private:
    WriteBlock write_;
    std::vector<std::byte> block_;
};

} // namespace quillet::convert

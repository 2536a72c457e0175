#pragma once
// Reading of an input file with whole-buffer reads, skips and seeks, keeping
// count of the position. The file is read in blocks of 64 KiB, so callers that
// take a frame at a time cost one system call per block.

#include <cstddef>
#include <cstdint>
#include <span>
#include <system_error>
#include <vector>

#include "platform/FileSystem.h"

namespace quillet::convert {

class ByteReader {
public:
    static constexpr std::size_t kBlockBytes = 64 * 1024;

    explicit ByteReader(platform::InputFile& file) : file_(file), block_(kBlockBytes) {}

    // Fills `buffer` unless the file ends first; the count read. A read error
    // sets `error` and stops.
    std::size_t readFull(std::span<std::byte> buffer, std::error_code& error);

    // Skips `count` bytes; false when the file ends first or a read fails.
    bool skip(std::uint64_t count, std::error_code& error);

    // Goes on reading at `position` bytes from the start of the file; false
    // when the file cannot seek there.
    bool seek(std::uint64_t position, std::error_code& error);

    std::uint64_t position() const { return position_; }

private:
    // Takes up to `count` bytes out of the block, refilling it when empty;
    // copies them to `out` unless it is null. 0 at the end or on an error.
    std::size_t take(std::byte* out, std::size_t count, std::error_code& error);

    platform::InputFile& file_;
    std::vector<std::byte> block_;
    std::size_t blockStart_ = 0; // first byte of the block not yet handed out
    std::size_t blockEnd_ = 0;
    std::uint64_t position_ = 0;
};

} // namespace quillet::convert

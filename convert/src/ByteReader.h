#pragma once
// Front-to-back reading of an input file with whole-buffer reads and skips,
// keeping count of the position.

#include <cstddef>
#include <cstdint>
#include <span>
#include <system_error>

#include "platform/FileSystem.h"

namespace quillet::convert {

class ByteReader {
public:
    explicit ByteReader(platform::InputFile& file) : file_(file) {}

    // Fills `buffer` unless the file ends first; the count read. A read error
    // sets `error` and stops.
    std::size_t readFull(std::span<std::byte> buffer, std::error_code& error);

    // Skips `count` bytes; false when the file ends first or a read fails.
    bool skip(std::uint64_t count, std::error_code& error);

    std::uint64_t position() const { return position_; }

private:
    platform::InputFile& file_;
    std::uint64_t position_ = 0;
};

} // namespace quillet::convert

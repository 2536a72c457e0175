#include "ByteReader.h"

#include <algorithm>
#include <array>

namespace quillet::convert {

std::size_t ByteReader::readFull(std::span<std::byte> buffer, std::error_code& error)
{
    error.clear();
    std::size_t done = 0;
    while (done < buffer.size()) {
        const std::size_t got = file_.read(buffer.subspan(done), error);
        if (error || got == 0)
            break;
        done += got;
    }
    position_ += done;
    return done;
}

bool ByteReader::skip(std::uint64_t count, std::error_code& error)
{
    std::array<std::byte, 64 * 1024> scratch;
    while (count > 0) {
        const auto chunk = static_cast<std::size_t>(std::min<std::uint64_t>(count, scratch.size()));
        const std::size_t got = readFull(std::span(scratch).first(chunk), error);
        if (got != chunk)
            return false;
        count -= got;
    }
    return true;
}

} // namespace quillet::convert

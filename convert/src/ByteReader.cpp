/*
 * Serves reads and skips from one buffered block of the input file at a time, refilling it only
 * when it is used up. position_ counts the bytes handed out or skipped. take is the only code that
 * touches the block: readFull and skip loop over it, and seek drops the block so the next take
 * reads from the new place.
 */
#include "convert/ByteReader.h"

#include <algorithm>
#include <cstring>

namespace quillet::convert {

std::size_t ByteReader::take(std::byte* out, std::size_t count, std::error_code& error)
{
    // Refills only once the block is used up; a failed read leaves an empty block, so take returns
    // 0.
    if (blockStart_ == blockEnd_) {
        blockStart_ = 0;
        blockEnd_ = file_.read(block_, error);
        if (error)
            blockEnd_ = 0;
    }
    // With 10 bytes in the block, 4 already taken and count 20, this takes 6. A null `out` only
    // advances, which is how skip works.
    const std::size_t taken = std::min(count, blockEnd_ - blockStart_);
    if (out != nullptr && taken > 0)
        std::memcpy(out, block_.data() + blockStart_, taken);
    blockStart_ += taken;
    position_ += taken;
    return taken;
}

std::size_t ByteReader::readFull(std::span<std::byte> buffer, std::error_code& error)
{
    // Cleared first so that an error left over from the caller cannot end the loop; a short count
    // without an error means the file ended.
    error.clear();
    std::size_t done = 0;
    while (done < buffer.size()) {
        const std::size_t got = take(buffer.data() + done, buffer.size() - done, error);
        if (error || got == 0)
            break;
        done += got;
    }
    return done;
}

bool ByteReader::skip(std::uint64_t count, std::error_code& error)
{
    error.clear();
    while (count > 0) {
        // Capping at the block size keeps the narrowing to size_t from cutting a 64-bit count.
        const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(count, kBlockBytes));
        const std::size_t got = take(nullptr, wanted, error);
        if (error || got == 0)
            return false;
        count -= got;
    }
    return true;
}

bool ByteReader::seek(std::uint64_t position, std::error_code& error)
{
    error = file_.seek(position);
    if (error)
        return false;
    // The block is dropped only after a successful seek; a failed one leaves the block and the
    // position as they were.
    blockStart_ = blockEnd_ = 0;
    position_ = position;
    return true;
}

} // namespace quillet::convert

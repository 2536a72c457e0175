/*
 * Converts between Windows FILETIME and FileTime, moving the 100 ns tick count to a 1970 origin
 * and rescaling it to FileTime's duration.
 */
#include "platform/Win32FileTime.h"

#include <cstdint>

namespace quillet::platform {
namespace {

// FILETIME counts 100 ns ticks from 1601-01-01.
using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;
constexpr std::int64_t kTicksTo1970 = 116444736000000000LL;

} // namespace

FileTime ToFileTime(const FILETIME& time)
{
    const std::int64_t ticks = (static_cast<std::int64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return FileTime(std::chrono::duration_cast<FileTime::duration>(Ticks(ticks - kTicksTo1970)));
}

FILETIME ToSystemFileTime(FileTime time)
{
    // floor rounds toward the earlier tick even for times before 1970, where a plain cast would
    // round toward zero.
    const auto ticks =
        static_cast<std::uint64_t>(std::chrono::floor<Ticks>(time.time_since_epoch()).count() + kTicksTo1970);
    return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

} // namespace quillet::platform

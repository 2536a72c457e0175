#include "services/FolderSearch.h"

#include "fw/Handle.h"
#include "fw/Unicode.h"
#include "platform/Win32FileTime.h"

#include <string_view>

namespace quillet {
namespace {

struct FindHandleTraits {
    static HANDLE invalid() { return INVALID_HANDLE_VALUE; }
    static bool valid(HANDLE h) { return h != INVALID_HANDLE_VALUE; }
    static void close(HANDLE h) { ::FindClose(h); }
};
using UniqueFind = fw::UniqueHandle<HANDLE, FindHandleTraits>;

// The form of a path that the file calls take at any length: "\\?\" lifts the MAX_PATH limit
// of an absolute path (the window's paths are absolute, with backslashes only).
std::wstring SystemPath(const std::string& path)
{
    // Room for the "\*.*" of a search and the 8.3 names the system may add.
    constexpr size_t kShortLimit = MAX_PATH - 12;
    std::wstring wide = fw::Utf16(path);
    if (wide.size() < kShortLimit || wide.starts_with(LR"(\\?\)"))
        return wide;
    if (wide.starts_with(LR"(\\)"))
        return LR"(\\?\UNC\)" + wide.substr(2);
    return LR"(\\?\)" + wide;
}

} // namespace

std::vector<FoundEntry> FindEntries(const std::string& pattern)
{
    std::vector<FoundEntry> entries;
    WIN32_FIND_DATAW found{};
    const UniqueFind search(::FindFirstFileW(SystemPath(pattern).c_str(), &found));
    if (!search)
        return entries;
    do {
        const std::wstring_view name = found.cFileName;
        if (name != L"." && name != L"..")
            entries.push_back({fw::Utf8(name), found.dwFileAttributes,
                               (std::uint64_t{found.nFileSizeHigh} << 32) | found.nFileSizeLow,
                               platform::ToFileTime(found.ftLastWriteTime)});
    } while (::FindNextFileW(search.get(), &found));
    return entries;
}

DWORD FileAttributes(const std::string& path) { return ::GetFileAttributesW(SystemPath(path).c_str()); }

} // namespace quillet

#include "ShellInfo.h"

#include "fw/Unicode.h"
#include "jobs/FileNames.h"

#include <cctype>
#include <string_view>
#include <utility>

namespace quillet {
namespace {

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

ShellItemInfo Describe(LPCWSTR pathOrIdList, DWORD fileAttributes, UINT flags)
{
    SHFILEINFOW info{};
    ShellItemInfo result;
    result.found = ::SHGetFileInfoW(pathOrIdList, fileAttributes, &info, sizeof info, flags) != 0;
    if (!result.found)
        return result;
    result.iconIndex = info.iIcon;
    result.attributes = info.dwAttributes;
    result.displayName = fw::Utf8(info.szDisplayName);
    result.typeName = fw::Utf8(info.szTypeName);
    result.icon.reset(info.hIcon);
    return result;
}

// The shell's attribute word of an entry it cannot look at: only the marks that decide what is shown.
DWORD ShellAttributesOf(const FoundEntry& entry)
{
    DWORD attributes = SFGAO_FILESYSTEM;
    if (entry.IsFolder())
        attributes |= SFGAO_FOLDER;
    if (entry.attributes & FILE_ATTRIBUTE_HIDDEN)
        attributes |= SFGAO_HIDDEN;
    if (!entry.IsFolder() && jobs::ToUpper(jobs::ExtensionOf(entry.name)) == ".LNK")
        attributes |= SFGAO_LINK;
    return attributes;
}

} // namespace

ShellItemInfo ShellInfo(const std::string& path, UINT flags) { return Describe(fw::Utf16(path).c_str(), 0, flags); }

ShellItemInfo ShellInfo(LPCITEMIDLIST idList, UINT flags)
{
    return Describe(reinterpret_cast<LPCWSTR>(idList), 0, flags | SHGFI_PIDL);
}

ShellItemInfo EntryInfo(const std::string& folder, const FoundEntry& entry, UINT flags)
{
    const std::string path = folder + entry.name;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (ShellItemInfo info = ShellInfo(path, flags); info.found)
            return info;
    }
    // Nothing to stand in for a short path that the shell did not find.
    if (fw::Utf16(path).size() < MAX_PATH)
        return {};
    ShellItemInfo info = Describe(fw::Utf16(entry.name).c_str(), entry.attributes,
                                  (flags & ~SHGFI_ATTRIBUTES) | SHGFI_USEFILEATTRIBUTES);
    if (flags & SHGFI_ATTRIBUTES)
        info.attributes = ShellAttributesOf(entry);
    return info;
}

std::vector<FoundEntry> FindEntries(const std::string& pattern)
{
    std::vector<FoundEntry> entries;
    WIN32_FIND_DATAW found{};
    HANDLE search = ::FindFirstFileW(SystemPath(pattern).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return entries;
    do {
        const std::wstring_view name = found.cFileName;
        if (name != L"." && name != L"..")
            entries.push_back({fw::Utf8(name), found.dwFileAttributes,
                               (std::uint64_t{found.nFileSizeHigh} << 32) | found.nFileSizeLow});
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return entries;
}

DWORD FileAttributes(const std::string& path) { return ::GetFileAttributesW(SystemPath(path).c_str()); }

bool IsRecorderDrive(char letter, signed char recorder)
{
    return recorder >= 'B' && std::toupper(static_cast<unsigned char>(letter)) == std::toupper(recorder);
}

std::vector<std::string> LogicalDriveRoots()
{
    std::vector<std::string> roots;
    const DWORD length = ::GetLogicalDriveStringsW(0, nullptr);
    std::wstring buffer(length + 1, L'\0');
    const DWORD written = ::GetLogicalDriveStringsW(static_cast<DWORD>(buffer.size()), buffer.data());
    for (size_t at = 0; at < written && buffer[at] != L'\0';) {
        const std::wstring_view root(buffer.c_str() + at);
        at += root.size() + 1;
        roots.push_back(fw::Utf8(root));
    }
    return roots;
}

} // namespace quillet

/*
 * Wraps SHGetFileInfoW, converting its names to UTF-8 and taking ownership of the returned icon.
 * For long paths the shell cannot look at, EntryInfo describes an entry by its name and file
 * attributes alone.
 */
#include "services/ShellInfo.h"

#include "fw/Unicode.h"
#include "jobs/FileNames.h"

namespace quillet {
namespace {

ShellItemInfo Describe(LPCWSTR pathOrIdList, DWORD fileAttributes, UINT flags)
{
    SHFILEINFOW info{};
    ShellItemInfo result;
    // A zero return means not found, and every other field keeps its default.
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
    // The filesystem mark is always set, since entries come from a folder search.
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
    // The id list travels through the same pointer parameter; SHGFI_PIDL makes the shell read it
    // as an id list.
    return Describe(reinterpret_cast<LPCWSTR>(idList), 0, flags | SHGFI_PIDL);
}

ShellItemInfo EntryInfo(const std::string& folder, const FoundEntry& entry, UINT flags)
{
    // The name is appended as given, so `folder` must end with a backslash.
    const std::string path = folder + entry.name;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (ShellItemInfo info = ShellInfo(path, flags); info.found)
            return info;
    }
    // Nothing to stand in for a short path that the shell did not find.
    if (fw::Utf16(path).size() < MAX_PATH)
        return {};
    // With SHGFI_USEFILEATTRIBUTES the shell describes the name by its extension and the given
    // attributes without touching the file. SHGFI_ATTRIBUTES is dropped, and the attribute word is
    // then built from the entry.
    ShellItemInfo info = Describe(fw::Utf16(entry.name).c_str(), entry.attributes,
                                  (flags & ~SHGFI_ATTRIBUTES) | SHGFI_USEFILEATTRIBUTES);
    if (flags & SHGFI_ATTRIBUTES)
        info.attributes = ShellAttributesOf(entry);
    return info;
}

} // namespace quillet

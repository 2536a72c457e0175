#pragma once
// What the shell tells about a file, folder or drive: icons, names and attributes, in UTF-8.
#include "fw/Handle.h"
#include "services/FolderSearch.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <string>

namespace quillet {

struct ShellItemInfo {
    bool found = false;
    int iconIndex = 0;
    DWORD attributes = 0;
    std::string displayName;
    std::string typeName;
    fw::UniqueIcon icon; // only when SHGFI_ICON was asked for
};

// SHGetFileInfo on a path, or on an item id list.
ShellItemInfo ShellInfo(const std::string& path, UINT flags);
ShellItemInfo ShellInfo(LPCITEMIDLIST idList, UINT flags);

// What the shell tells about a found entry of `folder` (asked twice before giving up). The shell
// describes no path longer than MAX_PATH: such an entry is described as the shell describes any
// entry of its name and attributes, and is hidden or a shortcut by its attributes and extension.
ShellItemInfo EntryInfo(const std::string& folder, const FoundEntry& entry, UINT flags);

} // namespace quillet

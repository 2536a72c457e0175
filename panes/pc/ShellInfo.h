#pragma once
// What the shell and the file system tell about a file, folder or drive: icons, names and
// attributes, in UTF-8.
#include "fw/Handle.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdint>
#include <string>
#include <vector>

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

// A folder's entry as a search finds it.
struct FoundEntry {
    std::string name;
    DWORD attributes = 0;
    std::uint64_t size = 0;
    bool IsFolder() const { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
};

// The entries a search pattern ("C:\\dir\\*.*") finds, without "." and "..".
std::vector<FoundEntry> FindEntries(const std::string& pattern);

// What the shell tells about a found entry of `folder` (asked twice before giving up). The shell
// describes no path longer than MAX_PATH: such an entry is described as the shell describes any
// entry of its name and attributes, and is hidden or a shortcut by its attributes and extension.
ShellItemInfo EntryInfo(const std::string& folder, const FoundEntry& entry, UINT flags);

// The file attributes of a path of any length; INVALID_FILE_ATTRIBUTES when it cannot be read.
DWORD FileAttributes(const std::string& path);

// The roots of the PC's drives ("C:\\"), as the system lists them.
std::vector<std::string> LogicalDriveRoots();

// True when `letter` is the recorder's drive; `recorder` is the document's drive letter.
bool IsRecorderDrive(char letter, signed char recorder);

} // namespace quillet

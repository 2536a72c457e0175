#pragma once
// What the shell tells about a file, folder or drive: icons, names and attributes.
#include "fw/Handle.h"

#include <windows.h>
#include <shellapi.h>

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

// SHGetFileInfo on a path (or, with SHGFI_PIDL, on an item id list passed as the path's address).
ShellItemInfo ShellInfo(const char* pathOrIdList, UINT flags);
inline ShellItemInfo ShellInfo(const std::string& path, UINT flags) { return ShellInfo(path.c_str(), flags); }

// The entries a search pattern ("C:\\dir\\*.*") finds, without "." and "..".
std::vector<WIN32_FIND_DATAA> FindEntries(const std::string& pattern);

// The roots of the PC's drives ("C:\\"), as the system lists them.
std::vector<std::string> LogicalDriveRoots();

// True when `letter` is the recorder's drive; `recorder` is the document's drive letter.
bool IsRecorderDrive(char letter, signed char recorder);

// The running program's folder, with a trailing backslash.
std::string ProgramFolder();

} // namespace quillet

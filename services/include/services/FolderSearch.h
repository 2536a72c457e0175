#pragma once
// The window's one search of a folder's entries, and the attributes of a path, at any path length.
#include "platform/FileSystem.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quillet {

// A folder's entry as a search finds it.
struct FoundEntry {
    std::string name;
    DWORD attributes = 0;
    std::uint64_t size = 0;
    platform::FileTime lastWrite{};
    bool IsFolder() const { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
};

// The entries a search pattern ("C:\\dir\\*.*") finds, without "." and "..".
std::vector<FoundEntry> FindEntries(const std::string& pattern);

// The file attributes of a path of any length; INVALID_FILE_ATTRIBUTES when it cannot be read.
DWORD FileAttributes(const std::string& path);

} // namespace quillet

#pragma once
// What a list's Properties tells of a file: the information texts the lists show, together.
#include "platform/FileSystem.h"

#include <windows.h>

#include <string>

namespace quillet {

struct ShownFile {
    std::string folder; // with or without its trailing backslash
    std::string name;
    std::string type; // as the list's Type column shows it
    std::string kind; // as its Kind column shows it
};

// Empty when the file's status cannot be read (it has gone).
std::string FilePropertiesText(platform::FileSystem& files, const ShownFile& file);

// Shows the file's properties in a box owned by `owner`; false when there was nothing to show.
bool ShowFileProperties(HWND owner, platform::FileSystem& files, const ShownFile& file);

} // namespace quillet

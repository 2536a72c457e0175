/*
 * Joins a folder and a name, adding a native separator only when the folder lacks a trailing
 * slash.
 */
#include "platform/FileSystem.h"

namespace quillet::platform {

std::string joinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    const char last = folder.back();
    if (last == kPathSeparator || last == '/')
        return folder + name;
    return folder + kPathSeparator + name;
}

} // namespace quillet::platform

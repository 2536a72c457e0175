/*
 * Path helpers shared by both file systems. Joining adds a native separator only where the folder
 * lacks one. Splitting cuts after the last slash of either kind. The same-file check compares the
 * identities the file system reports.
 */
#include "platform/FileSystem.h"

namespace quillet::platform {

std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    const char last = folder.back();
    if (last == kPathSeparator || last == '/')
        return folder + name;
    return folder + kPathSeparator + name;
}

PathParts SplitPath(const std::string& path)
{
    const auto cut = path.find_last_of("/\\");
    if (cut == std::string::npos)
        return {"", path};
    return {path.substr(0, cut + 1), path.substr(cut + 1)};
}

bool IsSameFile(FileSystem& fs, const std::string& first, const std::string& second)
{
    const auto a = fs.identity(first);
    const auto b = fs.identity(second);
    return a && b && a.value == b.value;
}

} // namespace quillet::platform

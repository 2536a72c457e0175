#include "ShellInfo.h"

#include <cctype>
#include <string_view>
#include <utility>

namespace quillet {

ShellItemInfo ShellInfo(const char* pathOrIdList, UINT flags)
{
    SHFILEINFOA info{};
    ShellItemInfo result;
    result.found = ::SHGetFileInfoA(pathOrIdList, 0, &info, sizeof info, flags) != 0;
    if (!result.found)
        return result;
    result.iconIndex = info.iIcon;
    result.attributes = info.dwAttributes;
    result.displayName = info.szDisplayName;
    result.typeName = info.szTypeName;
    result.icon.reset(info.hIcon);
    return result;
}

std::vector<WIN32_FIND_DATAA> FindEntries(const std::string& pattern)
{
    std::vector<WIN32_FIND_DATAA> entries;
    WIN32_FIND_DATAA found{};
    HANDLE search = ::FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return entries;
    do {
        const std::string_view name = found.cFileName;
        if (name != "." && name != "..")
            entries.push_back(found);
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
    return entries;
}

bool IsRecorderDrive(char letter, signed char recorder)
{
    return recorder >= 'B' && std::toupper(static_cast<unsigned char>(letter)) == std::toupper(recorder);
}

std::vector<std::string> LogicalDriveRoots()
{
    std::vector<std::string> roots;
    const DWORD length = ::GetLogicalDriveStringsA(0, nullptr);
    std::string buffer(length + 1, '\0');
    const DWORD written = ::GetLogicalDriveStringsA(static_cast<DWORD>(buffer.size()), buffer.data());
    for (size_t at = 0; at < written && buffer[at] != '\0';) {
        std::string root(buffer.c_str() + at);
        at += root.size() + 1;
        roots.push_back(std::move(root));
    }
    return roots;
}

std::string ProgramFolder()
{
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    path.resize(path.rfind('\\') + 1);
    return path;
}

} // namespace quillet

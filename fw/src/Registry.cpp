#include "fw/Registry.h"

#include <vector>

namespace fw {

UniqueKey OpenRegistryKey(HKEY root, const std::string& path, REGSAM access)
{
    HKEY key = nullptr;
    if (::RegOpenKeyExA(root, path.c_str(), 0, access, &key) != ERROR_SUCCESS)
        return {};
    return UniqueKey(key);
}

std::optional<std::string> ReadRegistryString(HKEY key, const char* value)
{
    DWORD type = 0;
    DWORD size = 0;
    if (::RegQueryValueExA(key, value, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return std::nullopt;
    std::vector<char> buffer(size + 1, '\0');
    if (::RegQueryValueExA(key, value, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()), &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    return std::string(buffer.data());
}

std::optional<DWORD> ReadRegistryDword(HKEY key, const char* value)
{
    DWORD type = 0;
    DWORD data = 0;
    DWORD size = sizeof data;
    if (::RegQueryValueExA(key, value, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) != ERROR_SUCCESS ||
        type != REG_DWORD)
        return std::nullopt;
    return data;
}

} // namespace fw

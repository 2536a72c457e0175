#include "fw/Profile.h"

#include "fw/Handle.h"

#include <vector>

namespace fw {
namespace {

UniqueKey OpenSection(const std::string& path, REGSAM access, bool create)
{
    HKEY key = nullptr;
    LSTATUS status =
        create ? ::RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, access, nullptr, &key, nullptr)
               : ::RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, access, &key);
    return UniqueKey(status == ERROR_SUCCESS ? key : nullptr);
}

} // namespace

int Profile::GetInt(const char* section, const char* entry, int defaultValue) const
{
    UniqueKey key = OpenSection(SectionPath(section), KEY_READ, false);
    if (!key)
        return defaultValue;
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof value;
    if (::RegQueryValueExA(key.get(), entry, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD)
        return defaultValue;
    return static_cast<int>(value);
}

std::string Profile::GetString(const char* section, const char* entry, const std::string& defaultValue) const
{
    UniqueKey key = OpenSection(SectionPath(section), KEY_READ, false);
    if (!key)
        return defaultValue;
    DWORD type = 0;
    DWORD size = 0;
    if (::RegQueryValueExA(key.get(), entry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return defaultValue;
    std::vector<char> buffer(size + 1, '\0');
    if (::RegQueryValueExA(key.get(), entry, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()), &size) !=
        ERROR_SUCCESS)
        return defaultValue;
    return std::string(buffer.data());
}

bool Profile::WriteInt(const char* section, const char* entry, int value) const
{
    UniqueKey key = OpenSection(SectionPath(section), KEY_WRITE, true);
    DWORD data = static_cast<DWORD>(value);
    return key && ::RegSetValueExA(key.get(), entry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data) ==
                      ERROR_SUCCESS;
}

bool Profile::WriteString(const char* section, const char* entry, const std::string& value) const
{
    UniqueKey key = OpenSection(SectionPath(section), KEY_WRITE, true);
    return key && ::RegSetValueExA(key.get(), entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                   static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
}

} // namespace fw

/*
 * Opens registry keys and reads single string or DWORD values, converting names from UTF-8 and
 * results back to it. Every failure, a value of the wrong type included, comes back as an empty
 * key or nullopt.
 */
#include "fw/Registry.h"

#include "fw/Unicode.h"

namespace fw {

UniqueKey OpenRegistryKey(HKEY root, const std::string& path, REGSAM access)
{
    HKEY key = nullptr;
    if (::RegOpenKeyExW(root, Utf16(path).c_str(), 0, access, &key) != ERROR_SUCCESS)
        return {};
    return UniqueKey(key);
}

std::optional<std::string> ReadRegistryString(HKEY key, const char* value)
{
    // Values written through the ANSI calls are kept in UTF-16 as well: they read back the same.
    const std::wstring name = Utf16(value);
    DWORD type = 0;
    DWORD size = 0;
    if (::RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return std::nullopt;
    // size is in bytes. One extra character guarantees a null at the end even if the value was
    // stored without one, so 10 bytes give 6 characters.
    std::wstring buffer(size / sizeof(wchar_t) + 1, L'\0');
    if (::RegQueryValueExW(key, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()), &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    // c_str stops at the first null, which drops the stored terminator and any padding after it.
    return Utf8(buffer.c_str());
}

std::optional<DWORD> ReadRegistryDword(HKEY key, const char* value)
{
    DWORD type = 0;
    DWORD data = 0;
    // A value larger than four bytes makes the query fail rather than be cut.
    DWORD size = sizeof data;
    if (::RegQueryValueExW(key, Utf16(value).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD)
        return std::nullopt;
    return data;
}

} // namespace fw

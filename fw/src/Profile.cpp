/*
 * Stores settings as values under HKEY_CURRENT_USER, one key per section, with the key path built
 * by SectionPath. A read opens the key and returns the caller's default when the key, or a value
 * of the right type, is missing. A write first creates the key with write access. Each call opens
 * and closes its own key through UniqueKey.
 */
#include "fw/Profile.h"

#include "fw/Registry.h"
#include "fw/Unicode.h"

namespace fw {
namespace {

UniqueKey CreateSection(const std::string& path)
{
    HKEY key = nullptr;
    const LSTATUS status =
        ::RegCreateKeyExW(HKEY_CURRENT_USER, Utf16(path).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
    // A failed create yields an empty UniqueKey, which both writers test before writing.
    return UniqueKey(status == ERROR_SUCCESS ? key : nullptr);
}

} // namespace

int Profile::GetInt(const char* section, const char* entry, int defaultValue) const
{
    const UniqueKey key = OpenRegistryKey(HKEY_CURRENT_USER, SectionPath(section));
    const auto value = key ? ReadRegistryDword(key.get(), entry) : std::nullopt;
    return value ? static_cast<int>(*value) : defaultValue;
}

std::string Profile::GetString(const char* section, const char* entry, const std::string& defaultValue) const
{
    const UniqueKey key = OpenRegistryKey(HKEY_CURRENT_USER, SectionPath(section));
    auto value = key ? ReadRegistryString(key.get(), entry) : std::nullopt;
    return value ? std::move(*value) : defaultValue;
}

bool Profile::WriteInt(const char* section, const char* entry, int value) const
{
    UniqueKey key = CreateSection(SectionPath(section));
    // Negative ints are stored as their two's-complement DWORD: -1 becomes 0xFFFFFFFF, and the
    // cast in GetInt turns it back into -1.
    DWORD data = static_cast<DWORD>(value);
    return key && ::RegSetValueExW(key.get(), Utf16(entry).c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data),
                                   sizeof data) == ERROR_SUCCESS;
}

bool Profile::WriteString(const char* section, const char* entry, const std::string& value) const
{
    UniqueKey key = CreateSection(SectionPath(section));
    const std::wstring text = Utf16(value);
    return key &&
           ::RegSetValueExW(key.get(), Utf16(entry).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                            static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

} // namespace fw

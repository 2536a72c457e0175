#pragma once
// Reading registry values: one open key, one value, the two-call read that sizes a string.
#include "fw/Handle.h"

#include <optional>
#include <string>

namespace fw {

// The key below `root`; empty when it cannot be opened with `access`.
UniqueKey OpenRegistryKey(HKEY root, const std::string& path, REGSAM access = KEY_READ);

// A REG_SZ or REG_EXPAND_SZ value (not expanded), up to its first zero; nothing when the value
// is missing or of another type.
std::optional<std::string> ReadRegistryString(HKEY key, const char* value);

// A REG_DWORD value; nothing when it is missing or of another type.
std::optional<DWORD> ReadRegistryDword(HKEY key, const char* value);

} // namespace fw

#pragma once
// The file services' times as Windows keeps them (100 ns ticks from 1601), for the window's own
// calls that meet them. Windows only.
#include "platform/FileSystem.h"

#include <windows.h>

namespace quillet::platform {

FileTime ToFileTime(const FILETIME& time);
FILETIME ToSystemFileTime(FileTime time);

} // namespace quillet::platform

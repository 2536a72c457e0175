/*
 * Returns the folder of the running executable, ending in a backslash. While the path fills the
 * whole buffer, it calls GetModuleFileNameW again with a doubled buffer.
 */
#include "fw/ProgramFolder.h"

#include <windows.h>

#include "fw/Unicode.h"

namespace fw {

std::string ProgramFolder()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A length equal to the buffer size means the path was cut short.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    path.resize(path.rfind(L'\\') + 1);
    return Utf8(path);
}

} // namespace fw

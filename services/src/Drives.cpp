/*
 * Lists the drive roots and the system drive's root through the wide Win32 calls, in UTF-8, and
 * matches drive letters against the recorder's.
 */
#include "services/Drives.h"

#include "fw/Unicode.h"

#include <windows.h>

#include <cctype>
#include <string_view>

namespace quillet {

bool IsRecorderDrive(char letter, signed char recorder)
{
    // Recorder values below 'B' never match. Case is ignored, so 'e' matches 'E'.
    return recorder >= 'B' && std::toupper(static_cast<unsigned char>(letter)) == std::toupper(recorder);
}

std::vector<std::string> LogicalDriveRoots()
{
    std::vector<std::string> roots;
    const DWORD length = ::GetLogicalDriveStringsW(0, nullptr);
    std::wstring buffer(length + 1, L'\0');
    const DWORD written = ::GetLogicalDriveStringsW(static_cast<DWORD>(buffer.size()), buffer.data());
    // The buffer holds consecutive zero-terminated roots, such as "A:\", "C:\", ended by an empty
    // one.
    for (size_t at = 0; at < written && buffer[at] != L'\0';) {
        const std::wstring_view root(buffer.c_str() + at);
        at += root.size() + 1;
        roots.push_back(fw::Utf8(root));
    }
    return roots;
}

std::string SystemDriveRoot()
{
    std::wstring directory(::GetSystemDirectoryW(nullptr, 0) + 1, L'\0');
    // The first call's size includes the terminator; the second call returns the length without
    // it. The first three characters of "C:\Windows\system32" give "C:\".
    directory.resize(::GetSystemDirectoryW(directory.data(), static_cast<UINT>(directory.size())));
    return fw::Utf8(directory.substr(0, 3));
}

} // namespace quillet

// The exports of Nexinst.dll: one library object over the real Windows functions, holding the
// platform code for the whole process.

#include "nexinst.h"

#include "nexinst/library.h"
#include "win32_setup_system.h"

namespace {

nexinst::Library& TheLibrary()
{
    static nexinst::Win32SetupSystem system;
    static nexinst::Library library(system);
    return library;
}

} // namespace

extern "C" {

BOOL WINAPI InstallDevice(LPCSTR infPath, LPCSTR hardwareId, LPCSTR installSection, HWND parent)
{
    return TheLibrary().InstallDevice(infPath, hardwareId, installSection, parent);
}

BOOL WINAPI CheckForInProgressInstallations(void) { return TheLibrary().CheckForInProgressInstallations(); }

BOOL WINAPI FindDevice(LPCSTR hardwareId) { return TheLibrary().FindDevice(hardwareId); }

BOOL WINAPI IsDevicePlugged(UINT message, WPARAM wParam, LPARAM lParam, LPCSTR idPart)
{
    return TheLibrary().IsDevicePlugged(message, wParam, lParam, idPart);
}

BOOL WINAPI CopyHIDDriverFilesFromMasterINF(LPVOID first, LPVOID second)
{
    return TheLibrary().CopyHIDDriverFilesFromMasterINF(first, second);
}

} // extern "C"

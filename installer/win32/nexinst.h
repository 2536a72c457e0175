/* Nexinst.dll: installs or updates a USB device's driver from an INF file for a setup program. */
#ifndef NEXINST_H
#define NEXINST_H

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

BOOL WINAPI InstallDevice(LPCSTR infPath, LPCSTR hardwareId, LPCSTR installSection, HWND parent);
BOOL WINAPI CheckForInProgressInstallations(void);
BOOL WINAPI FindDevice(LPCSTR hardwareId);
BOOL WINAPI IsDevicePlugged(UINT message, WPARAM wParam, LPARAM lParam, LPCSTR idPart);
BOOL WINAPI CopyHIDDriverFilesFromMasterINF(LPVOID first, LPVOID second);

#ifdef __cplusplus
}
#endif

#endif

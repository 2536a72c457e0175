/* Stands in for Nexinst.dll in the setup program under test: logs each call, one line each, to the
 * file NEXINST_STANDIN_LOG names, and answers as the test asks:
 *   NEXINST_STANDIN_BUSY     CheckForInProgressInstallations answers "busy" this many times first
 *   NEXINST_STANDIN_FAIL     InstallDevice fails with this Windows error code
 *   NEXINST_STANDIN_PLUGGED  FindDevice and IsDevicePlugged answer "attached" when set to 1 */
#include "nexinst.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

static void Log(const char* format, ...)
{
    char path[MAX_PATH];
    FILE* log = GetEnvironmentVariableA("NEXINST_STANDIN_LOG", path, sizeof path) ? fopen(path, "a") : NULL;
    if (!log)
        return;
    va_list args;
    va_start(args, format);
    vfprintf(log, format, args);
    va_end(args);
    fputc('\n', log);
    fclose(log);
}

static int Setting(const char* name)
{
    char value[16];
    return GetEnvironmentVariableA(name, value, sizeof value) ? atoi(value) : 0;
}

BOOL WINAPI CheckForInProgressInstallations(void)
{
    Log("CheckForInProgressInstallations");
    // Setup unloads the library after each call: the count is kept in the process's environment.
    const int busy = Setting("NEXINST_STANDIN_BUSY");
    char rest[16];
    snprintf(rest, sizeof rest, "%d", busy - 1);
    SetEnvironmentVariableA("NEXINST_STANDIN_BUSY", rest);
    return busy > 0;
}

BOOL WINAPI InstallDevice(LPCSTR infPath, LPCSTR hardwareId, LPCSTR installSection, HWND parent)
{
    Log("InstallDevice %s|%s|%s|%s", infPath, hardwareId, installSection, parent ? "window" : "no window");
    const int error = Setting("NEXINST_STANDIN_FAIL");
    SetLastError(error);
    return error == 0;
}

BOOL WINAPI FindDevice(LPCSTR hardwareId)
{
    Log("FindDevice %s", hardwareId);
    return Setting("NEXINST_STANDIN_PLUGGED") == 1;
}

BOOL WINAPI IsDevicePlugged(UINT message, WPARAM wParam, LPARAM lParam, LPCSTR idPart)
{
    (void)wParam;
    (void)lParam;
    Log("IsDevicePlugged %u|%s", message, idPart);
    return Setting("NEXINST_STANDIN_PLUGGED") == 1;
}

BOOL WINAPI CopyHIDDriverFilesFromMasterINF(LPVOID first, LPVOID second)
{
    (void)first;
    (void)second;
    Log("CopyHIDDriverFilesFromMasterINF");
    return FALSE;
}

/* Stands in for play.exe in the setup program under test: appends its command line, as UTF-8, to
 * the file PLAY_STANDIN_LOG names, so the test sees what the shell started it with. */
#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR arguments, int show)
{
    (void)instance;
    (void)previous;
    (void)arguments;
    (void)show;
    wchar_t path[MAX_PATH];
    if (!GetEnvironmentVariableW(L"PLAY_STANDIN_LOG", path, MAX_PATH))
        return 1;
    HANDLE log = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ, NULL, OPEN_ALWAYS, 0, NULL);
    if (log == INVALID_HANDLE_VALUE)
        return 1;
    char line[4096];
    const int length = WideCharToMultiByte(CP_UTF8, 0, GetCommandLineW(), -1, line, sizeof line - 1, NULL, NULL);
    DWORD written = 0;
    if (length > 0) {
        line[length - 1] = '\n';
        WriteFile(log, line, (DWORD)length, &written, NULL);
    }
    CloseHandle(log);
    return 0;
}

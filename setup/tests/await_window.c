/* await_window TITLE SECONDS [close]: waits up to SECONDS for a top-level window titled TITLE and,
 * with "close", closes it as its close button does and waits for its program to end. Exit code 0
 * when the window appeared (and its program ended), 1 when it did not appear, 2 when the program
 * did not end. */
#include <windows.h>

#include <stdlib.h>

static HWND Await(const wchar_t* title, int tenths)
{
    HWND window = FindWindowW(NULL, title);
    for (; !window && tenths > 0; --tenths) {
        Sleep(100);
        window = FindWindowW(NULL, title);
    }
    return window;
}

static BOOL CloseAndWait(HWND window, DWORD milliseconds)
{
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
    if (!process)
        return FALSE;
    PostMessageW(window, WM_CLOSE, 0, 0);
    const BOOL ended = WaitForSingleObject(process, milliseconds) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3)
        return 1;
    const int seconds = _wtoi(argv[2]);
    HWND window = Await(argv[1], seconds * 10);
    if (!window)
        return 1;
    if (argc > 3 && wcscmp(argv[3], L"close") == 0 && !CloseAndWait(window, (DWORD)seconds * 1000))
        return 2;
    return 0;
}

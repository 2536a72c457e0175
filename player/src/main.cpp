// play.exe: the player Quillet starts for a recording, as play.exe "FULL PATH".
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <optional>
#include <string>

#include "fw/Application.h"
#include "fw/Handle.h"
#include "fw/MessageBox.h"
#include "fw/Unicode.h"
#include "platform/FileSystem.h"
#include "player/Handover.h"
#include "player/PlayerWindow.h"
#include "player/WaveOutOutput.h"
#include "services/ShellServices.h"

namespace {

// The program's own key: the player's settings are a section of it.
constexpr const char* kCompany = "Torvane";
constexpr const char* kProgramTitle = "Download Manager";
// How long a player started beside another one that is still opening waits for its window.
constexpr int kWaitForWindowMs = 5000;
constexpr int kWaitStepMs = 100;

std::optional<std::string> PathArgument()
{
    int count = 0;
    LPWSTR* arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::optional<std::string> path;
    if (arguments && count >= 2)
        path = fw::Utf8(arguments[1]);
    ::LocalFree(arguments);
    return path;
}

// The player window already open, waiting for it while another player that started just
// before this one is still making it.
HWND RunningPlayer(bool anotherStarting)
{
    HWND running = quillet::player::FindRunningPlayer();
    for (int waited = 0; !running && anotherStarting && waited < kWaitForWindowMs; waited += kWaitStepMs) {
        ::Sleep(kWaitStepMs);
        running = quillet::player::FindRunningPlayer();
    }
    return running;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand)
{
    using namespace quillet;
    const std::optional<std::string> path = PathArgument();

    // Held while this player runs: a player started beside it waits for its window.
    const fw::UniqueHandle<HANDLE, fw::KernelHandleTraits> running(
        ::CreateMutexW(nullptr, FALSE, L"Local\\QuilletPlayer"));
    const bool anotherStarting = ::GetLastError() == ERROR_ALREADY_EXISTS;
    if (HWND window = RunningPlayer(anotherStarting)) {
        if (!path) {
            ::SetForegroundWindow(window);
            return 0;
        }
        if (player::HandOver(window, *path))
            return 0;
        // A player that does not answer keeps its window; this one opens its own.
    }

    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
    fw::Application app;
    app.SetRegistryKey(kCompany, kProgramTitle);
    fw::SetMessageBoxCaption(player::PlayerWindow::kTitle);

    const auto files = platform::MakeNativeFileSystem();
    const auto shell = MakeWindowsShell();
    player::WaveOutOutput output;
    player::PlayerWindow window(app.GetProfile(), *files, *shell, output);
    if (!window.Create(showCommand))
        return 1;
    app.SetMainWindow(window.Handle());
    if (path)
        window.Open(*path);
    app.SetAccelerators(window.Accelerators());
    return app.Run();
}

/*
 * Holds the process's application object and runs its message loop. Before a key message is
 * dispatched, it is offered in turn to the main frame, to the accelerator table, and then to the
 * dialog manager of the form view that holds it.
 */
#include "fw/Application.h"

#include "fw/FrameWnd.h"

#include <iterator>
#include <string_view>

namespace fw {
namespace {
// Set by the constructor and read by Current(); null when no application exists.
Application* g_current = nullptr;
}

// Settings get a default root until SetRegistryKey or SetProfileRoot replaces it.
Application::Application() : profile_(std::make_unique<Profile>("Software\\Quillet")) { g_current = this; }

Application::~Application()
{
    // Clears the pointer only if no later object has taken it over.
    if (g_current == this)
        g_current = nullptr;
}

Application* Application::Current() { return g_current; }

void Application::SetRegistryKey(const std::string& company, const std::string& applicationTitle)
{
    SetProfileRoot("Software\\" + company + "\\" + applicationTitle);
}

namespace {

// The child dialog (form view) a message is for, so that Tab and the arrow keys move between its controls.
HWND FormOf(HWND hwnd)
{
    wchar_t className[16];
    // Climbs the parent chain only while windows are children, so the search stops at the
    // top-level window.
    for (; hwnd && (::GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD); hwnd = ::GetParent(hwnd)) {
        // "#32770" is the system dialog class, the class a template-created form view has.
        if (::GetClassNameW(hwnd, className, std::size(className)) && std::wstring_view(className) == L"#32770")
            return hwnd;
    }
    return nullptr;
}

// An edit box keeps its editing keys (Ctrl+V, Shift+Insert, Alt+Backspace, ...) for itself.
bool IsEditBox(HWND hwnd)
{
    wchar_t className[16];
    return hwnd && ::GetClassNameW(hwnd, className, std::size(className)) && ::lstrcmpiW(className, L"Edit") == 0;
}

} // namespace

bool Application::PreTranslateMessage(MSG& msg) const
{
    // Only keyboard messages are routed; everything else goes straight to dispatch.
    if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST)
        return false;
    if (auto* frame = dynamic_cast<FrameWnd*>(Wnd::FromHandle(mainWindow_)); frame && frame->PreTranslateMessage(msg))
        return true;
    // Skipped for edit boxes, so that a shortcut such as Ctrl+V pastes instead of firing a
    // command.
    if (accelerators_ && mainWindow_ && !IsEditBox(msg.hwnd) &&
        ::TranslateAcceleratorW(mainWindow_, accelerators_, &msg))
        return true;
    HWND form = FormOf(msg.hwnd);
    return form && ::IsDialogMessageW(form, &msg);
}

int Application::Run()
{
    MSG msg;
    // GetMessageW returns 0 on WM_QUIT and -1 on error, and both end the loop.
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (PreTranslateMessage(msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    // The exit code that PostQuitMessage put into WM_QUIT.
    return static_cast<int>(msg.wParam);
}

} // namespace fw

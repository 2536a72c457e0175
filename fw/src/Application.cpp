#include "fw/Application.h"

#include <string_view>

namespace fw {
namespace {
Application* g_current = nullptr;
}

Application::Application() : profile_(std::make_unique<Profile>("Software\\Quillet")) { g_current = this; }

Application::~Application()
{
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
    char className[16];
    for (; hwnd && (::GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD); hwnd = ::GetParent(hwnd)) {
        if (::GetClassNameA(hwnd, className, sizeof className) && std::string_view(className) == "#32770")
            return hwnd;
    }
    return nullptr;
}

} // namespace

int Application::Run(HACCEL accelerators)
{
    MSG msg;
    while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (accelerators && mainWindow_ && ::TranslateAcceleratorA(mainWindow_, accelerators, &msg))
            continue;
        if (HWND form = FormOf(msg.hwnd); form && ::IsDialogMessageA(form, &msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}

} // namespace fw

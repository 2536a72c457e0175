#include "fw/Application.h"

#include <iterator>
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
    wchar_t className[16];
    for (; hwnd && (::GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD); hwnd = ::GetParent(hwnd)) {
        if (::GetClassNameW(hwnd, className, std::size(className)) && std::wstring_view(className) == L"#32770")
            return hwnd;
    }
    return nullptr;
}

} // namespace

int Application::Run(HACCEL accelerators)
{
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (accelerators && mainWindow_ && ::TranslateAcceleratorW(mainWindow_, accelerators, &msg))
            continue;
        if (HWND form = FormOf(msg.hwnd); form && ::IsDialogMessageW(form, &msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}

} // namespace fw

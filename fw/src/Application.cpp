#include "fw/Application.h"

namespace fw {
namespace {
Application* g_current = nullptr;
}

Application::Application() : profile_(std::make_unique<Profile>("Software\\Quillet"))
{
    g_current = this;
}

Application::~Application()
{
    if (g_current == this)
        g_current = nullptr;
}

Application* Application::Current()
{
    return g_current;
}

void Application::SetRegistryKey(const std::string& company, const std::string& applicationTitle)
{
    SetProfileRoot("Software\\" + company + "\\" + applicationTitle);
}

int Application::Run(HACCEL accelerators)
{
    MSG msg;
    while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (accelerators && mainWindow_ && ::TranslateAcceleratorA(mainWindow_, accelerators, &msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}

}  // namespace fw

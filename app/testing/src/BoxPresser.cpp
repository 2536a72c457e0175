#include "app/testing/BoxPresser.h"

#include "fw/Wnd.h"

#include <chrono>
#include <iterator>
#include <string_view>

namespace quillet::test {
namespace {

HWND FindMessageBox(DWORD thread)
{
    HWND found = nullptr;
    ::EnumThreadWindows(
        thread,
        [](HWND window, LPARAM result) {
            wchar_t name[16] = {};
            ::GetClassNameW(window, name, std::size(name));
            if (std::wstring_view(name) != L"#32770" || !::IsWindowVisible(window))
                return TRUE;
            *reinterpret_cast<HWND*>(result) = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// The texts of the box's static controls, one a line.
std::string StaticTexts(HWND box)
{
    std::string texts;
    ::EnumChildWindows(
        box,
        [](HWND child, LPARAM result) {
            wchar_t name[16] = {};
            ::GetClassNameW(child, name, std::size(name));
            const std::string text = fw::TextOf(child);
            if (std::wstring_view(name) == L"Static" && !text.empty())
                *reinterpret_cast<std::string*>(result) += text + "\n";
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&texts));
    return texts;
}

} // namespace

BoxPresser::BoxPresser(DWORD uiThread, int buttonId)
    : watcher_([this, uiThread, buttonId] { Watch(uiThread, buttonId); })
{}

BoxPresser::~BoxPresser()
{
    stop_ = true;
    watcher_.join();
}

std::string BoxPresser::Text() const
{
    std::lock_guard lock(mutex_);
    return text_;
}

void BoxPresser::Watch(DWORD uiThread, int buttonId)
{
    // This thread is the outside tool: it may wait; the user-interface thread runs the box.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!stop_ && std::chrono::steady_clock::now() < deadline) {
        if (HWND box = FindMessageBox(uiThread)) {
            if (HWND button = ::GetDlgItem(box, buttonId)) {
                {
                    std::lock_guard lock(mutex_);
                    text_ = StaticTexts(box);
                }
                // Marked before the click: the box's thread goes on as soon as the click closes it,
                // and may ask before this thread runs again.
                pressed_ = true;
                ::SendMessageW(button, BM_CLICK, 0, 0);
                return;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace quillet::test

#pragma once
// Watches for the next modal box or dialog this thread shows, from inside its modal loop: notes
// its title, its place and its texts as the user sees them, then presses one of its buttons as
// a click does.
#include "fw/Wnd.h"

#include <windows.h>

#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace quillet::test {

class ModalWatcher {
public:
    explicit ModalWatcher(int buttonId)
    {
        current_ = this;
        buttonId_ = buttonId;
        timer_ = ::SetTimer(nullptr, 0, 50, Tick);
    }
    ~ModalWatcher()
    {
        ::KillTimer(nullptr, timer_);
        current_ = nullptr;
    }
    ModalWatcher(const ModalWatcher&) = delete;
    ModalWatcher& operator=(const ModalWatcher&) = delete;

    bool Seen() const { return seen_; }
    const std::string& Title() const { return title_; }
    const RECT& Rect() const { return rect_; }
    // The texts of its static controls, in creation order.
    const std::vector<std::string>& Texts() const { return texts_; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        ModalWatcher* self = current_;
        if (!self || self->seen_)
            return;
        HWND box = nullptr;
        ::EnumThreadWindows(
            ::GetCurrentThreadId(),
            [](HWND window, LPARAM found) {
                wchar_t name[16] = {};
                ::GetClassNameW(window, name, std::size(name));
                if (std::wstring_view(name) != L"#32770" || !::IsWindowVisible(window))
                    return TRUE;
                *reinterpret_cast<HWND*>(found) = window;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&box));
        if (!box)
            return;
        self->seen_ = true;
        self->title_ = fw::TextOf(box);
        ::GetWindowRect(box, &self->rect_);
        for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            wchar_t name[16] = {};
            ::GetClassNameW(child, name, std::size(name));
            if (std::wstring_view(name) == L"Static" && !fw::TextOf(child).empty())
                self->texts_.push_back(fw::TextOf(child));
        }
        ::SendMessageW(::GetDlgItem(box, self->buttonId_), BM_CLICK, 0, 0);
    }

    static inline ModalWatcher* current_ = nullptr;
    int buttonId_ = 0;
    UINT_PTR timer_ = 0;
    bool seen_ = false;
    std::string title_;
    RECT rect_{};
    std::vector<std::string> texts_;
};

} // namespace quillet::test

#pragma once
// Answers the next real message box of a thread by pressing one of its buttons with BM_CLICK,
// from a thread of its own, as accessibility and automation tools do from outside the program.
#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace quillet::testing {

class BoxPresser {
public:
    // Watches `uiThread` for a message box and presses the button `buttonId` (IDOK, IDCANCEL, ...).
    BoxPresser(DWORD uiThread, int buttonId);
    ~BoxPresser();
    BoxPresser(const BoxPresser&) = delete;
    BoxPresser& operator=(const BoxPresser&) = delete;

    bool Pressed() const { return pressed_; }
    // The box's text as the presser read it.
    std::string Text() const;

private:
    void Watch(DWORD uiThread, int buttonId);

    std::atomic<bool> pressed_{false};
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::string text_;
    std::thread watcher_;
};

} // namespace quillet::testing

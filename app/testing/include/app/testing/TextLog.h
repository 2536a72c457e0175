#pragma once
// Watches the texts a window is given (WM_SETTEXT) on this thread, as a screen reader hears them:
// a record of every text, and an action run when a text appears. Workers wait while the window
// updates, so an action runs at a known point of a job (e.g. presses Cancel during the first file).
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace quillet::testing {

class TextLog {
public:
    explicit TextLog(HWND window);
    ~TextLog();
    TextLog(const TextLog&) = delete;
    TextLog& operator=(const TextLog&) = delete;

    // Runs `action` once, after the window was given `text`.
    void When(const std::string& text, std::function<void()> action);
    const std::vector<std::string>& Texts() const { return texts_; }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);
    void Seen(const std::string& text);

    HWND window_;
    HHOOK hook_ = nullptr;
    std::vector<std::string> texts_;
    std::string trigger_;
    std::function<void()> action_;
};

} // namespace quillet::testing

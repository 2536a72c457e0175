#pragma once
// Watches for the next modal box or dialog this thread shows, from inside its modal loop: notes
// its title, its place and its texts as the user sees them, then presses one of its buttons as
// a click does.
#include <windows.h>

#include <string>
#include <vector>

namespace quillet::testing {

class ModalWatcher {
public:
    // Presses the button `buttonId` (IDOK, IDCANCEL, ...) of the next one.
    explicit ModalWatcher(int buttonId);
    ~ModalWatcher();
    ModalWatcher(const ModalWatcher&) = delete;
    ModalWatcher& operator=(const ModalWatcher&) = delete;

    bool Seen() const { return seen_; }
    const std::string& Title() const { return title_; }
    const RECT& Rect() const { return rect_; }
    // The texts of its static controls, in creation order.
    const std::vector<std::string>& Texts() const { return texts_; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);

    static inline ModalWatcher* current_ = nullptr;
    int buttonId_ = 0;
    UINT_PTR timer_ = 0;
    bool seen_ = false;
    std::string title_;
    RECT rect_{};
    std::vector<std::string> texts_;
};

} // namespace quillet::testing

#include "app/testing/BoxPresser.h"

#include "app/testing/Controls.h"

#include <chrono>

namespace quillet::testing {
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
        if (HWND box = ShownDialog(uiThread)) {
            if (HWND button = ::GetDlgItem(box, buttonId)) {
                {
                    std::lock_guard lock(mutex_);
                    text_.clear();
                    for (const std::string& line : StaticTexts(box))
                        text_ += line + "\n";
                }
                // Marked first: the box may end, and the test read the mark, before the send returns here.
                pressed_ = true;
                ::SendMessageW(button, BM_CLICK, 0, 0);
                return;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace quillet::testing

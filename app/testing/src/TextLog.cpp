/*
 * Collects the texts that WM_SETTEXT gives one window, through a call-return hook on the current
 * thread. Each log puts itself in g_logs, the hook hands every text to each log of that window,
 * and When arms a one-shot action for one text.
 */
#include "app/testing/TextLog.h"

#include "fw/Unicode.h"

#include <utility>

namespace quillet::testing {
namespace {

// The hook has no context of its own: the logs of this thread, newest last.
thread_local std::vector<TextLog*> g_logs;

} // namespace

TextLog::TextLog(HWND window) : window_(window)
{
    g_logs.push_back(this);
    hook_ = ::SetWindowsHookExW(WH_CALLWNDPROCRET, Hook, nullptr, ::GetCurrentThreadId());
}

TextLog::~TextLog()
{
    if (hook_)
        ::UnhookWindowsHookEx(hook_);
    std::erase(g_logs, this);
}

void TextLog::When(const std::string& text, std::function<void()> action)
{
    trigger_ = text;
    action_ = std::move(action);
}

void TextLog::Seen(const std::string& text)
{
    texts_.push_back(text);
    if (action_ && text == trigger_)
        std::exchange(action_, nullptr)();
}

LRESULT CALLBACK TextLog::Hook(int code, WPARAM wParam, LPARAM lParam)
{
    const auto& call = *reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && call.message == WM_SETTEXT && call.lParam) {
        const std::string text = fw::Utf8(reinterpret_cast<const wchar_t*>(call.lParam));
        // A copy, so an action that creates a TextLog cannot invalidate the loop.
        for (TextLog* log : std::vector<TextLog*>(g_logs))
            if (log->window_ == call.hwnd)
                log->Seen(text);
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace quillet::testing

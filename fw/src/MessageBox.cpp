/*
 * Shows message boxes along one path. Show copies the process-wide answerer and caption under the
 * mutex and holds a FocusKeeper. It then either hands the request to the answerer or calls
 * MessageBoxW. A choice box relabels its OK button through a thread-local CBT hook, set just
 * before the box is created and removed once the box activates. The two setters swap the answerer
 * and the caption for all threads.
 */
#include "fw/MessageBox.h"

#include "fw/FrameWnd.h"
#include "fw/Resources.h"
#include "fw/Unicode.h"

#include <mutex>
#include <utility>

namespace fw {
namespace {

// Workers show their errors from their own threads, so the hook is guarded.
std::mutex g_mutex;
// When set, it answers in place of a real box on every thread.
MessageBoxAnswerer g_answerer;
std::string g_caption;

// The label the next message box of this thread gives its OK button, set while it is created.
thread_local std::wstring t_okLabel;
// Non-null only from the hooking in Show until the box activates or Show returns.
thread_local HHOOK t_labelHook = nullptr;

LRESULT CALLBACK LabelOkButton(int code, WPARAM wParam, LPARAM lParam)
{
    // HCBT_ACTIVATE arrives once the box exists, with the box window in wParam. The hook then
    // removes itself so later windows of this thread are left alone.
    if (code == HCBT_ACTIVATE) {
        ::SetDlgItemTextW(reinterpret_cast<HWND>(wParam), IDOK, t_okLabel.c_str());
        ::UnhookWindowsHookEx(std::exchange(t_labelHook, nullptr));
        return 0;
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

int Show(MessageBoxRequest request)
{
    MessageBoxAnswerer answerer;
    {
        std::lock_guard lock(g_mutex);
        answerer = g_answerer;
        // The request's caption is always replaced by the configured one.
        request.caption = g_caption;
    }
    const FocusKeeper focus;
    if (answerer)
        return answerer(request);
    if (!request.choice.empty()) {
        t_okLabel = Utf16(request.choice);
        t_labelHook = ::SetWindowsHookExW(WH_CBT, LabelOkButton, nullptr, ::GetCurrentThreadId());
    }
    const int answer =
        ::MessageBoxW(request.owner, Utf16(request.text).c_str(), Utf16(request.caption).c_str(), request.type);
    // If the box never activated, the hook is still set and is removed here.
    if (t_labelHook)
        ::UnhookWindowsHookEx(std::exchange(t_labelHook, nullptr));
    return answer;
}

} // namespace

// The empty choice leaves the OK button with its usual label.
int ShowMessageBox(HWND owner, const std::string& text, UINT type) { return Show({owner, text, {}, type, {}}); }

int ShowChoiceBox(HWND owner, const std::string& text, const std::string& choice)
{
    return Show({owner, text, {}, MB_OKCANCEL, choice});
}

// An id with no string in either module shows an empty text, since Resources::String falls back to
// "".
int ShowMessageBox(HWND owner, UINT stringId, UINT type)
{
    return ShowMessageBox(owner, Resources::String(stringId), type);
}

MessageBoxAnswerer SetMessageBoxAnswerer(MessageBoxAnswerer answerer)
{
    std::lock_guard lock(g_mutex);
    // Returns the previous answerer so the caller can put it back.
    return std::exchange(g_answerer, std::move(answerer));
}

void SetMessageBoxCaption(std::string caption)
{
    std::lock_guard lock(g_mutex);
    g_caption = std::move(caption);
}

} // namespace fw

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
MessageBoxAnswerer g_answerer;
std::string g_caption;

} // namespace

int ShowMessageBox(HWND owner, const std::string& text, UINT type)
{
    MessageBoxAnswerer answerer;
    std::string caption;
    {
        std::lock_guard lock(g_mutex);
        answerer = g_answerer;
        caption = g_caption;
    }
    MessageBoxRequest request{owner, text, caption, type};
    const FocusKeeper focus;
    if (answerer)
        return answerer(request);
    return ::MessageBoxW(owner, Utf16(text).c_str(), Utf16(caption).c_str(), type);
}

int ShowMessageBox(HWND owner, UINT stringId, UINT type)
{
    return ShowMessageBox(owner, Resources::String(stringId), type);
}

MessageBoxAnswerer SetMessageBoxAnswerer(MessageBoxAnswerer answerer)
{
    std::lock_guard lock(g_mutex);
    return std::exchange(g_answerer, std::move(answerer));
}

void SetMessageBoxCaption(std::string caption)
{
    std::lock_guard lock(g_mutex);
    g_caption = std::move(caption);
}

} // namespace fw

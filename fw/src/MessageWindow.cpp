/*
 * Creates a hidden message-only window (its parent is HWND_MESSAGE) and passes each of its
 * messages to the handler first. When the handler returns true, its result is used; otherwise
 * Wnd's own handling runs.
 */
#include "fw/MessageWindow.h"

#include <utility>

namespace fw {

MessageWindow::MessageWindow(Handler handler) : handler_(std::move(handler))
{
    CreateParams p;
    p.style = 0;
    p.parent = HWND_MESSAGE;
    p.rect = {0, 0, 0, 0};
    Create(p);
}

LRESULT MessageWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (handler_(message, wParam, lParam, result))
        return result;
    return Wnd::WindowProc(message, wParam, lParam);
}

} // namespace fw

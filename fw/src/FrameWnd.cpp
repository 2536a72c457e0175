/*
 * FrameWnd records which of its child controls had the focus when the frame is deactivated, and
 * gives the focus back when the frame is activated or focused again. It falls back to
 * DefaultFocus() if that control can no longer take the focus. FocusKeeper does the same for one
 * scope, with no check that the control is a child.
 */
#include "fw/FrameWnd.h"

namespace fw {
namespace {

bool IsUsable(HWND control)
{
    return control && ::IsWindow(control) && ::IsWindowVisible(control) && ::IsWindowEnabled(control);
}

} // namespace

bool FrameWnd::PreTranslateMessage(MSG&) { return false; }

bool FrameWnd::CanTakeFocus(HWND control) const { return IsUsable(control) && ::IsChild(Handle(), control); }

bool FrameWnd::RestoreFocus()
{
    // The remembered control is tried first, then the default; both must be usable descendants of
    // the frame.
    HWND target = CanTakeFocus(focus_) ? focus_ : DefaultFocus();
    if (!CanTakeFocus(target))
        return false;
    ::SetFocus(target);
    return true;
}

LRESULT FrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            // Only a focus inside this frame is recorded, so a focus in another window never
            // overwrites the control to restore.
            if (HWND focus = ::GetFocus(); focus && ::IsChild(Handle(), focus))
                focus_ = focus;
            break;
        }
        // Minimised, the frame takes no focus; otherwise the control gets it back.
        if (HIWORD(wParam) == 0 && !RestoreFocus())
            ::SetFocus(Handle());
        return 0;
    case WM_SETFOCUS:
        // The focus given to the frame passes on to the remembered control.
        RestoreFocus();
        return 0;
    default:
        break;
    }
    return Wnd::WindowProc(message, wParam, lParam);
}

FocusKeeper::~FocusKeeper()
{
    // Skipped when the control is gone, hidden or disabled, or already has the focus.
    if (IsUsable(focus_) && ::GetFocus() != focus_)
        ::SetFocus(focus_);
}

} // namespace fw

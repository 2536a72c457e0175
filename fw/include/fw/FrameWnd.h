#pragma once
// A top-level window that keeps the keyboard on the control the user left it on. Activating a
// window puts the focus on the window itself, so after a message box, a dialog or another
// program the arrows and Tab would do nothing: the frame remembers its focused control when it
// is deactivated and gives the focus back when it is active again, as dialogs do.
#include "fw/Wnd.h"

namespace fw {

class FrameWnd : public Wnd {
public:
    // A keyboard message for one of the frame's controls, before accelerators and dispatch;
    // true when the frame has handled it.
    virtual bool PreTranslateMessage(MSG& msg);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Where the focus goes when the remembered control cannot take it; null keeps it on the frame.
    virtual HWND DefaultFocus() const { return nullptr; }

private:
    bool CanTakeFocus(HWND control) const;
    // True when a control got the focus.
    bool RestoreFocus();

    HWND focus_ = nullptr;
};

// Keeps the keyboard focus of this thread across a modal box or dialog: the control that had
// it gets it back, if it still can take it.
class FocusKeeper {
public:
    FocusKeeper() : focus_(::GetFocus()) {}
    ~FocusKeeper();
    FocusKeeper(const FocusKeeper&) = delete;
    FocusKeeper& operator=(const FocusKeeper&) = delete;

private:
    HWND focus_;
};

} // namespace fw

/*
 * Modal dialogs and form views are both created from templates, through DialogProcThunk. On
 * WM_INITDIALOG the thunk binds the window to its C++ object by subclassing, so later messages go
 * through Wnd's routing. Modal dialogs are also centred over their owner and keep the owner's
 * keyboard focus through the modal loop.
 */
#include "fw/Dialog.h"

#include "fw/FrameWnd.h"
#include "fw/Resources.h"

#include <algorithm>

namespace fw {
namespace {

// Over the middle of the owner, kept inside the work area of the owner's screen.
void CentreOverOwner(HWND dialog)
{
    HWND owner = ::GetWindow(dialog, GW_OWNER);
    if (!owner)
        return;
    RECT ownerRect{}, dialogRect{};
    ::GetWindowRect(owner, &ownerRect);
    ::GetWindowRect(dialog, &dialogRect);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    const LONG width = dialogRect.right - dialogRect.left;
    const LONG height = dialogRect.bottom - dialogRect.top;
    // For example, an owner from 100 to 900 and a dialog 400 wide give x = (100 + 900 - 400) / 2 =
    // 300.
    LONG x = (ownerRect.left + ownerRect.right - width) / 2;
    LONG y = (ownerRect.top + ownerRect.bottom - height) / 2;
    // The max is applied last, so a dialog wider than the work area is aligned to its left (or
    // top) edge.
    x = std::max(work.left, std::min(x, work.right - width));
    y = std::max(work.top, std::min(y, work.bottom - height));
    ::SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

INT_PTR CALLBACK DialogProcThunk(HWND hwnd, UINT message, WPARAM, LPARAM lParam)
{
    // Returning FALSE lets the dialog manager handle the message by default.
    if (message != WM_INITDIALOG)
        return FALSE;
    // Everything after WM_INITDIALOG reaches the object through the subclassed window procedure.
    auto* wnd = reinterpret_cast<Wnd*>(lParam);
    wnd->Subclass(hwnd);
    if (auto* dialog = dynamic_cast<Dialog*>(wnd)) {
        CentreOverOwner(hwnd);
        // True lets the dialog manager give focus to the first tab stop.
        return dialog->OnInitDialog() ? TRUE : FALSE;
    }
    return TRUE;
}

INT_PTR Dialog::DoModal(HWND parent)
{
    HMODULE module = Resources::ModuleFor(RT_DIALOG, templateId_);
    // Destroyed after the modal loop returns, when it gives the focus back to the control that had
    // it before.
    const FocusKeeper focus;
    return ::DialogBoxParamW(module, MAKEINTRESOURCEW(templateId_), parent, DialogProcThunk,
                             reinterpret_cast<LPARAM>(this));
}

bool Dialog::OnCommand(UINT id, UINT, HWND, LRESULT& result)
{
    if (id != IDOK && id != IDCANCEL)
        return false;
    // The command id becomes DoModal's return value, so the caller sees IDOK or IDCANCEL.
    EndDialog(id);
    result = 0;
    return true;
}

bool FormView::Create(HWND parent, int controlId)
{
    HMODULE module = Resources::ModuleFor(RT_DIALOG, templateId_);
    HWND hwnd = ::CreateDialogParamW(module, MAKEINTRESOURCEW(templateId_), parent, DialogProcThunk,
                                     reinterpret_cast<LPARAM>(static_cast<Wnd*>(this)));
    if (!hwnd)
        return false;
    ::SetWindowLongPtrW(hwnd, GWLP_ID, controlId);
    ::ShowWindow(hwnd, SW_SHOWNA);
    OnInitialUpdate();
    return true;
}

} // namespace fw

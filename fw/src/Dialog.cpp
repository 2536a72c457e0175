#include "fw/Dialog.h"

#include "fw/Resources.h"

namespace fw {

INT_PTR CALLBACK DialogProcThunk(HWND hwnd, UINT message, WPARAM, LPARAM lParam)
{
    if (message != WM_INITDIALOG)
        return FALSE;
    // Everything after WM_INITDIALOG reaches the object through the subclassed window procedure.
    auto* wnd = reinterpret_cast<Wnd*>(lParam);
    wnd->Subclass(hwnd);
    if (auto* dialog = dynamic_cast<Dialog*>(wnd))
        return dialog->OnInitDialog() ? TRUE : FALSE;
    return TRUE;
}

INT_PTR Dialog::DoModal(HWND parent)
{
    HMODULE module = Resources::ModuleFor(RT_DIALOG, templateId_);
    return ::DialogBoxParamW(module, MAKEINTRESOURCEW(templateId_), parent, DialogProcThunk,
                             reinterpret_cast<LPARAM>(this));
}

bool Dialog::OnCommand(UINT id, UINT, HWND, LRESULT& result)
{
    if (id != IDOK && id != IDCANCEL)
        return false;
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

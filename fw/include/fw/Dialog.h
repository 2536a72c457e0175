#pragma once
// Dialogs from templates: modal dialogs and form views (modeless child dialogs that fill a pane).
#include "fw/Wnd.h"

namespace fw {

class Dialog : public Wnd {
public:
    explicit Dialog(int templateId) : templateId_(templateId) {}

    INT_PTR DoModal(HWND parent);

protected:
    // Return true to let the dialog manager set the focus.
    virtual bool OnInitDialog() { return true; }
    bool OnCommand(UINT id, UINT code, HWND control, LRESULT& result) override;
    void EndDialog(INT_PTR result) { ::EndDialog(Handle(), result); }

private:
    friend INT_PTR CALLBACK DialogProcThunk(HWND, UINT, WPARAM, LPARAM);
    int templateId_;
};

// A child dialog created from a template, placed as a pane of its parent.
class FormView : public Wnd {
public:
    explicit FormView(int templateId) : templateId_(templateId) {}

    bool Create(HWND parent, int controlId);

protected:
    virtual void OnInitialUpdate() {}

private:
    int templateId_;
};

INT_PTR CALLBACK DialogProcThunk(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace fw

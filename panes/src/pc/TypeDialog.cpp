#include "panes/TypeDialog.h"

#include "document/resource.h"

namespace quillet {

CType::CType() : Dialog(IDD_TYPE) {}

bool CType::OnCommand(UINT id, UINT code, HWND control, LRESULT& result)
{
    if (id != IDC_LP && id != IDC_SP)
        return Dialog::OnCommand(id, code, control, result);
    m_strType = id == IDC_LP ? "LP" : "SP";
    EndDialog(IDOK);
    result = 0;
    return true;
}

} // namespace quillet

#include "panes/TypeDialog.h"

#include "convert/Conversion.h"
#include "convert/FileTexts.h"
#include "document/resource.h"
#include "fw/Wnd.h"
#include "jobs/Strings.h"

namespace quillet {

CType::CType() : Dialog(IDD_TYPE) {}

bool CType::OnInitDialog()
{
    // Each choice tells what it writes: the kind the list will show and the bit rate. The
    // template's text is the pattern, so a language library words it.
    const struct {
        int infoId;
        const char* type;
    } choices[] = {{IDC_LP_INFO, "LP"}, {IDC_SP_INFO, "SP"}};
    for (const auto& choice : choices) {
        const auto coding = convert::CodingForType(choice.type);
        HWND info = Item(choice.infoId);
        if (!coding || !coding->sampleRate || !info)
            continue;
        const unsigned rate = *coding->sampleRate;
        fw::SetTextOf(info, jobs::FillText(fw::TextOf(info), {convert::QwfKindName(coding->mode, rate),
                                                              convert::QwfBitRateText(coding->mode, rate)}));
    }
    return true;
}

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

#pragma once
// The PC toolbar form: the PC side's picture buttons and the type filter.
#include "controls/HoverButton.h"
#include "fw/Dialog.h"

#include <array>
#include <string>

namespace quillet {

class CFerrowDoc;

class CDirForm : public fw::FormView {
public:
    explicit CDirForm(CFerrowDoc& document);

    // The type filter the PC list applies; the frame restores and saves it.
    std::string m_strFilter = "*";

    // Takes the stored filter when it is one of the combo's entries, otherwise "*", and shows it.
    void RestoreFilter(const std::string& stored);
    // true: read the controls into the members; false: show the members in the controls.
    void UpdateData(bool saveAndValidate);
    CHoverButton& Button(int index) { return buttons_.at(static_cast<size_t>(index)); }
    // One folder up, as the Up Folder button does.
    void UpFolder();
    static constexpr int kButtonCount = 11;

protected:
    void OnInitialUpdate() override;
    bool OnCommand(UINT id, UINT code, HWND control, LRESULT& result) override;

private:
    void PostToFrame(UINT message, WPARAM wParam) const;

    CFerrowDoc& document_;
    std::array<CHoverButton, kButtonCount> buttons_;
};

} // namespace quillet

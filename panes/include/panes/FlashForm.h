#pragma once
// The recorder side's toolbar form: the action buttons, the two progress bars and the job's
// running state.
#include "controls/HoverButton.h"
#include "controls/TextProgressCtrl.h"
#include "fw/Dialog.h"

#include <array>
#include <cstdint>
#include <string>

namespace quillet {

class CFerrowDoc;

class CFlashForm : public fw::FormView {
public:
    explicit CFlashForm(CFerrowDoc& document);

    static constexpr int kButtonCount = 8;
    CHoverButton& Button(int index) { return buttons_.at(static_cast<size_t>(index)); }

    // The buttons of the recorder side for a recorder's presence; Cancel off. 1 when nothing changed.
    LRESULT EnableButtons(int enable);
    // Action buttons on or off; Cancel on exactly when both are 0 (a job runs).
    void SetButtonState(bool enable, bool noCancel);

protected:
    void OnInitialUpdate() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnCommand(UINT id, UINT code, HWND control, LRESULT& result) override;

private:
    void OnCopyProgress(WPARAM phase, LPARAM value);
    void OnDeleteProgress(WPARAM phase, LPARAM value);
    void OnConvertProgress(WPARAM phase, const std::int32_t* percent);
    // A job begins: the document is busy and the buttons show the running state.
    void JobBegins();
    // A job has ended: the idle state, unless the other job still runs.
    void JobEnded();
    static void SetBar(CTextProgressCtrl& bar, int pos, const std::string& text);
    void SetStatusText(const std::string& text);
    void SendToFrame(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    CFerrowDoc& document_;
    std::array<CHoverButton, kButtonCount> buttons_;
    CTextProgressCtrl totalBar_;
    CTextProgressCtrl currentBar_;
    int lastEnable_ = 0;
};

} // namespace quillet

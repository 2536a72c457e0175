#pragma once
// The recorder side's toolbar form: the action buttons, and the two progress bars that show the
// running jobs.
#include "controls/HoverButton.h"
#include "controls/TextProgressCtrl.h"
#include "document/FerrowDoc.h"
#include "fw/Dialog.h"

#include <array>
#include <string>

namespace quillet {

class CFlashForm : public fw::FormView, public DocumentView {
public:
    explicit CFlashForm(CFerrowDoc& document);

    static constexpr int kButtonCount = 8;
    CHoverButton& Button(int index) { return buttons_.at(static_cast<size_t>(index)); }

    // The buttons of the recorder side for a recorder's presence; Cancel off. 1 when nothing changed.
    LRESULT EnableButtons(int enable);
    // Action buttons on or off; Cancel on exactly when both are 0 (a job runs).
    void SetButtonState(bool enable, bool noCancel);

    void OnUpdate(DocumentView* sender, UpdateHint hint, const HintData& data) override;

protected:
    void OnInitialUpdate() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnCommand(UINT id, UINT code, HWND control, LRESULT& result) override;

private:
    void OnCopyProgress(const jobs::JobProgress& progress);
    void OnDeleteProgress(const jobs::JobProgress& progress);
    void OnConvertProgress(const jobs::JobProgress& progress);
    void OnJobEnded(JobKind job, jobs::EndCode endCode);
    // A job begins: the buttons show the running state.
    void JobBegins();
    // A job has ended: the idle state, unless the other job still runs.
    void JobEnded();
    static void SetBar(CTextProgressCtrl& bar, int pos, const std::string& text);
    void SetStatusText(const std::string& text);
    void SendToFrame(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    std::array<CHoverButton, kButtonCount> buttons_;
    CTextProgressCtrl totalBar_;
    CTextProgressCtrl currentBar_;
    int lastEnable_ = 0;
};

} // namespace quillet

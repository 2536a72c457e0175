#pragma once
// A text progress bar placed in one pane of the main window's status bar, after a label.
#include "controls/TextProgressCtrl.h"

#include <string>

namespace quillet {

class CProgressBar : public CTextProgressCtrl {
public:
    CProgressBar() = default;
    ~CProgressBar() override;

    // Fails when the main window has no status bar.
    bool Create(const std::string& label, int sizePercent, int maxValue, bool smooth, int pane);
    void SetText(const std::string& label);
    void SetRange(int lower, int upper, int step);
    int SetPos(int pos);
    int SetStep(int step);

    // The rectangle the bar was last moved to, in status-bar coordinates.
    const RECT& Placement() const { return placed_; }
    static HWND FindStatusBar();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Place();
    void Show();

    HWND statusBar_ = nullptr;
    std::string label_;
    int sizePercent_ = 100;
    int pane_ = 0;
    std::string savedPaneText_;
    RECT placed_{};
};

} // namespace quillet

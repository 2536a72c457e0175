#pragma once
// A text progress bar placed in one pane of a status bar, after a label.
#include "controls/TextProgressCtrl.h"

#include <string>
#include <string_view>

namespace quillet {

class CProgressBar : public CTextProgressCtrl {
public:
    // The bar draws on `statusBar`, which outlives it.
    explicit CProgressBar(HWND statusBar) : statusBar_(statusBar) {}
    ~CProgressBar() override;

    // Fails without a status bar.
    bool Create(std::string_view label, int sizePercent, int maxValue, bool smooth, int pane);
    void SetText(std::string_view label);
    void SetRange(int lower, int upper, int step);
    int SetPos(int pos);
    int SetStep(int step);

    // The rectangle the bar was last moved to, in status-bar coordinates.
    const RECT& Placement() const { return placed_; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Place();
    void Show();

    HWND statusBar_;
    std::wstring label_;
    int sizePercent_ = 100;
    int pane_ = 0;
    std::wstring savedPaneText_;
    RECT placed_{};
};

} // namespace quillet

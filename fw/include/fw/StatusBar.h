#pragma once
// A status bar with fixed-width panes (widened to their text) and one pane that takes the width left over.
#include "fw/Wnd.h"

#include <string>
#include <string_view>
#include <vector>

namespace fw {

struct StatusPane {
    UINT id;      // string-table id of the pane's initial text, 0 for none
    bool stretch; // takes the width left over, at least `width`
    int width;
};

class StatusBar : public Wnd {
public:
    bool Create(HWND parent, UINT controlId);
    bool SetIndicators(std::vector<StatusPane> panes);

    // Follows the parent's size: call from the parent's WM_SIZE.
    void Reposition();
    int Height() const;

    int PaneCount() const { return static_cast<int>(panes_.size()); }
    const StatusPane& Pane(int index) const { return panes_.at(static_cast<size_t>(index)); }
    // A fixed pane grows to show the whole text; it never shrinks below its width.
    bool SetPaneText(int index, std::string_view text, bool update = true);
    std::string PaneText(int index) const;
    RECT PaneRect(int index) const;

private:
    void ApplyParts();
    void FitPaneTo(int index, std::wstring_view text);
    std::vector<StatusPane> panes_;
};

} // namespace fw

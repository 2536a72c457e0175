/*
 * Wraps the status-bar control with a list of panes, each with a fixed width or a stretch flag and
 * an optional string id. ApplyParts turns the panes into right-edge positions for SB_SETPARTS.
 * SetPaneText widens a fixed pane to fit its text before setting it. Reposition lets the bar
 * resize itself to its parent, then recomputes the parts. SetIndicators must come before any pane
 * text is set, since FitPaneTo looks panes up by index.
 */
#include "fw/StatusBar.h"

#include "fw/Resources.h"
#include "fw/Unicode.h"

#include <commctrl.h>

#include <algorithm>

namespace fw {

bool StatusBar::Create(HWND parent, UINT controlId)
{
    CreateParams p;
    p.className = STATUSCLASSNAMEW;
    p.style = WS_CHILD | WS_VISIBLE | CCS_BOTTOM;
    p.rect = {0, 0, 0, 0};
    p.parent = parent;
    p.idOrMenu = controlId;
    return Wnd::Create(p);
}

bool StatusBar::SetIndicators(std::vector<StatusPane> panes)
{
    // The parts are applied before the texts are set, so each part exists; a pane with id 0 starts
    // with no text.
    panes_ = std::move(panes);
    ApplyParts();
    for (int i = 0; i < PaneCount(); ++i) {
        if (panes_[static_cast<size_t>(i)].id != 0)
            SetPaneText(i, Resources::String(panes_[static_cast<size_t>(i)].id), false);
    }
    return true;
}

void StatusBar::Reposition()
{
    // A WM_SIZE with zero arguments makes the bar resize itself to its parent.
    Send(WM_SIZE, 0, 0);
    ApplyParts();
}

int StatusBar::Height() const
{
    RECT rc{};
    ::GetWindowRect(Handle(), &rc);
    return rc.bottom - rc.top;
}

void StatusBar::ApplyParts()
{
    if (panes_.empty())
        return;
    // fixed sums the widths of the panes that do not stretch.
    int fixed = 0;
    for (const auto& pane : panes_)
        fixed += pane.stretch ? 0 : pane.width;
    const int available = ClientRect().right;
    std::vector<int> edges;
    int right = 0;
    for (const auto& pane : panes_) {
        // Take a client 500 wide with a fixed pane of 100, a stretching pane of width 50 and a
        // fixed pane of 80. fixed is 180, the stretching pane gets max(50, 320) = 320, and the
        // edges are 100, 420 and 500.
        right += pane.stretch ? std::max(pane.width, available - fixed) : pane.width;
        edges.push_back(right);
    }
    Send(SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
}

bool StatusBar::SetPaneText(int index, std::string_view text, bool update)
{
    const std::wstring wide = Utf16(text);
    // The pane is widened before the text is set, so a longer text is not cut off.
    FitPaneTo(index, wide);
    bool ok = Send(SB_SETTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(wide.c_str())) != 0;
    if (update)
        ::UpdateWindow(Handle());
    return ok;
}

void StatusBar::FitPaneTo(int index, std::wstring_view text)
{
    StatusPane& pane = panes_.at(static_cast<size_t>(index));
    // A stretching pane takes its room from the bar, and without a window there is no font to
    // measure with.
    if (pane.stretch || !Handle())
        return;
    // The text's width in the bar's own font, plus the pane's borders on both sides.
    const HDC dc = ::GetDC(Handle());
    const HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(Send(WM_GETFONT)));
    SIZE extent{};
    ::GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &extent);
    ::SelectObject(dc, old);
    ::ReleaseDC(Handle(), dc);
    // needed is the text width plus two edge widths plus 6 pixels. A pane only grows to fit; a
    // shorter text never shrinks it.
    const int needed = extent.cx + 2 * ::GetSystemMetrics(SM_CXEDGE) + 6;
    if (needed <= pane.width)
        return;
    pane.width = needed;
    ApplyParts();
}

std::string StatusBar::PaneText(int index) const
{
    // The low word holds the length in characters; the high word carries drawing flags.
    const auto length = LOWORD(Send(SB_GETTEXTLENGTHW, static_cast<WPARAM>(index), 0));
    // One more character for the null the control writes; resize cuts it off again.
    std::wstring text(length + 1u, L'\0');
    Send(SB_GETTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(length);
    return Utf8(text);
}

RECT StatusBar::PaneRect(int index) const
{
    RECT rc{};
    Send(SB_GETRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rc));
    return rc;
}

} // namespace fw

/*
 * Shows a progress bar inside one pane of a status bar, after a label written as that pane's text.
 * Create sizes the bar to the pane and keeps the pane's previous text. Place recomputes the bar's
 * rectangle from the label width and sizePercent_, and moves the bar only when that rectangle
 * changes. WindowProc calls Place on each background erase so the bar follows pane moves. The
 * destructor hides the bar and restores the pane's text, and setting a position or step shows a
 * hidden bar first.
 */
#include "controls/ProgressBar.h"

#include "fw/FrameworkIds.h"
#include "fw/Resources.h"
#include "fw/Unicode.h"

#include <commctrl.h>

namespace quillet {
namespace {

std::wstring PaneText(HWND statusBar, int pane)
{
    // The low word of the reply is the length in characters; one more is allocated for the
    // terminating null the status bar writes, and the resize below drops it again.
    const auto length = LOWORD(::SendMessageW(statusBar, SB_GETTEXTLENGTHW, static_cast<WPARAM>(pane), 0));
    std::wstring text(length + 1u, L'\0');
    ::SendMessageW(statusBar, SB_GETTEXTW, static_cast<WPARAM>(pane), reinterpret_cast<LPARAM>(text.data()));
    text.resize(length);
    return text;
}

void SetPaneText(HWND statusBar, int pane, const std::wstring& text)
{
    ::SendMessageW(statusBar, SB_SETTEXTW, static_cast<WPARAM>(pane), reinterpret_cast<LPARAM>(text.c_str()));
}

int TextWidth(HDC dc, const std::wstring& text)
{
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

} // namespace

CProgressBar::~CProgressBar()
{
    if (!Handle())
        return;
    ::ShowWindow(Handle(), SW_HIDE);
    // Pane 0 gets the ready string from the resources instead of the text saved in Create.
    SetPaneText(statusBar_, pane_, pane_ != 0 ? savedPaneText_ : fw::Utf16(fw::Resources::String(IDS_READY)));
    Destroy();
}

bool CProgressBar::Create(std::string_view label, int sizePercent, int maxValue, bool smooth, int pane)
{
    if (!statusBar_)
        return false;
    RECT rect{};
    ::SendMessageW(statusBar_, SB_GETRECT, static_cast<WPARAM>(pane), reinterpret_cast<LPARAM>(&rect));
    if (!CTextProgressCtrl::Create(statusBar_, rect, 1, smooth))
        return false;
    SetRange(0, maxValue, 1);
    label_ = fw::Utf16(label);
    sizePercent_ = sizePercent;
    pane_ = pane;
    savedPaneText_ = PaneText(statusBar_, pane);
    Place();
    return true;
}

void CProgressBar::SetText(std::string_view label)
{
    label_ = fw::Utf16(label);
    Place();
}

void CProgressBar::SetRange(int lower, int upper, int step)
{
    if (!Handle())
        return;
    CTextProgressCtrl::SetRange(lower, upper);
    CTextProgressCtrl::SetStep(step);
}

void CProgressBar::Show()
{
    if (!::IsWindowVisible(Handle()))
        ::ShowWindow(Handle(), SW_SHOWNA);
}

int CProgressBar::SetPos(int pos)
{
    Show();
    return CTextProgressCtrl::SetPos(pos);
}

int CProgressBar::SetStep(int step)
{
    Show();
    return CTextProgressCtrl::SetStep(step);
}

void CProgressBar::Place()
{
    if (!Handle() || !statusBar_)
        return;
    // The label is written into the pane only while the bar is visible, so a bar not shown yet
    // leaves the pane's text alone.
    if (::IsWindowVisible(Handle())) {
        SetPaneText(statusBar_, pane_, label_);
        ::UpdateWindow(statusBar_);
    }
    RECT rect{};
    ::SendMessageW(statusBar_, SB_GETRECT, static_cast<WPARAM>(pane_), reinterpret_cast<LPARAM>(&rect));
    if (!label_.empty()) {
        HDC dc = ::GetDC(statusBar_);
        auto font = reinterpret_cast<HFONT>(::SendMessageW(statusBar_, WM_GETFONT, 0, 0));
        HGDIOBJ previous = font ? ::SelectObject(dc, font) : nullptr;
        // The bar starts after the label plus four space widths: a 60-pixel label with 3-pixel
        // spaces moves the left edge by 72.
        rect.left += TextWidth(dc, label_) + 4 * TextWidth(dc, L" ");
        if (previous)
            ::SelectObject(dc, previous);
        ::ReleaseDC(statusBar_, dc);
    }
    const int width = rect.right - rect.left;
    // Example: 200 pixels left after the label and sizePercent_ 75 take 25 * 200 / 100 = 50 off
    // the right, leaving 150. A label wider than the pane makes width negative, and the check
    // below then stops the right edge at the left one.
    rect.right -= (100 - sizePercent_) * width / 100;
    if (rect.right < rect.left)
        rect.right = rect.left;
    // A tenth of the height is trimmed off the top and the bottom: a 20-pixel pane loses 2 pixels
    // on each side.
    const int margin = (rect.bottom - rect.top) / 10;
    rect.top += margin;
    rect.bottom -= margin;
    if (!::EqualRect(&rect, &placed_)) {
        placed_ = rect;
        ::MoveWindow(Handle(), rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
    }
}

LRESULT CProgressBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ERASEBKGND) {
        // The status bar moves its panes when the window is resized: follow them.
        Place();
        ::InvalidateRect(Handle(), nullptr, FALSE);
        return 1;
    }
    return CTextProgressCtrl::WindowProc(message, wParam, lParam);
}

} // namespace quillet

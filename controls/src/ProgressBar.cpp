#include "controls/ProgressBar.h"

#include "fw/FrameworkIds.h"
#include "fw/Resources.h"

#include <commctrl.h>

namespace quillet {
namespace {

std::string PaneText(HWND statusBar, int pane)
{
    const auto length = LOWORD(::SendMessageA(statusBar, SB_GETTEXTLENGTHA, static_cast<WPARAM>(pane), 0));
    std::string text(length + 1u, '\0');
    ::SendMessageA(statusBar, SB_GETTEXTA, static_cast<WPARAM>(pane), reinterpret_cast<LPARAM>(text.data()));
    text.resize(length);
    return text;
}

int TextWidth(HDC dc, const std::string& text)
{
    SIZE size{};
    ::GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

} // namespace

CProgressBar::~CProgressBar()
{
    if (!Handle())
        return;
    ::ShowWindow(Handle(), SW_HIDE);
    const std::string restored = pane_ != 0 ? savedPaneText_ : fw::Resources::String(IDS_READY);
    ::SendMessageA(statusBar_, SB_SETTEXTA, static_cast<WPARAM>(pane_), reinterpret_cast<LPARAM>(restored.c_str()));
    Destroy();
}

bool CProgressBar::Create(const std::string& label, int sizePercent, int maxValue, bool smooth, int pane)
{
    if (!statusBar_)
        return false;
    RECT rect{};
    ::SendMessageA(statusBar_, SB_GETRECT, static_cast<WPARAM>(pane), reinterpret_cast<LPARAM>(&rect));
    if (!CTextProgressCtrl::Create(statusBar_, rect, 1, smooth))
        return false;
    SetRange(0, maxValue, 1);
    label_ = label;
    sizePercent_ = sizePercent;
    pane_ = pane;
    savedPaneText_ = PaneText(statusBar_, pane);
    Place();
    return true;
}

void CProgressBar::SetText(const std::string& label)
{
    label_ = label;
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
    if (::IsWindowVisible(Handle())) {
        ::SendMessageA(statusBar_, SB_SETTEXTA, static_cast<WPARAM>(pane_), reinterpret_cast<LPARAM>(label_.c_str()));
        ::UpdateWindow(statusBar_);
    }
    RECT rect{};
    ::SendMessageA(statusBar_, SB_GETRECT, static_cast<WPARAM>(pane_), reinterpret_cast<LPARAM>(&rect));
    if (!label_.empty()) {
        HDC dc = ::GetDC(statusBar_);
        auto font = reinterpret_cast<HFONT>(::SendMessageA(statusBar_, WM_GETFONT, 0, 0));
        HGDIOBJ previous = font ? ::SelectObject(dc, font) : nullptr;
        rect.left += TextWidth(dc, label_) + 4 * TextWidth(dc, " ");
        if (previous)
            ::SelectObject(dc, previous);
        ::ReleaseDC(statusBar_, dc);
    }
    const int width = rect.right - rect.left;
    rect.right -= (100 - sizePercent_) * width / 100;
    if (rect.right < rect.left)
        rect.right = rect.left;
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

#include "controls/HoverButton.h"

#include "fw/Unicode.h"

#include <commctrl.h>

namespace quillet {

bool CHoverButton::LoadBitmap(int resourceId)
{
    bitmap_.reset(::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resourceId), IMAGE_BITMAP, 0, 0,
                               LR_LOADMAP3DCOLORS));
    BITMAP info{};
    if (bitmap_)
        ::GetObjectW(bitmap_.get(), sizeof info, &info);
    pictureSize_ = {info.bmWidth / 4, info.bmHeight};
    ::SetWindowPos(Handle(), HWND_TOP, 0, 0, pictureSize_.cx, pictureSize_.cy, SWP_NOMOVE | SWP_NOOWNERZORDER);
    return true;
}

void CHoverButton::EnsureToolTip()
{
    if (toolTip_)
        return;
    toolTip_ = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (toolTip_)
        ::SendMessageW(toolTip_, TTM_ACTIVATE, FALSE, 0);
}

void CHoverButton::SetToolTipText(const char* text, bool activate)
{
    if (text)
        SetToolTipText(std::string_view(text), activate);
}

void CHoverButton::SetToolTipText(std::string_view text, bool activate)
{
    EnsureToolTip();
    if (!toolTip_)
        return;
    std::wstring tip = fw::Utf16(text);
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = Handle();
    tool.uId = 1;
    tool.lpszText = tip.data();
    if (!hasTool_) {
        tool.rect = ClientRect();
        hasTool_ = ::SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)) != FALSE;
    } else {
        ::SendMessageW(toolTip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    ::SendMessageW(toolTip_, TTM_ACTIVATE, activate ? TRUE : FALSE, 0);
}

CHoverButton::Picture CHoverButton::PictureFor(UINT itemState) const
{
    if (itemState & ODS_SELECTED)
        return kPressed;
    if (itemState & ODS_DISABLED)
        return kDisabled;
    return m_bHover ? kHovered : kNormal;
}

void CHoverButton::Draw(const DRAWITEMSTRUCT& item) const
{
    if (!bitmap_)
        return;
    fw::UniqueMemoryDc source(::CreateCompatibleDC(item.hDC));
    fw::SelectObjectScope select(source.get(), bitmap_.get());
    const int x = PictureFor(item.itemState) * pictureSize_.cx;
    ::BitBlt(item.hDC, 0, 0, pictureSize_.cx, pictureSize_.cy, source.get(), x, 0, SRCCOPY);
}

void CHoverButton::SetHover(bool hover)
{
    m_bHover = hover;
    ::InvalidateRect(Handle(), nullptr, FALSE);
}

bool CHoverButton::OnReflected(UINT message, WPARAM, LPARAM lParam, LRESULT& result)
{
    if (message != WM_DRAWITEM)
        return false;
    Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    result = TRUE;
    return true;
}

LRESULT CHoverButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY || message == WM_NCDESTROY) {
        toolTip_ = nullptr; // owned by the button: it goes with it
        hasTool_ = false;
        return Wnd::WindowProc(message, wParam, lParam);
    }
    EnsureToolTip();
    if (toolTip_) {
        MSG msg{Handle(), message, wParam, lParam, 0, {}};
        ::SendMessageW(toolTip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
    }
    switch (message) {
    case WM_MOUSEMOVE:
        if (!m_bTracking) {
            TRACKMOUSEEVENT track{sizeof track, TME_HOVER | TME_LEAVE, Handle(), 1};
            m_bTracking = ::TrackMouseEvent(&track) != FALSE;
        }
        break;
    case WM_MOUSEHOVER:
        SetHover(true);
        break;
    case WM_MOUSELEAVE:
        m_bTracking = false;
        SetHover(false);
        break;
    case WM_SETFOCUS:
        SetHover(true);
        break;
    case WM_KILLFOCUS:
        SetHover(false);
        break;
    default:
        break;
    }
    return Wnd::WindowProc(message, wParam, lParam);
}

} // namespace quillet

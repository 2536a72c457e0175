/*
 * An owner-drawn button that paints one of four same-sized pictures cut side by side from a single
 * bitmap, choosing the picture from the draw state and a hover flag. The flag is set by mouse
 * hover and keyboard focus and cleared by mouse leave and focus loss; each change repaints the
 * button. A tooltip window is created on first need and receives every message through a relay so
 * it can time its own showing. Painting runs through the reflected WM_DRAWITEM, so the parent must
 * reflect it.
 */
#include "controls/HoverButton.h"

#include "fw/Unicode.h"

#include <commctrl.h>

namespace quillet {

bool CHoverButton::LoadBitmap(int resourceId)
{
    m_bitmap.reset(::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resourceId), IMAGE_BITMAP, 0, 0,
                                LR_LOADMAP3DCOLORS));
    BITMAP info{};
    if (m_bitmap)
        ::GetObjectW(m_bitmap.get(), sizeof info, &info);
    // The bitmap holds four pictures in one row, so each is a quarter of its width: a 96 by 24
    // bitmap gives 24 by 24 pictures. If loading fails, `info` stays zeroed, the size becomes 0 by
    // 0 and Draw does nothing.
    m_pictureSize = {info.bmWidth / 4, info.bmHeight};
    ::SetWindowPos(Handle(), HWND_TOP, 0, 0, m_pictureSize.cx, m_pictureSize.cy, SWP_NOMOVE | SWP_NOOWNERZORDER);
    return true;
}

void CHoverButton::EnsureToolTip()
{
    // Created only once; this runs on every message, so the tooltip exists before the first relay.
    if (m_hToolTip)
        return;
    m_hToolTip =
        ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr, ::GetModuleHandleW(nullptr), nullptr);
    // It starts inactive, and only SetToolTipText activates it.
    if (m_hToolTip)
        ::SendMessageW(m_hToolTip, TTM_ACTIVATE, FALSE, 0);
}

void CHoverButton::SetToolTipText(const char* text, bool activate)
{
    // A null text leaves the tooltip unchanged.
    if (text)
        SetToolTipText(std::string_view(text), activate);
}

void CHoverButton::SetToolTipText(std::string_view text, bool activate)
{
    EnsureToolTip();
    if (!m_hToolTip)
        return;
    std::wstring tip = fw::Utf16(text);
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = Handle();
    // The one tool id that both adding and updating use.
    tool.uId = 1;
    tool.lpszText = tip.data();
    // The first call adds a tool covering the client area; later calls change only the text. If
    // adding fails, the flag stays false and the next call tries to add again.
    if (!m_bHasTool) {
        tool.rect = ClientRect();
        m_bHasTool = ::SendMessageW(m_hToolTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)) != FALSE;
    } else {
        ::SendMessageW(m_hToolTip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    ::SendMessageW(m_hToolTip, TTM_ACTIVATE, activate ? TRUE : FALSE, 0);
}

CHoverButton::Picture CHoverButton::PictureFor(UINT itemState) const
{
    // Pressed wins over disabled, and both win over hover.
    if (itemState & ODS_SELECTED)
        return kPressed;
    if (itemState & ODS_DISABLED)
        return kDisabled;
    return m_bHover ? kHovered : kNormal;
}

void CHoverButton::Draw(const DRAWITEMSTRUCT& item) const
{
    if (!m_bitmap)
        return;
    fw::UniqueMemoryDc source(::CreateCompatibleDC(item.hDC));
    fw::SelectObjectScope select(source.get(), m_bitmap.get());
    // The picture's value is its slot in the strip: slot 2 with 24-pixel pictures is read from x
    // 48.
    const int x = PictureFor(item.itemState) * m_pictureSize.cx;
    ::BitBlt(item.hDC, 0, 0, m_pictureSize.cx, m_pictureSize.cy, source.get(), x, 0, SRCCOPY);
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
    // TRUE tells the parent the item was drawn.
    result = TRUE;
    return true;
}

LRESULT CHoverButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY || message == WM_NCDESTROY) {
        m_hToolTip = nullptr; // owned by the button: it goes with it
        m_bHasTool = false;
        return Wnd::WindowProc(message, wParam, lParam);
    }
    // Every message is relayed, so the tooltip sees the mouse moves it needs.
    EnsureToolTip();
    if (m_hToolTip) {
        MSG msg{Handle(), message, wParam, lParam, 0, {}};
        ::SendMessageW(m_hToolTip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
    }
    switch (message) {
    case WM_MOUSEMOVE:
        // Hover and leave tracking are requested once and then answered once; the flag stops a new
        // request on every move until WM_MOUSELEAVE clears it.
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
    // Keyboard focus shows the same picture as the mouse hovering.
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

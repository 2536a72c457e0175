/*
 * Wraps the platform progress control but paints it itself: a sunken frame, a filled bar for the
 * position, an optional second segment after it in its own colour, and centred text. The text is
 * drawn in one colour over the bar and in another over the rest. Painting goes through CMemDC.
 * SetPos keeps the platform control's position in step while suppressing its redraw, and asks for
 * a repaint only when the bar's pixel width changes. WM_SETTEXT stores the text in m_strText, and
 * WM_GETTEXT serves it back.
 */
#include "controls/TextProgressCtrl.h"

#include "controls/MemDC.h"
#include "fw/Unicode.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>

namespace quillet {
namespace {

// The constructor calls this to give each control its own copy of the stock GUI font.
HFONT CopyOfDefaultGuiFont()
{
    LOGFONTW font{};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    return ::CreateFontIndirectW(&font);
}

void Fill(HDC dc, const RECT& rect, COLORREF colour)
{
    if (rect.right <= rect.left)
        return;
    ::SetBkColor(dc, colour);
    ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
}

void Line(HDC dc, COLORREF colour, std::initializer_list<POINT> points)
{
    // Each call makes a 2-pixel pen. The scope is declared after the pen, so it puts the previous
    // pen back before the pen is released.
    fw::UniqueGdiObject pen(::CreatePen(PS_SOLID, 2, colour));
    fw::SelectObjectScope select(dc, pen.get());
    auto p = points.begin();
    ::MoveToEx(dc, p->x, p->y, nullptr);
    // At least one point is needed: the first is where the line starts, and each later one ends a
    // segment.
    for (++p; p != points.end(); ++p)
        ::LineTo(dc, p->x, p->y);
}

} // namespace

CTextProgressCtrl::CTextProgressCtrl()
    : m_crBar(::GetSysColor(COLOR_HIGHLIGHT)),
      m_crSecond(RGB(10, 255, 10)),
      m_crBack(::GetSysColor(COLOR_BTNFACE)),
      m_crText(::GetSysColor(COLOR_HIGHLIGHT)),
      m_crTextOnBar(::GetSysColor(COLOR_WINDOW)),
      m_font(CopyOfDefaultGuiFont())
{}

bool CTextProgressCtrl::Create(HWND parent, const RECT& rect, UINT id, bool smooth, bool visible)
{
    fw::CreateParams p;
    p.className = PROGRESS_CLASSW;
    p.style = WS_CHILD | (visible ? WS_VISIBLE : 0) | (smooth ? PBS_SMOOTH : 0);
    p.rect = {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    p.parent = parent;
    p.idOrMenu = id;
    return Wnd::Create(p);
}

std::string CTextProgressCtrl::TextShown() const { return fw::Utf8(m_strText); }

void CTextProgressCtrl::SetRange(int lower, int upper)
{
    m_nLower = lower;
    m_nUpper = upper;
    Send(PBM_SETRANGE32, static_cast<WPARAM>(lower), upper);
}

int CTextProgressCtrl::SetPos(int pos)
{
    if (!Handle())
        return -1;
    // The platform control repaints itself at once on a new position; it is only kept in step here,
    // the painting is ours and happens below when the bar's width changes.
    Send(WM_SETREDRAW, FALSE, 0);
    Send(PBM_SETPOS, static_cast<WPARAM>(pos), 0);
    Send(WM_SETREDRAW, TRUE, 0);
    const int previous = std::exchange(m_nPos, pos);
    const RECT client = ClientRect();
    const int span = m_nUpper - m_nLower;
    // Example: range 0..200, position 50 and a client 400 wide give 50 / 200 * 400 = 100. An empty
    // range gives 0.
    const int width = span != 0 ? static_cast<int>(static_cast<double>(pos - m_nLower) / span * client.right) : 0;
    if (width != m_nBarWidth) {
        m_nBarWidth = width;
        ::RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
    return previous;
}

int CTextProgressCtrl::SetStep(int step) { return std::exchange(m_nStep, step); }

int CTextProgressCtrl::SetSecond(int length)
{
    if (!Handle())
        return -1;
    // The second segment is kept between 0 and what is left above the position: with upper 100 and
    // position 70, a request of 50 becomes 30.
    m_nSecond = std::clamp(length, 0, std::max(0, m_nUpper - m_nPos));
    return 0;
}

void CTextProgressCtrl::DrawText(HDC dc, const RECT& client, const RECT& clip, COLORREF colour) const
{
    if (clip.right <= clip.left)
        return;
    const int saved = ::SaveDC(dc);
    ::IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
    ::SetTextColor(dc, colour);
    RECT rect = client;
    ::DrawTextW(dc, m_strText.c_str(), static_cast<int>(m_strText.size()), &rect,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    ::RestoreDC(dc, saved);
}

void CTextProgressCtrl::Draw(HDC dc) const
{
    // An empty or reversed range paints nothing at all, not even the frame.
    if (m_nLower >= m_nUpper)
        return;
    const RECT client = ClientRect();
    Fill(dc, client, ::GetSysColor(COLOR_BTNFACE));
    Line(dc, ::GetSysColor(COLOR_BTNSHADOW),
         {{client.right, client.top}, {client.left, client.top}, {client.left, client.bottom}});
    Line(dc, ::GetSysColor(COLOR_BTNHIGHLIGHT),
         {{client.left, client.bottom}, {client.right, client.bottom}, {client.right, client.top}});

    RECT inner = client;
    ::InflateRect(&inner, -2, -2);
    const int innerWidth = inner.right - inner.left;
    const double fraction = static_cast<double>(m_nPos - m_nLower) / (m_nUpper - m_nLower);
    RECT bar{inner.left, inner.top, inner.left + static_cast<int>(fraction * innerWidth), inner.bottom};
    Fill(dc, bar, m_crBar);

    RECT second{bar.right, inner.top, bar.right, inner.bottom};
    if (m_nSecond != 0 && m_nUpper > 0) {
        // The second segment's width is its share of m_nUpper, not of the range, applied to the
        // space right of the bar: m_nSecond 30, upper 100 and 200 pixels left give 60.
        second.right += static_cast<int>(static_cast<double>(m_nSecond) / m_nUpper * (inner.right - bar.right));
        Fill(dc, second, m_crSecond);
    }
    Fill(dc, {second.right, inner.top, inner.right, inner.bottom}, m_crBack);

    if (m_bShowText) {
        fw::SelectObjectScope select(dc, m_font.get());
        ::SetBkMode(dc, TRANSPARENT);
        // The text is drawn twice, each time clipped to one part, so the letters change colour
        // where the bar ends. No text is drawn over the second segment.
        DrawText(dc, client, bar, m_crTextOnBar);
        DrawText(dc, client, {second.right, inner.top, client.right, inner.bottom}, m_crText);
    }
}

LRESULT CTextProgressCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(Handle(), &ps);
        {
            // The inner scope destroys the memory DC, which copies its picture onto the window
            // before EndPaint.
            CMemDC memory(dc);
            Draw(memory.Get());
        }
        ::EndPaint(Handle(), &ps);
        return 0;
    }
    case WM_PRINTCLIENT:
        Draw(reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        // Resets the stored width so that the next SetPos giving a non-negative width repaints at
        // the new size.
        m_nBarWidth = -1;
        break;
    case WM_SETTEXT: {
        const wchar_t* text = lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"";
        if (m_strText != text) {
            m_strText = text;
            ::InvalidateRect(Handle(), nullptr, FALSE);
        }
        return TRUE;
    }
    case WM_GETTEXT: {
        if (wParam == 0)
            return 0;
        // At most wParam - 1 characters are copied so that the terminating null fits, and the
        // count returned leaves that null out.
        const size_t count = std::min(static_cast<size_t>(wParam) - 1, m_strText.size());
        auto* buffer = reinterpret_cast<wchar_t*>(lParam);
        std::wmemcpy(buffer, m_strText.data(), count);
        buffer[count] = L'\0';
        return static_cast<LRESULT>(count);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(m_strText.size());
    default:
        break;
    }
    return Wnd::WindowProc(message, wParam, lParam);
}

} // namespace quillet

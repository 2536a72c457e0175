#pragma once
// A progress bar that paints itself: sunken frame, filled bar, an optional second segment
// after the bar, and a centred text drawn in one colour over the bar and another over the rest.
#include "fw/Handle.h"
#include "fw/Wnd.h"

#include <string>

namespace quillet {

class CTextProgressCtrl : public fw::Wnd {
public:
    CTextProgressCtrl();

    // Creates the control as a child window, or takes over one made from a dialog template.
    bool Create(HWND parent, const RECT& rect, UINT id, bool smooth, bool visible = true);
    void Attach(HWND progressControl) { Subclass(progressControl); }

    void SetRange(int lower, int upper);
    int SetPos(int pos);
    int SetStep(int step);
    int SetSecond(int length);

    int Pos() const { return m_nPos; }
    int Second() const { return m_nSecond; }
    int Upper() const { return m_nUpper; }
    int BarWidth() const { return m_nBarWidth; }
    std::string TextShown() const;

    // Paints the whole control on a device context (used by WM_PAINT and WM_PRINTCLIENT).
    void Draw(HDC dc) const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    int m_nPos = 0;
    int m_nSecond = 0;
    int m_nStep = 1;
    int m_nUpper = 100;
    int m_nLower = 0;
    std::wstring m_strText; // the window text, as Windows gives it
    bool m_bShowText = true;
    int m_nBarWidth = -1;
    COLORREF m_crBar;
    COLORREF m_crSecond;
    COLORREF m_crBack;
    COLORREF m_crText;
    COLORREF m_crTextOnBar;
    fw::UniqueGdiObject m_font;

private:
    void DrawText(HDC dc, const RECT& client, const RECT& clip, COLORREF colour) const;
};

} // namespace quillet

#pragma once
// A visible top-level window for tests to put children in, and what the
// splitter tests do to a splitter: give it panes and drag its bar.
#include "fw/Splitter.h"
#include "fw/Wnd.h"

namespace fw::testing {

class TopWindow : public Wnd {
public:
    explicit TopWindow(int clientWidth = 600, int clientHeight = 400)
    {
        RECT rc{0, 0, clientWidth, clientHeight};
        ::AdjustWindowRectEx(&rc, WS_OVERLAPPEDWINDOW, FALSE, 0);
        CreateParams p;
        p.title = L"fw test";
        p.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN;
        p.rect = {10, 10, rc.right - rc.left, rc.bottom - rc.top};
        Create(p);
    }
};

inline void PumpMessages()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// Makes `splitter` a rows x columns grid in `parent`, with a pane in every cell.
inline bool CreateWithPanes(SplitterWnd& splitter, HWND parent, int rows, int columns)
{
    if (!splitter.CreateStatic(parent, rows, columns, 1))
        return false;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, splitter.Handle(),
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(SplitterWnd::PaneId(row, column))), nullptr,
                              nullptr);
    return true;
}

// Presses the left button at `from`, moves to `to` and lets go there.
inline void DragWithMouse(const Wnd& window, POINT from, POINT to)
{
    window.Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    window.Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    window.Send(WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
}

} // namespace fw::testing

#pragma once
// A visible top-level window for tests to put children in.
#include "fw/Wnd.h"

namespace fw::test {

class TopWindow : public Wnd {
public:
    explicit TopWindow(int clientWidth = 600, int clientHeight = 400)
    {
        RECT rc{0, 0, clientWidth, clientHeight};
        ::AdjustWindowRectEx(&rc, WS_OVERLAPPEDWINDOW, FALSE, 0);
        CreateParams p;
        p.title = "fw test";
        p.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN;
        p.rect = {10, 10, rc.right - rc.left, rc.bottom - rc.top};
        Create(p);
    }
};

inline void PumpMessages()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

}  // namespace fw::test

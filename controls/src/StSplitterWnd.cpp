#include "controls/StSplitterWnd.h"

namespace quillet {

LRESULT CStSplitterWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
        return 0;
    case WM_SETCURSOR:
        return Default(message, wParam, lParam); // no sizing cursor over the bars
    default:
        return SplitterWnd::WindowProc(message, wParam, lParam);
    }
}

} // namespace quillet

#include "controls/ListViewCtrlEx.h"

namespace quillet {

LRESULT CListViewCtrlEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The list's own handling first, then the extension's.
    const auto afterList = [&](auto followUp) {
        const LRESULT result = Default(message, wParam, lParam);
        followUp();
        return result;
    };
    switch (message) {
    case WM_ERASEBKGND:
        if (OnEraseBackground(reinterpret_cast<HDC>(wParam)))
            return TRUE;
        break;
    case WM_HSCROLL:
        return afterList([this] { OnHorizontalScroll(); });
    case WM_SETFOCUS:
        return afterList([this] { OnSetFocus(); });
    case WM_KILLFOCUS:
        return afterList([this] { OnKillFocus(); });
    case WM_SYSCOLORCHANGE:
        return afterList([this] { OnSysColorChange(); });
    default:
        break;
    }
    return ListView::WindowProc(message, wParam, lParam);
}

bool CListViewCtrlEx::OnNotify(NMHDR& header, LRESULT&)
{
    if (header.hwndFrom != Header())
        return false;
    switch (header.code) {
    case HDN_ITEMCHANGEDW:
    case HDN_ENDTRACKW:
        OnHeaderChanged();
        break;
    default:
        break;
    }
    return false; // the list still does its own work
}

bool CListViewCtrlEx::OnReflected(UINT message, WPARAM, LPARAM lParam, LRESULT& result)
{
    if (message != WM_NOTIFY)
        return false;
    auto& header = *reinterpret_cast<NMHDR*>(lParam);
    switch (header.code) {
    case LVN_COLUMNCLICK:
        result = 0;
        return OnColumnClick(*reinterpret_cast<NMLISTVIEW*>(lParam));
    case NM_CUSTOMDRAW:
        return OnCustomDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(lParam), result);
    case LVN_DELETEALLITEMS:
        // Nothing here follows single rows out: without this, emptying a big folder's list
        // costs a notification a row, about a fifth of its refill.
        result = TRUE;
        return true;
    default:
        return false;
    }
}

} // namespace quillet

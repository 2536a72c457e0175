/*
 * Lays out a grid of panes separated by bars kBarSize pixels wide and lets the user drag the bars.
 * Each row and column is a Track with an ideal, a minimum and a current size. Distribute turns the
 * ideals into current sizes for the client area, and RecalcLayout moves each pane Pane(r, c) in
 * one deferred batch. HitBar maps a point to a bar. A drag changes the ideal of the track before
 * the bar and lays the grid out again on each mouse move. CreateStatic fixes the track counts, so
 * it must run before any size is set or read.
 */
#include "fw/Splitter.h"

#include <windowsx.h>

#include <algorithm>

namespace fw {

bool SplitterWnd::CreateStatic(HWND parent, int rows, int columns, UINT controlId, const wchar_t* className)
{
    // Every track starts as a default Track; its sizes come later from SetRowInfo or
    // SetColumnInfo.
    rows_.assign(static_cast<size_t>(rows), Track{});
    columns_.assign(static_cast<size_t>(columns), Track{});
    CreateParams p;
    p.className = className;
    p.style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
    p.rect = {0, 0, 0, 0};
    p.parent = parent;
    p.idOrMenu = controlId;
    return Create(p);
}

void SplitterWnd::SetRowInfo(int row, int ideal, int minimum)
{
    // at throws std::out_of_range for a row outside the count that CreateStatic set.
    auto& track = rows_.at(static_cast<size_t>(row));
    track.ideal = ideal;
    track.minimum = minimum;
}

void SplitterWnd::GetRowInfo(int row, int& current, int& minimum) const
{
    const auto& track = rows_.at(static_cast<size_t>(row));
    // current is the size from the last layout, not the ideal.
    current = track.current;
    minimum = track.minimum;
}

void SplitterWnd::SetColumnInfo(int column, int ideal, int minimum)
{
    auto& track = columns_.at(static_cast<size_t>(column));
    track.ideal = ideal;
    track.minimum = minimum;
}

void SplitterWnd::GetColumnInfo(int column, int& current, int& minimum) const
{
    const auto& track = columns_.at(static_cast<size_t>(column));
    current = track.current;
    minimum = track.minimum;
}

// Gives each track its ideal, capped by the room left, and a bar after it; the last track takes
// whatever remains. With total 300 and a first ideal of 100, the first track gets 100 and the last
// gets 300 - 100 - kBarSize.
void SplitterWnd::Distribute(std::vector<Track>& tracks, int total)
{
    int position = 0;
    for (size_t i = 0; i < tracks.size(); ++i) {
        auto& track = tracks[i];
        // left never goes below zero, so tracks that fall past the edge get 0.
        const int left = std::max(0, total - position);
        if (i + 1 == tracks.size())
            track.current = left;
        else if (track.ideal < track.minimum)
            track.current = 0; // too small to be useful: hidden
        else
            track.current = std::min(track.ideal, left);
        // A hidden track still takes a bar's width.
        position += track.current + kBarSize;
    }
}

void SplitterWnd::RecalcLayout()
{
    const RECT client = ClientRect();
    Distribute(rows_, client.bottom);
    Distribute(columns_, client.right);
    // If BeginDeferWindowPos or a later DeferWindowPos returns null, the remaining panes are not
    // moved, but the window is still invalidated.
    HDWP batch = ::BeginDeferWindowPos(Rows() * Columns());
    int y = 0;
    for (int r = 0; r < Rows(); ++r) {
        int x = 0;
        const int height = rows_[static_cast<size_t>(r)].current;
        for (int c = 0; c < Columns(); ++c) {
            const int width = columns_[static_cast<size_t>(c)].current;
            // An empty pane slot is skipped but still takes its space in the grid.
            if (HWND pane = Pane(r, c); pane && batch)
                batch = ::DeferWindowPos(batch, pane, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
            x += width + kBarSize;
        }
        y += height + kBarSize;
    }
    if (batch)
        ::EndDeferWindowPos(batch);
    ::InvalidateRect(Handle(), nullptr, TRUE);
}

// Walks the row edges first, then the column edges. A bar starts where a track ends and runs for
// kBarSize pixels. No bar follows the last track, so each loop stops one short. Where a row bar
// and a column bar cross, the row bar wins.
bool SplitterWnd::HitBar(POINT pt, bool& rowBar, int& index) const
{
    int edge = 0;
    for (int r = 0; r + 1 < Rows(); ++r) {
        edge += rows_[static_cast<size_t>(r)].current;
        if (pt.y >= edge && pt.y < edge + kBarSize) {
            rowBar = true;
            index = r;
            return true;
        }
        edge += kBarSize;
    }
    edge = 0;
    for (int c = 0; c + 1 < Columns(); ++c) {
        edge += columns_[static_cast<size_t>(c)].current;
        if (pt.x >= edge && pt.x < edge + kBarSize) {
            rowBar = false;
            index = c;
            return true;
        }
        edge += kBarSize;
    }
    return false;
}

// WS_CLIPCHILDREN keeps the panes out of the painted area, so only the bars get filled.
void SplitterWnd::Paint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(Handle(), &ps);
    ::FillRect(dc, &ps.rcPaint, ::GetSysColorBrush(COLOR_BTNFACE));
    ::EndPaint(Handle(), &ps);
}

LRESULT SplitterWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        // A minimized or zero-sized client is skipped, and the panes stay where they were.
        if (wParam != SIZE_MINIMIZED && LOWORD(lParam) > 0 && HIWORD(lParam) > 0)
            RecalcLayout();
        return 0;
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        // Returning 1 reports the background as erased; Paint does the filling.
        return 1;
    case WM_SETCURSOR: {
        POINT pt;
        ::GetCursorPos(&pt);
        ::ScreenToClient(Handle(), &pt);
        bool rowBar = false;
        int index = 0;
        // A sizing cursor is set only when the cursor is over the splitter itself, not over a
        // pane; otherwise default handling picks the cursor.
        if (reinterpret_cast<HWND>(wParam) == Handle() && HitBar(pt, rowBar, index)) {
            ::SetCursor(::LoadCursorW(nullptr, rowBar ? IDC_SIZENS : IDC_SIZEWE));
            return TRUE;
        }
        break;
    }
    case WM_LBUTTONDOWN: {
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // HitBar writes dragRowBar_ and dragIndex_ only on a hit. The capture keeps mouse moves
        // coming even when the mouse leaves the window.
        if (HitBar(pt, dragRowBar_, dragIndex_)) {
            dragging_ = true;
            ::SetCapture(Handle());
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        if (dragging_) {
            // The bar follows the mouse: the track before it ends where the mouse is.
            int start = 0;
            auto& tracks = dragRowBar_ ? rows_ : columns_;
            // start is where the dragged track begins: the tracks before it plus one bar each.
            for (int i = 0; i < dragIndex_; ++i)
                start += tracks[static_cast<size_t>(i)].current + kBarSize;
            const int mouse = dragRowBar_ ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam);
            auto& track = tracks[static_cast<size_t>(dragIndex_)];
            const Track& next = tracks[static_cast<size_t>(dragIndex_) + 1];
            // Neither pane beside the bar gets smaller than its minimum.
            const int most = track.current + next.current - next.minimum;
            // With start at 0 and the numbers above, a mouse at 300 gives 250, and a mouse at or
            // before start gives the track's own minimum.
            track.ideal = std::max(track.minimum, std::min(mouse - start, most));
            RecalcLayout();
        }
        return 0;
    case WM_LBUTTONUP:
    // WM_CANCELMODE also ends a drag, so the capture is released.
    case WM_CANCELMODE:
        if (dragging_) {
            dragging_ = false;
            ::ReleaseCapture();
        }
        return 0;
    default:
        break;
    }
    return Wnd::WindowProc(message, wParam, lParam);
}

} // namespace fw

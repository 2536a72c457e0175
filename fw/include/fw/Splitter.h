#pragma once
// A static splitter: a fixed grid of panes separated by bars, each row and column with an
// ideal and a minimum size. The last row and column take whatever space is left.
#include "fw/Wnd.h"

#include <vector>

namespace fw {

class SplitterWnd : public Wnd {
public:
    static constexpr int kBarSize = 6;
    static constexpr UINT kFirstPaneId = 0xE900;

    // `className` names a window class registered with WndProcThunk; null for our default class.
    bool CreateStatic(HWND parent, int rows, int columns, UINT controlId, const wchar_t* className = nullptr);

    int Rows() const { return static_cast<int>(rows_.size()); }
    int Columns() const { return static_cast<int>(columns_.size()); }
    // The control id a pane's window must carry; panes are children of the splitter.
    static UINT PaneId(int row, int column) { return kFirstPaneId + static_cast<UINT>(row * 16 + column); }
    HWND Pane(int row, int column) const { return ::GetDlgItem(Handle(), static_cast<int>(PaneId(row, column))); }

    void SetRowInfo(int row, int ideal, int minimum);
    void GetRowInfo(int row, int& current, int& minimum) const;
    void SetColumnInfo(int column, int ideal, int minimum);
    void GetColumnInfo(int column, int& current, int& minimum) const;

    void RecalcLayout();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct Track {
        int ideal = 0;
        int minimum = 0;
        int current = 0;
    };
    static void Distribute(std::vector<Track>& tracks, int total);
    // The bar under a client point: its track index, with `vertical` telling rows from columns.
    bool HitBar(POINT pt, bool& rowBar, int& index) const;
    void Paint();

    std::vector<Track> rows_;
    std::vector<Track> columns_;
    bool dragging_ = false;
    bool dragRowBar_ = false;
    int dragIndex_ = 0;
};

} // namespace fw

#pragma once
// The extended list view the file lists derive from: dragging the selected rows with one
// composite image, telling the main window when they are dropped on the other list, and
// selecting all rows with the A key.
#include "controls/ListViewCtrlEx.h"
#include "fw/ImageList.h"

#include <memory>
#include <vector>

namespace quillet {

// Where dropped rows go: dropping them on `target` sends `message` (0, 0) to `notify`.
struct DropSettings {
    HWND target = nullptr;
    UINT message = 0;
    HWND notify = nullptr;
    HCURSOR dropCursor = nullptr;   // over the target
    HCURSOR noDropCursor = nullptr; // elsewhere
};

class CListViewEx : public CListViewCtrlEx {
public:
    CListViewEx();
    ~CListViewEx() override;

    void SetDropSettings(const DropSettings& settings) { drop_ = settings; }

    // One image of the visible selected rows, with its top-left corner in client coordinates;
    // null when no selected row is visible.
    fw::UniqueImageList CreateDragImageEx(POINT& topLeft) const;
    // Selects every row when `key` is the A key; tells whether it did.
    bool SelectAll(UINT key);
    // Focuses the first row when the list has rows and none is selected.
    void FocusFirstRowIfNoneSelected();
    bool IsDragging() const { return drag_ != nullptr; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    class DragSession;
    void BeginDrag(POINT start);
    void DragTo(POINT client) const;
    void Drop(POINT client);
    void EndDrag();
    POINT ToScreen(POINT client) const;
    // The selected rows from the top row to the last one on the page.
    std::vector<int> VisibleSelectedRows() const;
    // The union of the rows' icons and labels, within the client width.
    RECT DragBounds(const std::vector<int>& rows) const;
    // The list's own picture of a selected row in a focused list shades its icon with the
    // highlight, a block in the drag: the file's icon is drawn over it as it is.
    void DrawRowIcon(int row, HDC canvas, POINT origin) const;

    DropSettings drop_;
    std::unique_ptr<DragSession> drag_;
    bool selectedAllByKey_ = false;
};

} // namespace quillet

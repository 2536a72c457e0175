#pragma once
// The state and logic of the extended list view, kept apart from the window: the sort arrow in
// the header, the tinted background of the sorted column, sorting the rows by a clicked column
// and moving the focus state with the selection. It works on the report-style list it is
// attached to; CListViewCtrlEx routes that window's messages here.
#include "fw/Handle.h"
#include "fw/ImageList.h"
#include "fw/ListView.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

// The program's bitmaps of the header's sort arrows, 9 x 5 pixels, black on white.
inline constexpr int kSortUpBitmap = 135;
inline constexpr int kSortDownBitmap = 136;

// The background of the sorted column for a list background: a little darker on a very light
// background, a little lighter otherwise.
COLORREF SortColumnTint(COLORREF background);

// What a column's rows sort by instead of their texts: a number for a row's item data, such as
// the time the row's file was last written.
using RowKey = std::function<long long(LPARAM itemData)>;

// A row before it is in the list: the texts of its columns, its image and its item data.
struct ListRow {
    std::vector<std::string> texts;
    int image = 0;
    LPARAM data = 0;
};

class CListBase {
public:
    explicit CListBase(fw::ListView& list);
    CListBase(const CListBase&) = delete;
    CListBase& operator=(const CListBase&) = delete;

    // Column 0's format is remembered; lists that let column 0 show its alignment get it in the header.
    int InsertColumn(int index, std::string_view heading, int format, int width, int subItem = -1);
    // `sortKey` is the column index + 1, negative for descending.
    void SetSortColumn(bool enabled, int sortKey);
    // Sets the list's image list of that kind and returns the previous one.
    HIMAGELIST SetImageList(HIMAGELIST imageList, int kind);
    void ColorSortColumn(bool on);
    // `sortKey` column index + 1: sorts by it, reversing the direction when it is the sort column
    // already. -1: sorts again by the current sort key.
    void SortItems(int sortKey);
    // The rows of `column` sort by `key` from now on.
    void SetRowKey(int column, RowKey key);
    // Appends the rows in the order of the current sort key among themselves: a refill's rows
    // come in sorted, quicker than moved into place afterwards.
    void AppendSortedRows(std::vector<ListRow> rows);

    int SortKey() const { return m_nSortKey; }
    COLORREF SortColumnColor() const { return m_crSortColumn; }
    HIMAGELIST ArrowImages() const { return m_arrows.get(); }

    // Indices of the arrows in ArrowImages().
    static constexpr int kArrowUp = 0;
    static constexpr int kArrowDown = 1;

protected:
    // Called by the window for the messages it routes here.
    bool OnEraseBackground(HDC dc) const;
    void OnHorizontalScroll() const { InvalidateRows(); }
    void OnHeaderChanged() const { InvalidateRows(); }
    void OnSetFocus();
    void OnKillFocus();
    void OnSysColorChange();
    // The list's column-click notification; true when it sorted.
    bool OnColumnClick(const NMLISTVIEW& click);
    // The list's custom-draw notification; true when `result` holds the answer.
    bool OnCustomDraw(NMLVCUSTOMDRAW& draw, LRESULT& result) const;

    fw::ListView* m_pList;
    int m_nSortKey = 1;
    bool m_bSortEnabled = false;
    bool m_bColorSortColumn = false;
    int m_nLabelFormat = 0;
    COLORREF m_crSortColumn = 0;

private:
    // The sorted column's index, or -1 when sorting is off or the key names no column.
    int SortedColumn() const;
    const RowKey& RowKeyOf(int sortKey) const;
    COLORREF Background() const;
    // The sorted column's strip across the client area, in client coordinates.
    RECT SortedColumnStrip() const;
    // Column `column`'s left and right edges in client coordinates, as the header shows them.
    bool ColumnEdges(int column, LONG& left, LONG& right) const;
    void BuildArrows();
    void InstallArrows() const;
    void UpdateHeaderItems() const;
    void InvalidateRows() const;
    void RepaintLabelIcons(const NMLVCUSTOMDRAW& draw) const;

    fw::UniqueImageList m_arrows;
    std::vector<RowKey> m_rowKeys; // by column
};

} // namespace quillet

#pragma once
// A list-view control window: creation and the item, column and header calls the program uses.
#include "fw/Wnd.h"

#include <commctrl.h>

#include <string>
#include <string_view>

namespace fw {

class ListView : public Wnd {
public:
    // A report-style list by default; `style` adds to WS_CHILD | WS_VISIBLE | WS_TABSTOP.
    bool Create(HWND parent, UINT id, const RECT& rect, DWORD style = LVS_REPORT, DWORD exStyle = WS_EX_CLIENTEDGE);

    HWND Header() const { return reinterpret_cast<HWND>(Send(LVM_GETHEADER)); }
    int ColumnCount() const;
    int InsertColumn(int index, std::string_view heading, int format, int width, int subItem = -1);

    int ItemCount() const { return static_cast<int>(Send(LVM_GETITEMCOUNT)); }
    int InsertItem(int index, std::string_view text, int image = 0);
    std::string ItemText(int item, int subItem) const;
    bool SetItemText(int item, int subItem, std::string_view text);
    // Fills the fields `item.mask` asks for, of the row `item.iItem`.
    bool GetItem(LVITEMW& item) const { return Send(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)) != FALSE; }
    bool SetItem(const LVITEMW& item) { return Send(LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item)) != FALSE; }
    UINT ItemState(int item, UINT mask) const { return static_cast<UINT>(Send(LVM_GETITEMSTATE, item, mask)); }
    // Row -1 sets the state of every row.
    bool SetItemState(int item, UINT state, UINT mask);
    // The next row after `start` (-1: from the top) with the LVNI_* flags.
    int NextItem(int start, UINT flags) const { return static_cast<int>(Send(LVM_GETNEXTITEM, start, flags)); }
    int SelectedCount() const { return static_cast<int>(Send(LVM_GETSELECTEDCOUNT)); }
    // The LVIR_* part of a row in client coordinates; empty when the row does not exist.
    RECT ItemRect(int item, int part) const;
    int TopIndex() const { return static_cast<int>(Send(LVM_GETTOPINDEX)); }
    int CountPerPage() const { return static_cast<int>(Send(LVM_GETCOUNTPERPAGE)); }

    HIMAGELIST ImageList(int kind) const { return reinterpret_cast<HIMAGELIST>(Send(LVM_GETIMAGELIST, kind)); }
    COLORREF BkColor() const { return static_cast<COLORREF>(Send(LVM_GETBKCOLOR)); }
    DWORD ExtendedStyle() const { return static_cast<DWORD>(Send(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
    void SetRedraw(bool redraw) { Send(WM_SETREDRAW, redraw ? TRUE : FALSE); }
};

} // namespace fw

/*
 * Creates the report-style list view and the tree view the file panes build on, each a bordered
 * child control at a placeholder 100 by 100 rectangle. The list's Create adds the name, size, type
 * and kind columns in that order, converting each UTF-8 title to UTF-16 just before sending it.
 * The counts ask the control itself, and InsertNode appends one node with its closed and open
 * image.
 */
#include "panes/FileListView.h"

#include "fw/Unicode.h"

#include <commctrl.h>

namespace quillet {

bool FileListView::Create(HWND parent, UINT id, const ColumnTitles& titles)
{
    fw::CreateParams p;
    p.className = WC_LISTVIEWW;
    p.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS;
    p.exStyle = WS_EX_CLIENTEDGE;
    p.rect = {0, 0, 100, 100};
    p.parent = parent;
    p.idOrMenu = id;
    if (!Wnd::Create(p))
        return false;
    Send(LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    // The table only refers to the caller's titles; its order fixes the column indices 0 to 3.
    const struct {
        const std::string& title;
        int format;
    } columns[] = {{titles.name, LVCFMT_LEFT},
                   {titles.size, LVCFMT_RIGHT},
                   {titles.type, LVCFMT_LEFT},
                   {titles.kind, LVCFMT_CENTER}};
    int index = 0;
    for (const auto& column : columns) {
        std::wstring title = fw::Utf16(column.title);
        LVCOLUMNW c{};
        c.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH;
        c.fmt = column.format;
        // Name gets 200 pixels, the other three 100.
        c.cx = index == 0 ? 200 : 100;
        // Points into this iteration's string, which lives until the insert message returns.
        c.pszText = title.data();
        Send(LVM_INSERTCOLUMNW, static_cast<WPARAM>(index++), reinterpret_cast<LPARAM>(&c));
    }
    return true;
}

int FileListView::ColumnCount() const
{
    // The header control's item count gives the number of columns.
    return static_cast<int>(::SendMessageW(reinterpret_cast<HWND>(Send(LVM_GETHEADER)), HDM_GETITEMCOUNT, 0, 0));
}

int FileListView::RowCount() const { return static_cast<int>(Send(LVM_GETITEMCOUNT)); }

bool FolderTreeView::Create(HWND parent, UINT id, DWORD styles, const wchar_t* text)
{
    fw::CreateParams p;
    p.className = WC_TREEVIEWW;
    p.title = text;
    p.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | styles;
    p.exStyle = WS_EX_CLIENTEDGE;
    p.rect = {0, 0, 100, 100};
    p.parent = parent;
    p.idOrMenu = id;
    return Wnd::Create(p);
}

HTREEITEM FolderTreeView::InsertNode(HTREEITEM parent, std::string_view text, int image, int selectedImage)
{
    std::wstring label = fw::Utf16(text);
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.pszText = label.data();
    insert.item.iImage = image;
    insert.item.iSelectedImage = selectedImage;
    return reinterpret_cast<HTREEITEM>(Send(TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

} // namespace quillet

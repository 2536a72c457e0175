#include "panes/FileListView.h"

#include <commctrl.h>

namespace quillet {

bool FileListView::Create(HWND parent, UINT id, const ColumnTitles& titles)
{
    fw::CreateParams p;
    p.className = WC_LISTVIEWA;
    p.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS;
    p.exStyle = WS_EX_CLIENTEDGE;
    p.rect = {0, 0, 100, 100};
    p.parent = parent;
    p.idOrMenu = id;
    if (!Wnd::Create(p))
        return false;
    Send(LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    const struct {
        const std::string& title;
        int format;
    } columns[] = {{titles.name, LVCFMT_LEFT},
                   {titles.size, LVCFMT_RIGHT},
                   {titles.type, LVCFMT_LEFT},
                   {titles.kind, LVCFMT_CENTER}};
    int index = 0;
    for (const auto& column : columns) {
        LVCOLUMNA c{};
        c.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH;
        c.fmt = column.format;
        c.cx = index == 0 ? 200 : 100;
        c.pszText = const_cast<char*>(column.title.c_str());
        Send(LVM_INSERTCOLUMNA, static_cast<WPARAM>(index++), reinterpret_cast<LPARAM>(&c));
    }
    return true;
}

int FileListView::ColumnCount() const
{
    return static_cast<int>(::SendMessageA(reinterpret_cast<HWND>(Send(LVM_GETHEADER)), HDM_GETITEMCOUNT, 0, 0));
}

int FileListView::RowCount() const { return static_cast<int>(Send(LVM_GETITEMCOUNT)); }

bool FolderTreeView::Create(HWND parent, UINT id, DWORD styles, const char* text)
{
    fw::CreateParams p;
    p.className = WC_TREEVIEWA;
    p.title = text;
    p.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | styles;
    p.exStyle = WS_EX_CLIENTEDGE;
    p.rect = {0, 0, 100, 100};
    p.parent = parent;
    p.idOrMenu = id;
    return Wnd::Create(p);
}

HTREEITEM FolderTreeView::InsertNode(HTREEITEM parent, const std::string& text, int image, int selectedImage)
{
    TVINSERTSTRUCTA insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.pszText = const_cast<char*>(text.c_str());
    insert.item.iImage = image;
    insert.item.iSelectedImage = selectedImage;
    return reinterpret_cast<HTREEITEM>(Send(TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
}

} // namespace quillet

/*
 * Wraps a Win32 tree-view control. Create makes it a visible tab-stop child with a sunken edge
 * plus the caller's styles, and InsertNode appends nodes with UTF-8 labels.
 */
#include "panes/FolderTreeView.h"

#include "fw/Unicode.h"

#include <commctrl.h>

namespace quillet {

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
    // The UTF-16 copy must live until the synchronous send below returns. The node goes after its
    // existing siblings, and its handle is returned, which is null if the insert fails.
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

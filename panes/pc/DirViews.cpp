/*
 * Each Create stores the view in the document only after the base class has created the window, so
 * a failed creation leaves the document's pointer unset.
 */
#include "panes/DirViews.h"

#include "document/FerrowDoc.h"

#include <commctrl.h>

namespace quillet {

bool CDirTree::Create(HWND parent, UINT id)
{
    if (!FolderTreeView::Create(parent, id, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                                "DirTreeView"))
        return false;
    document_.m_pDirTree = this;
    return true;
}

bool CDirList::Create(HWND parent, UINT id, const ColumnTitles& titles)
{
    if (!FileListView::Create(parent, id, titles))
        return false;
    document_.m_pDirList = this;
    return true;
}

} // namespace quillet

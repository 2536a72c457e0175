#pragma once
// The PC folder tree and the PC file list.
#include "panes/FileListView.h"

namespace quillet {

class CFerrowDoc;

class CDirTree : public FolderTreeView {
public:
    explicit CDirTree(CFerrowDoc& document) : document_(document) {}
    bool Create(HWND parent, UINT id);

private:
    CFerrowDoc& document_;
};

class CDirList : public FileListView {
public:
    explicit CDirList(CFerrowDoc& document) : document_(document) {}
    bool Create(HWND parent, UINT id, const ColumnTitles& titles);

    // The list's sort column as the frame persists it: signed, 1-based.
    int SortState() const { return m_nSortKey; }
    void SetSortState(int key) { m_nSortKey = key; }

private:
    CFerrowDoc& document_;
    int m_nSortKey = -3;
};

} // namespace quillet

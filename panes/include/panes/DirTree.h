#pragma once
// The PC folder tree: desktop, documents, music and the computer with its drives, read lazily as
// nodes open. It owns the current PC folder and fills the PC list whenever the selection moves.
#include "controls/SystemImageList.h"
#include "fw/NavigationHistory.h"
#include "fw/Profile.h"
#include "panes/FolderTreeView.h"

#include <commctrl.h>

#include <string>
#include <vector>

namespace quillet {

class CFerrowDoc;

class CDirTree : public FolderTreeView {
public:
    explicit CDirTree(CFerrowDoc& document) : document_(document) {}
    bool Create(HWND parent, UINT id);

    // Builds the top nodes and goes to the stored "WorkingDirectory", or where it falls back to.
    void OnInitialUpdate(const fw::Profile& profile);

    // "..": the parent of the selected node; "\name\...": relative to the selected node; otherwise an
    // absolute folder (or a file, which stands for its folder). 1 when a node was selected.
    int Navigate(const std::string& path);

    // The folder a node stands for, with a trailing backslash; empty for the computer node.
    std::string NodePath(HTREEITEM node) const;
    HTREEITEM SelectedNode() const { return TreeView_GetSelection(Handle()); }
    HTREEITEM ComputerNode() const { return computer_; }
    std::string NodeText(HTREEITEM node) const;
    std::vector<HTREEITEM> Children(HTREEITEM node) const;
    // Back and forward through the folders visited.
    void GoBack();
    void GoForward();
    // True while the fallback for an unusable stored folder is shown: that setting is kept.
    bool ShowsFallbackFolder() const { return showsFallback_; }

protected:
    bool OnReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void InsertTopNodes();
    HTREEITEM InsertSpecialFolder(int csidl, std::string& path);
    void AddPlaceholder(HTREEITEM node);
    void DeleteChildren(HTREEITEM node);
    void ReadChildren(HTREEITEM node);
    void ReadDrives();
    void ReadFolders(HTREEITEM node);
    HTREEITEM FindChild(HTREEITEM node, const std::string& name) const;
    bool IsExpanded(HTREEITEM node) const;
    // True when the selected node is below `node`.
    bool HoldsSelection(HTREEITEM node) const;
    // Expands a node; a collapsed node reads its children through the expansion notification.
    void Open(HTREEITEM node);
    int NavigateFrom(HTREEITEM start, const std::string& path);
    void OnSelectionChanged(const NMTREEVIEWW& change);
    void OnExpanded(const NMTREEVIEWW& change);

    CFerrowDoc& document_;
    CSystemImageList images_;
    HTREEITEM desktop_ = nullptr;
    HTREEITEM documents_ = nullptr;
    HTREEITEM music_ = nullptr;
    HTREEITEM computer_ = nullptr;
    std::string desktopPath_;
    std::string documentsPath_;
    std::string musicPath_;
    // The roots of the drives under the computer node, in node order ("C:\").
    std::vector<std::string> drives_;
    fw::NavigationHistory history_;
    // Guards against the selection notifications that a navigation itself causes.
    bool navigating_ = false;
    // The stored folder could not be used: the fallback is shown until the user moves.
    bool showsFallback_ = false;
};

} // namespace quillet

#pragma once
// The PC folder tree: desktop, documents, music and the computer with its drives, read lazily as
// nodes open. It owns the current PC folder and tells the document whenever the selection moves.
#include "controls/SystemImageList.h"
#include "document/FerrowDoc.h"
#include "fw/NavigationHistory.h"
#include "fw/Profile.h"
#include "panes/FolderTreeView.h"

#include <commctrl.h>

#include <string>
#include <vector>

namespace quillet {

class CDirTree : public FolderTreeView, public DocumentView {
public:
    explicit CDirTree(CFerrowDoc& document) : DocumentView(document) {}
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
    // One folder up from the one shown; nothing above a drive root, nor above the drive list.
    void UpFolder();
    // Back and forward through the folders visited.
    void GoBack();
    void GoForward();
    // True while the fallback for an unusable stored folder is shown: that setting is kept.
    bool ShowsFallbackFolder() const { return showsFallback_; }

    void OnUpdate(DocumentView* sender, UpdateHint hint, const HintData& data) override;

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
    // Brings a read node's children in line with the folders on disk.
    void FollowDisk(HTREEITEM node);
    void SetNodeText(HTREEITEM node, const std::string& text);
    HTREEITEM FindChild(HTREEITEM node, const std::string& name) const;
    bool IsExpanded(HTREEITEM node) const;
    // True when the selected node is below `node`.
    bool HoldsSelection(HTREEITEM node) const;
    // Expands a node; a collapsed node reads its children through the expansion notification.
    void Open(HTREEITEM node);
    int NavigateFrom(HTREEITEM start, const std::string& path);
    void OnSelectionChanged(const NMTREEVIEWW& change);
    void OnExpanded(const NMTREEVIEWW& change);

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

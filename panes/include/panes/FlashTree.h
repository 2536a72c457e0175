#pragma once
// The recorder's folder tree: the recorder, its voice folders and, on the models that have it,
// the music folder.
#include "document/FerrowDoc.h"
#include "fw/ImageList.h"
#include "fw/Profile.h"
#include "panes/FolderTreeView.h"

#include <commctrl.h>

#include <array>

namespace quillet {

class CFlashTree : public FolderTreeView, public DocumentView {
public:
    static constexpr int kNodeCount = 8;

    explicit CFlashTree(CFerrowDoc& document) : DocumentView(document) {}
    // The window goes before the image list it shows.
    ~CFlashTree() override;
    // Starts on the folder saved at the last close ("WorkingFlashFolder") where the recorder has it.
    bool Create(HWND parent, UINT id, const fw::Profile& profile);

    // Makes a recorder folder current (-1: the document's); the refresh entry of the recorder side.
    // Returns 1 with a recorder present, 0 without.
    int SelectFolder(int index);
    int NodeCount() const;
    HTREEITEM Node(int index) const { return nodes_.at(static_cast<size_t>(index)); }

    void OnUpdate(DocumentView* sender, UpdateHint hint, const HintData& data) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    LRESULT BuildTree(int enable);
    HTREEITEM Insert(HTREEITEM parent, int stringId, int index);
    void OnSelectionChanged(HTREEITEM selected);

    void CreateFolderImages();

    std::array<HTREEITEM, kNodeCount> nodes_{};
    int lastEnable_ = 0;
    fw::UniqueImageList images_;
    int closedImage_ = 0;
    int openImage_ = 0;
};

} // namespace quillet

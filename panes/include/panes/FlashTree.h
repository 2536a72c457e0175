#pragma once
// The recorder's folder tree: the recorder, its voice folders and, on the models that have it,
// the music folder.
#include "fw/ImageList.h"
#include "fw/Profile.h"
#include "panes/FolderTreeView.h"

#include <commctrl.h>

#include <array>

namespace quillet {

class CFerrowDoc;

class CFlashTree : public FolderTreeView {
public:
    static constexpr int kNodeCount = 8;

    explicit CFlashTree(CFerrowDoc& document) : document_(document) {}
    // The window goes before the image list it shows.
    ~CFlashTree() override;
    // Starts on the folder saved at the last close ("WorkingFlashFolder") where the recorder has it.
    bool Create(HWND parent, UINT id, const fw::Profile& profile);

    // Makes a recorder folder current (-1: the document's); the refresh entry of the recorder side.
    // Returns 1 with a recorder present, 0 without.
    int SelectFolder(int index);
    int NodeCount() const;
    HTREEITEM Node(int index) const { return nodes_.at(static_cast<size_t>(index)); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    LRESULT BuildTree(int enable);
    HTREEITEM Insert(HTREEITEM parent, int stringId, int index);
    void OnSelectionChanged(HTREEITEM selected);

    void CreateFolderImages();

    CFerrowDoc& document_;
    std::array<HTREEITEM, kNodeCount> nodes_{};
    int lastEnable_ = 0;
    fw::UniqueImageList images_;
    int closedImage_ = 0;
    int openImage_ = 0;
};

} // namespace quillet

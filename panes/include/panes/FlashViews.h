#pragma once
// The recorder side: toolbar form, folder tree and file list.
#include "controls/HoverButton.h"
#include "controls/TextProgressCtrl.h"
#include "fw/Dialog.h"
#include "panes/FileListView.h"

#include <commctrl.h>

#include <array>

namespace quillet {

class CFerrowDoc;

class CFlashForm : public fw::FormView {
public:
    explicit CFlashForm(CFerrowDoc& document);

    static constexpr int kButtonCount = 8;
    CHoverButton& Button(int index) { return buttons_.at(static_cast<size_t>(index)); }
    CTextProgressCtrl& TotalBar() { return totalBar_; }
    CTextProgressCtrl& CurrentBar() { return currentBar_; }

protected:
    void OnInitialUpdate() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void EnableButtons(bool enable);
    // The conversion jobs' reports: only the Current bar shows them.
    void OnConvertProgress(WPARAM phase, LPARAM percentAddress);

    CFerrowDoc& document_;
    std::array<CHoverButton, kButtonCount> buttons_;
    CTextProgressCtrl totalBar_;
    CTextProgressCtrl currentBar_;
};

class CFlashList : public FileListView {
public:
    explicit CFlashList(CFerrowDoc& document) : document_(document) {}
    bool Create(HWND parent, UINT id, const ColumnTitles& titles);

    // Refills the list for a recorder folder; without a recorder it empties and disables itself.
    void Fill(int folderIndex);

    int SortState() const { return m_nSortKey; }
    void SetSortState(int key) { m_nSortKey = key; }

private:
    CFerrowDoc& document_;
    int m_nSortKey = -3;
};

class CFlashTree : public FolderTreeView {
public:
    static constexpr int kNodeCount = 8;

    explicit CFlashTree(CFerrowDoc& document) : document_(document) {}
    ~CFlashTree() override;
    bool Create(HWND parent, UINT id);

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
    HIMAGELIST images_ = nullptr;
    int closedImage_ = 0;
    int openImage_ = 0;
};

} // namespace quillet

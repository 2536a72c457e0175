#pragma once
// The recorder side: toolbar form, folder tree and file list.
#include "controls/HoverButton.h"
#include "controls/ListViewEx.h"
#include "controls/SystemImageList.h"
#include "controls/TextProgressCtrl.h"
#include "fw/Dialog.h"
#include "fw/Profile.h"
#include "panes/FileListView.h"
#include "platform/FileSystem.h"

#include <commctrl.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quillet {

class CFerrowDoc;

class CFlashForm : public fw::FormView {
public:
    explicit CFlashForm(CFerrowDoc& document);

    static constexpr int kButtonCount = 8;
    CHoverButton& Button(int index) { return buttons_.at(static_cast<size_t>(index)); }
    CTextProgressCtrl& TotalBar() { return totalBar_; }
    CTextProgressCtrl& CurrentBar() { return currentBar_; }

    // The buttons of the recorder side for a recorder's presence; Cancel off. 1 when nothing changed.
    LRESULT EnableButtons(int enable);
    // Action buttons on or off; Cancel on exactly when both are 0 (a job runs).
    void SetButtonState(bool enable, bool noCancel);

protected:
    void OnInitialUpdate() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnCommand(UINT id, UINT code, HWND control, LRESULT& result) override;

private:
    void OnCopyProgress(WPARAM phase, LPARAM value);
    void OnDeleteProgress(WPARAM phase, LPARAM value);
    void OnConvertProgress(WPARAM phase, const std::int32_t* percent);
    // A job begins: the document is busy and the buttons show the running state.
    void JobBegins();
    // A job has ended: the idle state, unless the other job still runs.
    void JobEnded();
    static void SetBar(CTextProgressCtrl& bar, int pos, const std::string& text);
    void SetStatusText(const std::string& text);
    void SendToFrame(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    CFerrowDoc& document_;
    std::array<CHoverButton, kButtonCount> buttons_;
    CTextProgressCtrl totalBar_;
    CTextProgressCtrl currentBar_;
    int lastEnable_ = 0;
};

class CFlashList : public CListViewEx {
public:
    explicit CFlashList(CFerrowDoc& document) : document_(document) {}
    bool Create(HWND parent, UINT id, const ColumnTitles& titles, const fw::Profile& profile);

    // Refills the list for a recorder folder (an index outside 0..5: the document's folder);
    // without a recorder it empties and disables itself. The document's folder is left as it is.
    void Fill(int folderIndex);

    // The selected rows' names (column 0), in the order the list reports them.
    std::vector<std::string> SelectedNames() const;

    int SortState() const { return SortKey(); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void AddRow(int row, const std::string& path, const platform::FolderEntry& entry);
    void SendSelectionSummary();
    void OnKeyDown(UINT key);
    void FocusFirstRow();
    // Plays the row's recording straight from the recorder, as the PC list plays one.
    void Play(int row);

    CFerrowDoc& document_;
    CSystemImageList systemImages_;
};

class CFlashTree : public FolderTreeView {
public:
    static constexpr int kNodeCount = 8;

    explicit CFlashTree(CFerrowDoc& document) : document_(document) {}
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
    HIMAGELIST images_ = nullptr;
    int closedImage_ = 0;
    int openImage_ = 0;
};

} // namespace quillet

#pragma once
// The PC file list: the current PC folder's files and folders (or the PC's drives) filtered by
// the PC form's type filter; opens, renames, creates, deletes and mails files, and is the drag
// source for uploads to the recorder.
#include "controls/ListViewEx.h"
#include "controls/SystemImageList.h"
#include "document/FerrowDoc.h"
#include "fw/Profile.h"
#include "panes/FileColumns.h"
#include "panes/ListMenu.h"
#include "panes/ListedFiles.h"

#include <string>
#include <utility>
#include <vector>

namespace quillet {

class CDirList : public CListViewEx, public DocumentView {
public:
    explicit CDirList(CFerrowDoc& document);
    bool Create(HWND parent, UINT id, const ColumnTitles& titles);

    // Reads "SortCol", takes the drop target (the recorder list) and the frame that starts the
    // upload, then fills itself.
    void OnInitialUpdate(const fw::Profile& profile, HWND recorderList, HWND frame);

    // Refills from `path`; an empty path means the document's current folder (or the drive list).
    void Fill(const std::string& path);
    // Opens a row: -1 stands for the one selected row, and does nothing unless exactly one is selected.
    void Open(int row);

    // The sort column as the frame persists it: signed, 1-based.
    int SortState() const { return SortKey(); }
    std::vector<int> SelectedRows() const;
    void SetContextMenu(ListMenu menu) { menu_ = std::move(menu); }
    // Renames the row's file in the current folder through the shell, and selects it alone.
    bool RenameFile(const std::string& name, const std::string& newName);

    void OnUpdate(DocumentView* sender, UpdateHint hint, const HintData& data) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void FillFolder(std::string folder);
    void FillDrives();
    void UpdateRecorderFree();
    int IconFor(const std::string& extension, int shellIndex, HICON shellIcon);
    void ReportSelection();
    void OpenFile(const std::string& path);
    // The folder rows live in; empty (and the user told so) while the drive list is shown.
    bool HasFolder() const;
    bool RefuseWithoutFolder() const;
    bool Rename(const NMLVDISPINFOW& edit);
    bool RenameRow(int row, const std::string& newName);
    LRESULT NewFolder();
    // To the Recycle Bin after the shell's question, or permanently after ours.
    void DeleteSelected(bool permanently);
    LRESULT SendMail();
    void OnKeyDown(UINT key);
    void OnCommand(int command);
    void OnContextMenu(LPARAM position);
    HWND Frame() const;

    CSystemImageList images_;
    ListedFiles files_;
    std::string newFolderName_;
    bool ready_ = false;
    ListMenu menu_;
};

} // namespace quillet

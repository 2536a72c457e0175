#pragma once
// The recorder's file list: the current recorder folder's recordings, their selection summary
// and the keys that delete and move them.
#include "controls/ListViewEx.h"
#include "controls/SystemImageList.h"
#include "document/FerrowDoc.h"
#include "fw/Profile.h"
#include "panes/FileColumns.h"
#include "panes/ListedFiles.h"
#include "panes/ListMenu.h"
#include "platform/FileSystem.h"

#include <string>
#include <utility>
#include <vector>

namespace quillet {

class ShellTypes;

class CFlashList : public CListViewEx, public DocumentView {
public:
    explicit CFlashList(CFerrowDoc& document);
    bool Create(HWND parent, UINT id, const ColumnTitles& titles, const fw::Profile& profile);

    // Refills the list for a recorder folder (an index outside 0..5: the document's folder);
    // without a recorder it empties and disables itself. The document's folder is left as it is.
    void Fill(int folderIndex);

    // The selected rows' names (column 0), in the order the list reports them.
    std::vector<std::string> SelectedNames() const;
    // Selects and focuses the row of that name alone, scrolled into view; false when none has it.
    bool SelectOnly(const std::string& name);

    int SortState() const { return SortKey(); }
    void SetContextMenu(ListMenu menu) { menu_ = std::move(menu); }

    void OnUpdate(DocumentView* sender, UpdateHint hint, const HintData& data) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    ListRow RowOf(ShellTypes& shell, const std::string& path, const platform::FolderEntry& entry);
    void SendSelectionSummary();
    void OnKeyDown(UINT key);
    void FocusFirstRow();
    // Plays the row's recording straight from the recorder, as the PC list plays one.
    void Play(int row);
    void OnContextMenu(LPARAM position);

    CSystemImageList systemImages_;
    ListedFiles files_;
    ListMenu menu_;
};

} // namespace quillet

/*
 * Shows the files of the chosen recorder folder as a sortable report list. Fill rebuilds the rows.
 * It makes the folder if it is missing and removes stale staging files when no job runs. Then it
 * reads the entries and builds each row with the shell's icon and type name. Finally it starts a
 * background read of the kind column, whose answers come back as UM_KINDS_READ. Document updates
 * and UM_REFRESH_LIST trigger Fill. Selection changes send a summary to the frame's status bar,
 * and Delete, Ctrl+arrow and Enter become frame messages or playback.
 */
#include "panes/FlashList.h"

#include "convert/FileTexts.h"
#include "document/Messages.h"
#include "document/PlayerStart.h"
#include "document/resource.h"
#include "fw/Resources.h"
#include "fw/Unicode.h"
#include "jobs/FileNames.h"
#include "MainFrameOf.h"
#include "panes/FileProperties.h"
#include "recorder/RecorderFolders.h"
#include "recorder/Storage.h"
#include "services/ShellTypes.h"

#include <shellapi.h>

#include <chrono>

namespace quillet {

CFlashList::CFlashList(CFerrowDoc& document) : DocumentView(document), files_(*this, document.Files()) {}

bool CFlashList::Create(HWND parent, UINT id, const ColumnTitles& titles, const fw::Profile& profile)
{
    // The list is created at a placeholder size. LVS_SHAREIMAGELISTS keeps the control from
    // destroying the system image list it is given.
    if (!CListViewEx::Create(parent, id, {0, 0, 100, 100}, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS))
        return false;
    Send(LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP,
         LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
    SetImageList(systemImages_.GetImageList(true), LVSIL_SMALL);
    SetText("FlashListView");
    InsertFileColumns(*this, titles);
    // The saved sort column defaults to -3 when the profile has none.
    SetSortColumn(true, profile.GetInt("UserSettings", "SortFlashCol", -3));
    SetColumnWidths(*this, profile.GetString("UserSettings", "FlashColumns", {}));
    ColorSortColumn(true);
    return true;
}

std::vector<std::string> CFlashList::SelectedNames() const
{
    std::vector<std::string> names;
    // Collects the first column of each selected row in list order, which is empty when nothing is
    // selected.
    for (int row = NextItem(-1, LVNI_SELECTED); row >= 0; row = NextItem(row, LVNI_SELECTED))
        names.push_back(ItemText(row, 0));
    return names;
}

bool CFlashList::SelectOnly(const std::string& name)
{
    const std::wstring wanted = fw::Utf16(name);
    LVFINDINFOW find{};
    find.flags = LVFI_STRING;
    find.psz = wanted.c_str();
    // Starting at -1 searches from the first row. LVFI_STRING matches the whole text, ignoring
    // case.
    const auto row = static_cast<int>(Send(LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
    // A name that is not found leaves the selection as it is.
    if (row < 0)
        return false;
    // Row -1 clears selection and focus from every row first, so only the found row ends up
    // selected.
    SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // FALSE asks for the row to be fully visible.
    Send(LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
    return true;
}

namespace {

// Makes a folder that is missing; a failure shows as an empty list.
void EnsureFolder(platform::FileSystem& files, const std::string& folder)
{
    if (!files.status(folder))
        files.makeFolder(folder);
}

} // namespace

ListRow CFlashList::RowOf(ShellTypes& shell, const std::string& path, const platform::FolderEntry& entry)
{
    // Each entry is described to the shell as a plain file, from its name, size and time alone.
    const ShellItemInfo& info =
        shell.Describe({entry.name, FILE_ATTRIBUTE_NORMAL, entry.status.size, entry.status.lastWrite});
    int icon = info.iconIndex;
    // An index of 0 makes the row use the shell's returned icon instead, added to the list's own
    // images under the upper-cased extension.
    if (icon == 0)
        icon = systemImages_.AddIcon(true, jobs::ToUpper(jobs::ExtensionOf(entry.name)), info.icon.get());
    // The kind follows from the background.
    return {{entry.name, convert::GetSizeText(entry.status.size), TypeColumnText(info.typeName, entry.name),
             std::string(), DateColumnText(entry.status.lastWrite)},
            icon,
            files_.Add(path, entry.status.lastWrite)};
}

// Callers pass -1, and any index outside 0..5, to refill the folder the document already shows.
void CFlashList::Fill(int folderIndex)
{
    files_.Clear();
    Send(LVM_DELETEALLITEMS);
    // Without a recorder, the list stays empty and disabled.
    if (!document_.HasRecorder()) {
        ::EnableWindow(Handle(), FALSE);
        return;
    }
    ::EnableWindow(Handle(), TRUE);
    const std::string refreshing = fw::Resources::String(IDS_REFRESH_DEVICE);
    ::SendMessageW(MainFrameOf(Handle()), UM_STATUS_ICON, 0, reinterpret_cast<LPARAM>(refreshing.c_str()));
    if (folderIndex < 0 || folderIndex > 5)
        folderIndex = document_.m_nFlashFolder;

    // Showing a folder creates it when it is missing. Asked of the file system by full path:
    // the process's current folder is never changed, as workers may run meanwhile.
    platform::FileSystem& files = document_.Files();
    // Paths are built from the document's drive letter, read atomically.
    const auto recorder = recorder::RecorderLayout::ForDrive(static_cast<char>(document_.m_cDrive.load()));
    const std::string folder = recorder.folderOf(folderIndex);
    // A voice folder sits under the voice root, so the root is made first.
    if (recorder::IsVoiceFolder(folderIndex))
        EnsureFolder(files, recorder.voiceRoot());
    EnsureFolder(files, folder);
    // What copies cut short (a crash, a recorder pulled out) left behind, while none of ours writes.
    if (!document_.JobRuns())
        recorder::RemoveStaleStagingFiles(files, recorder, folderIndex, std::chrono::system_clock::now());

    ::SendMessageW(MainFrameOf(Handle()), UM_STATUS_ICON, 0, reinterpret_cast<LPARAM>(refreshing.c_str()));
    // Redraw stays off while rows are added and is turned back on at the end, so the list repaints
    // once.
    SetRedraw(false);
    files_.Clear();
    Send(LVM_DELETEALLITEMS);
    // A failed listing leaves the list empty, and the status text is still cleared below.
    if (const auto entries = recorder::ListRecorderFolder(files, recorder, folderIndex)) {
        ShellTypes shell(recorder.join(folder, ""), SHGFI_SYSICONINDEX | SHGFI_TYPENAME | SHGFI_ICON | SHGFI_SMALLICON);
        std::vector<ListRow> rows;
        rows.reserve(entries.value.size());
        for (const auto& entry : entries.value)
            rows.push_back(RowOf(shell, recorder.join(folder, entry.name), entry));
        AppendSortedRows(std::move(rows));
        // The kind column starts empty, and ReadKinds fills it later through UM_KINDS_READ.
        files_.ReadKinds();
    }

    // The list takes the keyboard only when no control has it: a refresh leaves the user where they are.
    if (HWND focus = ::GetFocus(); !focus || focus == MainFrameOf(Handle()))
        ::SetFocus(Handle());
    // A volume whose space cannot be read shows no free space.
    const auto space = files.space(folder);
    document_.m_nFlashFree = space ? space.value.freeBytes : 0;
    document_.m_nFlashTotal = space ? space.value.totalBytes : 0;
    ::SendMessageW(MainFrameOf(Handle()), UM_STATUS_ICON, STATUS_FREE_SPACE,
                   static_cast<LPARAM>(document_.m_nFlashFree));
    ::SendMessageW(MainFrameOf(Handle()), UM_STATUS_ICON, 0, 0);
    SetRedraw(true);
    // The other views are told that the list is filled, with this view named as the sender.
    document_.UpdateAllViews(this, UpdateHint::RecorderListFilled);
}

void CFlashList::SendSelectionSummary()
{
    if (!document_.HasRecorder())
        return;
    // With nothing selected, the status text is cleared instead of summed.
    if (SelectedCount() < 1) {
        ::SendMessageW(MainFrameOf(Handle()), UM_STATUS_ICON, 0, 0);
        return;
    }
    SelectionSummary summary{};
    const auto recorder = recorder::RecorderLayout::ForDrive(static_cast<char>(document_.m_cDrive.load()));
    for (const std::string& name : SelectedNames()) {
        const auto status = document_.Files().status(recorder.filePath(document_.m_nFlashFolder, name));
        // Entries that can no longer be read, and folders, are left out of every total.
        if (!status || status.value.isFolder)
            continue;
        ++summary.nFiles;
        summary.nUnits += static_cast<std::int32_t>(recorder::UnitsOf(status.value.size));
        // Sizes are added as unsigned 32-bit numbers, so the byte total wraps modulo 2^32 instead
        // of going through signed overflow.
        summary.nBytes = static_cast<std::int32_t>(static_cast<std::uint32_t>(summary.nBytes) +
                                                   static_cast<std::uint32_t>(status.value.size));
    }
    ::SendMessageW(MainFrameOf(Handle()), UM_STATUS_ICON, STATUS_SELECTION, reinterpret_cast<LPARAM>(&summary));
}

void CFlashList::OnKeyDown(UINT key)
{
    const bool control = ::GetKeyState(VK_CONTROL) < 0;
    switch (key) {
    // The frame decides what to delete and whether to delete it.
    case VK_DELETE:
        ::SendMessageW(MainFrameOf(Handle()), UM_DELETE, 0, 0);
        break;
    case VK_UP:
    case VK_DOWN:
        // Plain arrows do nothing here. WindowProc still passes the key on, so the list moves its
        // selection.
        if (control)
            ::SendMessageW(MainFrameOf(Handle()), UM_MOVE_ITEM, key == VK_UP ? 1 : 0, 0);
        break;
    case VK_RETURN:
        // Enter plays a file only when exactly one row is selected.
        if (SelectedCount() == 1)
            Play(NextItem(-1, LVNI_SELECTED));
        break;
    default:
        break;
    }
}

// Only .QWF files, in any letter case, are played. The path uses the folder the document shows
// now.
void CFlashList::Play(int row)
{
    const std::string name = ItemText(row, 0);
    if (jobs::ToUpper(jobs::ExtensionOf(name)) != ".QWF")
        return;
    const auto recorder = recorder::RecorderLayout::ForDrive(static_cast<char>(document_.m_cDrive.load()));
    PlayRecording(document_.Shell(), MainFrameOf(Handle()), recorder.filePath(document_.m_nFlashFolder, name));
}

void CFlashList::OnContextMenu(LPARAM position)
{
    // With zero or several rows selected, row is -1, and the predicate below greys out every menu
    // item.
    const int row = SelectedCount() == 1 ? NextItem(-1, LVNI_SELECTED) : -1;
    const UINT command = menu_.Track(Handle(), position, [&](UINT id) {
        // Play also needs a .QWF name.
        return row >= 0 && (id != IDC_PLAY || jobs::ToUpper(jobs::ExtensionOf(ItemText(row, 0))) == ".QWF");
    });
    if (command == IDC_PLAY) {
        Play(row);
    } else if (command == ID_PROPERTIES) {
        const auto recorder = recorder::RecorderLayout::ForDrive(static_cast<char>(document_.m_cDrive.load()));
        ShowFileProperties(MainFrameOf(Handle()), document_.Files(),
                           {recorder.folderOf(document_.m_nFlashFolder), ItemText(row, 0), ItemText(row, kTypeColumn),
                            ItemText(row, kKindColumn)});
    }
}

void CFlashList::FocusFirstRow()
{
    // While the recorder job runs, focusing the list leaves the current row alone.
    if (!document_.m_recorderJob.Runs())
        FocusFirstRowIfNoneSelected();
}

void CFlashList::OnUpdate(DocumentView*, UpdateHint hint, const HintData& data)
{
    switch (hint) {
    case UpdateHint::RecorderFolderShown:
        // The hint carries the folder the tree has just selected.
        Fill(data.folder);
        break;
    case UpdateHint::RecorderFolderChanged:
        Fill(-1);
        break;
    case UpdateHint::ListsRefresh:
        // Posted, so the refill happens after the current update is done.
        Post(UM_REFRESH_LIST);
        break;
    case UpdateHint::JobEnded:
        // Copies both ways change what the recorder holds or may: the list is read again after
        // the job's last report; a delete's renumbering is shown at once.
        if (data.job == JobKind::Copy)
            Post(UM_REFRESH_LIST);
        else if (data.job == JobKind::Delete)
            Fill(-1);
        break;
    default:
        break;
    }
}

LRESULT CFlashList::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case UM_REFRESH_LIST:
        Fill(-1);
        // Returns 1 to whoever sent or posted the refresh.
        return 1;
    case UM_KINDS_READ:
        files_.OnKindsRead(wParam);
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(static_cast<UINT>(wParam));
        // The key falls through to the list's own handling after this, so keyboard navigation
        // still works.
        break;
    case WM_CONTEXTMENU:
        OnContextMenu(lParam);
        return 0;
    case WM_SETFOCUS: {
        // The default handling takes focus first, and only then is the first row focused.
        const LRESULT result = CListViewEx::WindowProc(message, wParam, lParam);
        FocusFirstRow();
        return result;
    }
    default:
        break;
    }
    return CListViewEx::WindowProc(message, wParam, lParam);
}

bool CFlashList::OnReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message == WM_NOTIFY) {
        const UINT code = reinterpret_cast<const NMHDR*>(lParam)->code;
        // Both a selection change and a click refresh the status summary.
        if (code == LVN_ITEMCHANGED || code == NM_CLICK) {
            SendSelectionSummary();
            result = 0;
            return true;
        }
        if (code == NM_DBLCLK) {
            // iItem is -1 when the double click misses every row.
            if (const int row = reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem; row != -1)
                Play(row);
            result = 0;
            return true;
        }
    }
    return CListViewEx::OnReflected(message, wParam, lParam, result);
}

} // namespace quillet

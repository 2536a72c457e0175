/*
 * Shows either the document's current PC folder or, when no folder is set, the drives except the
 * recorder's, in a report list view. It also carries out what the user does to the rows: open,
 * rename, new folder, delete, mail and properties. Fill empties ListedFiles and the rows and fills
 * them again; ListedFiles then reads the file kinds in the background and fills the kind column
 * when UM_KINDS_READ arrives. A folder row's item data is its ListedFiles index, and a drive row's
 * item data is its drive letter. Paths are built as m_strDirPath plus the name column, which
 * relies on the folder ending in a backslash, as the tree's node paths do.
 */
#include "panes/DirList.h"

#include "convert/FileTexts.h"
#include "document/FerrowDoc.h"
#include "document/Messages.h"
#include "document/PlayerStart.h"
#include "document/resource.h"
#include "fw/MessageBox.h"
#include "fw/Resources.h"
#include "fw/Unicode.h"
#include "jobs/FileNames.h"
#include "jobs/Strings.h"
#include "panes/FileProperties.h"
#include "recorder/Storage.h"
#include "services/Drives.h"
#include "services/FolderSearch.h"
#include "services/ShellFileOp.h"
#include "services/ShellInfo.h"
#include "services/ShellServices.h"
#include "services/ShellTypes.h"

#include <shlobj.h>

#include <algorithm>
#include <climits>
#include <string_view>

namespace quillet {
namespace {

namespace text = jobs::text;

// Tries the plain name first, then the name with " (1)" up to " (29)" appended.
constexpr int kNewFolderAttempts = 30;
// These are the characters Windows refuses in file names; a new name containing any of them is
// rejected before the disk is touched.
constexpr std::string_view kRefusedNameCharacters = "\\/:*?\"<>|";
// For each row the shell gives the system icon index, the attributes, the type name and a small
// icon handle.
constexpr UINT kRowInfoFlags = SHGFI_SYSICONINDEX | SHGFI_ATTRIBUTES | SHGFI_TYPENAME | SHGFI_ICON | SHGFI_SMALLICON;

bool IsListedType(const std::string& extension)
{
    // Expects the extension upper-cased and with its dot, as FillFolder passes it.
    return extension == ".QWF" || extension == ".WAV" || extension == ".MP3" || extension == ".WMA";
}

// The MAPISendMail results that need no word from us: sent, cancelled by the user, no logon.
bool IsQuietMailResult(unsigned long result) { return result == 0 || result == 1 || result == 3; }

} // namespace

CDirList::CDirList(CFerrowDoc& document) : DocumentView(document), files_(*this, document.Files()) {}

bool CDirList::Create(HWND parent, UINT id, const ColumnTitles& titles)
{
    // LVS_SHAREIMAGELISTS keeps the control from destroying the small image list, which stays with
    // images_.
    if (!ListView::Create(parent, id, {0, 0, 100, 100},
                          LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS | LVS_EDITLABELS))
        return false;
    SetText("DirListView");
    InsertFileColumns(*this, titles);
    SetImageList(images_.GetImageList(true), LVSIL_SMALL);
    return true;
}

void CDirList::OnInitialUpdate(const fw::Profile& profile, HWND recorderList, HWND frame)
{
    DropSettings drop;
    drop.target = recorderList;
    drop.message = UM_COPY_TO_RECORDER;
    drop.notify = frame;
    drop.dropCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    drop.noDropCursor = ::LoadCursorW(nullptr, IDC_NO);
    // Sets up drag and drop with the recorder list as the target, the frame to notify, and the
    // standard arrow and no-entry cursors.
    SetDropSettings(drop);
    newFolderName_ = fw::Resources::String(text::kNewFolder);
    SetSortColumn(true, profile.GetInt("UserSettings", "SortCol", -3));
    SetColumnWidths(*this, profile.GetString("UserSettings", "DirColumns", {}));
    ColorSortColumn(true);
    // Fill does nothing until ready_ is set, so hints that arrive before setup are ignored; the
    // first fill here uses the document's folder.
    ready_ = true;
    Fill({});
}

HWND CDirList::Frame() const { return ::GetAncestor(Handle(), GA_ROOT); }

void CDirList::Fill(const std::string& path)
{
    if (!ready_)
        return;
    // An empty path means the document's current folder; if that is empty too, the drives are
    // listed.
    const std::string folder = path.empty() ? document_.m_strDirPath : path;
    const std::string refreshing = fw::Resources::String(IDS_REFRESH_DEVICE);
    ::SendMessageW(Frame(), UM_STATUS_ICON, 0, reinterpret_cast<LPARAM>(refreshing.c_str()));
    SetRedraw(false);
    // The kind reader is stopped and the stored rows are dropped before the list rows go, so
    // indexes restart at 0 for the new fill.
    files_.Clear();
    Send(LVM_DELETEALLITEMS);
    if (folder.empty())
        FillDrives();
    else
        FillFolder(folder);
    ::SendMessageW(Frame(), UM_STATUS_ICON, 0, 0);
    SetRedraw(true);
    // The recorder's free space is measured again after every fill, for ReportSelection to compare
    // against.
    UpdateRecorderFree();
}

int CDirList::IconFor(const std::string& extension, int shellIndex, HICON shellIcon)
{
    // A shell index of 0 is taken as no usable system icon, so the shell's icon handle is added to
    // images_ under the extension instead.
    return shellIndex != 0 ? shellIndex : images_.AddIcon(true, extension, shellIcon);
}

void CDirList::FillFolder(std::string folder)
{
    // Needs a non-empty folder. The trailing backslash lets names be appended directly: "C:\Music"
    // becomes "C:\Music\", and a found "a.mp3" then gives "C:\Music\a.mp3".
    if (folder.back() != '\\')
        folder += '\\';
    const std::string& filter = document_.m_strFilter;
    // "*.*" stands for the kinds the program knows; any other filter lists what it matches.
    const bool knownKindsOnly = filter == "*.*";
    ShellTypes shell(folder, kRowInfoFlags);
    std::vector<ListRow> rows;
    for (const FoundEntry& found : FindEntries(folder + filter)) {
        const std::string& name = found.name;
        const ShellItemInfo& info = shell.Describe(found);
        // Entries the shell reports no attributes for are left out, as are hidden entries and
        // shortcuts.
        if (info.attributes == 0 || (info.attributes & (SFGAO_HIDDEN | SFGAO_LINK)))
            continue;
        const std::string extension = jobs::ToUpper(jobs::ExtensionOf(name));
        // With "*.*", a file such as "notes.txt" is skipped, while folders and .QWF, .WAV, .MP3
        // and .WMA files remain. With "*.mp3", the search pattern alone decides.
        if (knownKindsOnly && !found.IsFolder() && !IsListedType(extension))
            continue;
        // The kind follows from the background; a folder has none.
        rows.push_back({{name, found.IsFolder() ? std::string() : convert::GetSizeText(found.size),
                         TypeColumnText(info.typeName, name), std::string(), DateColumnText(found.lastWrite)},
                        IconFor(extension, info.iconIndex, info.icon.get()),
                        files_.Add(found.IsFolder() ? std::string() : folder + name, found.lastWrite)});
    }
    // Rows are collected first and added to the list in one call.
    AppendSortedRows(std::move(rows));
    // Kinds are read in the background once all rows are in; they arrive later through
    // UM_KINDS_READ.
    files_.ReadKinds();
}

void CDirList::FillDrives()
{
    // The recorder's drive is left out of the drive list; m_cDrive is read once with load().
    const signed char recorder = document_.m_cDrive.load();
    int row = 0;
    for (const std::string& root : LogicalDriveRoots()) {
        if (IsRecorderDrive(root[0], recorder))
            continue;
        const ShellItemInfo info =
            ShellInfo(root, SHGFI_SYSICONINDEX | SHGFI_TYPENAME | SHGFI_DISPLAYNAME | SHGFI_SMALLICON);
        InsertItem(row, info.displayName.empty() ? root : info.displayName, info.iconIndex);
        SetItemText(row, kTypeColumn, info.typeName);
        LVITEMW item{};
        item.mask = LVIF_PARAM;
        item.iItem = row;
        // The drive letter is stored as item data through unsigned char, so the value is never
        // negative. Open turns it back into a root such as "D:\".
        item.lParam = static_cast<unsigned char>(root[0]);
        SetItem(item);
        ++row;
    }
}

void CDirList::UpdateRecorderFree()
{
    const signed char recorder = document_.m_cDrive.load();
    // Reset first, so a missing recorder or a failed query leaves 0.
    document_.m_nFlashFree = 0;
    // Values up to and including 'A' count as no recorder drive.
    if (recorder <= 'A')
        return;
    // Measures the free space of the recorder's Voice folder, for example "E:\Voice" for drive E.
    const std::string voice = std::string(1, static_cast<char>(recorder)) + ":\\Voice";
    if (const auto space = document_.Files().space(voice))
        document_.m_nFlashFree = space.value.freeBytes;
}

std::vector<int> CDirList::SelectedRows() const
{
    std::vector<int> rows;
    // Rows come in list order, found by following LVNI_SELECTED from -1.
    for (int row = NextItem(-1, LVNI_SELECTED); row >= 0; row = NextItem(row, LVNI_SELECTED))
        rows.push_back(row);
    return rows;
}

void CDirList::ReportSelection()
{
    const std::vector<int> rows = SelectedRows();
    // With nothing selected, UM_STATUS_ICON goes out with zeros, as at the end of a fill.
    if (rows.empty()) {
        ::SendMessageW(Frame(), UM_STATUS_ICON, 0, 0);
        return;
    }
    SelectionSummary summary{};
    for (const int row : rows) {
        // Each selected entry is looked up on disk as the document's folder plus its name; entries
        // whose status cannot be read are left out of the counts.
        const auto status = document_.Files().status(document_.m_strDirPath + ItemText(row, 0));
        if (!status)
            continue;
        if (status.value.isFolder) {
            ++summary.nFolders;
            continue;
        }
        ++summary.nFiles;
        summary.nBytes += static_cast<std::int32_t>(status.value.size & 0xFFFFFFFFu);
        if (status.value.size != 0)
            summary.nUnits += static_cast<std::int32_t>(recorder::UnitsOf(status.value.size));
    }
    // Without a recorder there is nothing to compare with.
    summary.bCompareFree = document_.HasRecorder() ? 1 : 0;
    // The free bytes are shifted right by 15 bits and capped at INT32_MAX, so 1,048,576 free bytes
    // give 32. The summary is sent synchronously, so this stack object outlives the frame's
    // reading of it.
    summary.nFreeUnits = static_cast<std::int32_t>(std::min<std::uint64_t>(document_.m_nFlashFree >> 15, INT32_MAX));
    ::SendMessageW(Frame(), UM_STATUS_ICON, STATUS_SELECTION, reinterpret_cast<LPARAM>(&summary));
}

bool CDirList::HasFolder() const { return !document_.m_strDirPath.empty(); }

// Returns true, after telling the user, while the drive list is shown; callers stop there.
bool CDirList::RefuseWithoutFolder() const
{
    if (HasFolder())
        return false;
    fw::ShowMessageBox(Frame(), text::kDrivesShown);
    return true;
}

void CDirList::Open(int row)
{
    // -1 stands for the single selected row; with none or several selected, nothing opens.
    if (row == -1) {
        if (SelectedCount() != 1)
            return;
        row = NextItem(-1, LVNI_SELECTED);
    }
    // In the drive list the item data holds the drive letter, so 'D' asks the other views for
    // "D:\".
    if (!HasFolder()) {
        LVITEMW item{};
        item.mask = LVIF_PARAM;
        item.iItem = row;
        if (GetItem(item))
            document_.UpdateAllViews(this, UpdateHint::PcFolderWanted,
                                     HintData::Path(std::string(1, static_cast<char>(item.lParam)) + ":\\"));
        return;
    }
    const std::string name = ItemText(row, 0);
    const std::string path = document_.m_strDirPath + name;
    const auto status = document_.Files().status(path);
    if (!status)
        return;
    if (status.value.isFolder) {
        // A folder is asked for relative to the tree's selected node; the leading backslash is
        // what marks the path as relative.
        document_.UpdateAllViews(this, UpdateHint::PcFolderWanted, HintData::Path("\\" + name));
        return;
    }
    OpenFile(path);
}

void CDirList::OpenFile(const std::string& path)
{
    // QWF recordings go to the program's player, and any other file opens through the shell.
    if (jobs::ToUpper(jobs::ExtensionOf(path)) != ".QWF") {
        document_.Shell().OpenDocument(path);
        return;
    }
    PlayRecording(document_.Shell(), Frame(), path);
}

bool CDirList::Rename(const NMLVDISPINFOW& edit)
{
    // A null text means the user cancelled the edit.
    if (!edit.item.pszText)
        return false;
    const std::string newName = fw::Utf8(edit.item.pszText);
    if (newName.empty() || newName.find_first_of(kRefusedNameCharacters) != std::string::npos)
        return false;
    if (RefuseWithoutFolder())
        return false;
    // The result becomes the answer to LVN_ENDLABELEDIT: true keeps the typed label, and false
    // restores the old one.
    return RenameRow(edit.item.iItem, newName);
}

bool CDirList::RenameRow(int row, const std::string& newName)
{
    const std::string oldName = ItemText(row, 0);
    // An unchanged name needs no disk work, and the label may stay as it is.
    if (newName == oldName)
        return true;
    const std::string oldPath = document_.m_strDirPath + oldName;
    const std::string newPath = document_.m_strDirPath + newName;
    CShellFileOp rename;
    rename.AddFile(false, oldPath);
    rename.AddFile(true, newPath);
    // Any non-zero result from the shell operation leaves the row unchanged.
    if (rename.Rename() != 0)
        return false;
    const std::vector<FoundEntry> found = FindEntries(newPath);
    // The name is read back from disk, so the row shows it as the file system stored it; if the
    // search finds nothing, the typed name is used.
    const std::string nameOnDisk = found.empty() ? newName : found.front().name;
    SetItemText(row, 0, nameOnDisk);
    // The type is read again, since the extension may have changed.
    SetItemText(row, kTypeColumn,
                TypeColumnText(ShellInfo(newPath, SHGFI_TYPENAME | SHGFI_DISPLAYNAME).typeName, nameOnDisk));
    document_.UpdateAllViews(this, UpdateHint::PcFoldersChanged);
    return true;
}

bool CDirList::RenameFile(const std::string& name, const std::string& newName)
{
    // Searches from the last row upwards for an exact name, so the bottom-most match wins.
    int row = ItemCount() - 1;
    while (row >= 0 && ItemText(row, 0) != name)
        --row;
    if (row < 0 || !HasFolder() || !RenameRow(row, newName))
        return false;
    // Selected alone, so that the next copy takes it as it is named now.
    SetItemState(-1, 0, LVIS_SELECTED);
    SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    Send(LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
    return true;
}

LRESULT CDirList::NewFolder()
{
    if (RefuseWithoutFolder())
        return 0;
    std::string path;
    bool created = false;
    // makeFolder's result is treated as an error flag, and a false result means the folder was
    // made. If "<name>" and "<name> (1)" are taken, the third attempt makes "<name> (2)".
    for (int attempt = 0; attempt < kNewFolderAttempts && !created; ++attempt) {
        const std::string name = attempt == 0 ? newFolderName_ : newFolderName_ + " (" + std::to_string(attempt) + ")";
        path = document_.m_strDirPath + name;
        created = !document_.Files().makeFolder(path);
    }
    if (!created)
        return 0;
    const std::vector<FoundEntry> found = FindEntries(path);
    // The new folder is searched for again to get its name as stored and its write time.
    if (found.empty())
        return 0;
    const FoundEntry& folder = found.front();
    const ShellItemInfo info = ShellInfo(path, SHGFI_SYSICONINDEX | SHGFI_TYPENAME | SHGFI_SMALLICON);
    const int row = ItemCount();
    // When the shell gives icon index 0, index 1 is used.
    InsertItem(row, folder.name, info.iconIndex != 0 ? info.iconIndex : 1);
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    // Stored with an empty path like the other folders, with the index as item data, so the date
    // column sorts this row too.
    item.lParam = files_.Add(std::string(), folder.lastWrite);
    SetItem(item);
    SetItemText(row, kTypeColumn, info.typeName);
    SetItemText(row, kDateColumn, DateColumnText(folder.lastWrite));
    document_.UpdateAllViews(this, UpdateHint::PcFoldersChanged);
    // The user types the final name at once.
    ::SetFocus(Handle());
    // Label editing starts on the new row; the function returns 1 only on this path and 0 on every
    // earlier way out.
    Send(LVM_EDITLABELW, static_cast<WPARAM>(row));
    return 1;
}

void CDirList::DeleteSelected(bool permanently)
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty()) {
        fw::ShowMessageBox(Frame(), text::kChooseSome);
        return;
    }
    if (RefuseWithoutFolder())
        return;
    std::vector<std::string> paths;
    paths.reserve(rows.size());
    // Every name is checked before anything is deleted, so one refused name stops the whole
    // deletion.
    for (const int row : rows) {
        const std::string name = ItemText(row, 0);
        // The shell reads * and ? as patterns: such a path would delete whatever it matches.
        if (name.find_first_of("*?") != std::string::npos) {
            fw::ShowMessageBox(Frame(), jobs::MessageText(text::kPatternNotDeleted, {name}));
            return;
        }
        paths.push_back(document_.m_strDirPath + name);
    }
    // Only a permanent delete asks first, with the row count in the question; recycling goes ahead
    // at once.
    if (permanently &&
        fw::ShowMessageBox(Frame(), jobs::MessageText(text::kPermanentDeleteQuestion, {std::to_string(rows.size())}),
                           MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    const int result = permanently ? document_.Shell().DeleteFiles(paths) : document_.Shell().RecycleFiles(paths);
    // Only a zero result refills the list and tells the other views; any other result leaves both
    // as they were.
    if (result == 0) {
        Fill(document_.m_strDirPath);
        document_.UpdateAllViews(this, UpdateHint::PcFoldersChanged);
    }
}

LRESULT CDirList::SendMail()
{
    if (SelectedCount() != 1) {
        fw::ShowMessageBox(Frame(), text::kChooseOne);
        return 0;
    }
    if (RefuseWithoutFolder())
        return 0;
    // Mail needs exactly one selected row in a folder. The full path is passed together with the
    // bare name.
    const std::string name = ItemText(NextItem(-1, LVNI_SELECTED), 0);
    if (!IsQuietMailResult(document_.Shell().SendMail(document_.m_strDirPath + name, name)))
        fw::ShowMessageBox(Frame(), IDS_SEND_MAIL_FAILED);
    return 0;
}

void CDirList::OnKeyDown(UINT key)
{
    // Runs after the list's own key handling, as WindowProc calls it afterwards.
    switch (key) {
    case VK_RETURN:
        Open(-1);
        break;
    case VK_DELETE:
        // GetKeyState is negative while Shift is held, so Shift+Delete deletes permanently and
        // Delete alone recycles.
        DeleteSelected(::GetKeyState(VK_SHIFT) < 0);
        break;
    case VK_BACK:
        // Backspace asks the other views to go up one folder.
        document_.UpdateAllViews(this, UpdateHint::PcFolderUp);
        break;
    case VK_F2:
        // F2 starts label editing only inside a folder and only for a single selected row.
        if (HasFolder() && SelectedCount() == 1)
            Send(LVM_EDITLABELW, static_cast<WPARAM>(NextItem(-1, LVNI_SELECTED)));
        break;
    default:
        break;
    }
}

void CDirList::OnCommand(int command)
{
    switch (command) {
    case IDC_NEW_FOLDER:
        NewFolder();
        break;
    case IDC_PC_DELETE:
        // As the Delete key: with Shift held, past the Recycle Bin.
        DeleteSelected(::GetKeyState(VK_SHIFT) < 0);
        break;
    case IDC_PLAY:
        Open(-1);
        break;
    case IDC_EMAIL:
        // Mail is posted, so it runs later through WindowProc's UM_SEND_MAIL case.
        Post(UM_SEND_MAIL);
        break;
    default:
        break;
    }
}

void CDirList::OnUpdate(DocumentView*, UpdateHint hint, const HintData& data)
{
    switch (hint) {
    case UpdateHint::PcFolderShown:
        // A shown folder's path comes with the hint; an empty path fills from the document's
        // folder.
        Fill(data.path);
        break;
    case UpdateHint::PcFilterChanged:
        Fill({});
        break;
    case UpdateHint::PcListCommand:
        OnCommand(data.command);
        break;
    case UpdateHint::ListsRefresh:
        // Posted with lParam 0, so the later refill uses the document's folder.
        Post(UM_REFRESH_LIST);
        break;
    case UpdateHint::JobEnded:
        // Downloads and conversions write into the PC folder.
        if (data.job == JobKind::Copy)
            Post(UM_REFRESH_LIST);
        else if (data.job == JobKind::Conversion)
            Fill({});
        break;
    default:
        break;
    }
}

void CDirList::OnContextMenu(LPARAM position)
{
    // Row-bound commands need exactly one selected row inside a folder; otherwise row stays -1.
    const int row = SelectedCount() == 1 && HasFolder() ? NextItem(-1, LVNI_SELECTED) : -1;
    const std::string name = row >= 0 ? ItemText(row, 0) : std::string();
    const auto status =
        row >= 0 ? document_.Files().status(document_.m_strDirPath + name) : platform::Result<platform::FileStatus>{};
    const UINT command = menu_.Track(Handle(), position, [&](UINT id) {
        // Applies to menu items no button covers: all of them need the row, and Properties also
        // needs a readable status that is not a folder's.
        return row >= 0 && (id != ID_PROPERTIES || (status && !status.value.isFolder));
    });
    if (command == ID_RENAME) {
        ::SetFocus(Handle());
        // Track returns ID_RENAME only when it was enabled, and ownEnabled enables it only when
        // there is a row.
        Send(LVM_EDITLABELW, static_cast<WPARAM>(row));
    } else if (command == ID_PROPERTIES) {
        // The properties text combines the row's name, type and kind columns with the file's
        // status on disk.
        ShowFileProperties(Frame(), document_.Files(),
                           {document_.m_strDirPath, name, ItemText(row, kTypeColumn), ItemText(row, kKindColumn)});
    }
}

LRESULT CDirList::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case UM_REFRESH_LIST:
        // lParam carries a path when the tree sends this message synchronously; the posted form
        // carries 0, meaning the document's folder.
        Fill(lParam ? reinterpret_cast<const char*>(lParam) : "");
        return 1;
    case UM_KINDS_READ:
        files_.OnKindsRead(wParam);
        return 0;
    case UM_SEND_MAIL:
        return SendMail();
    case WM_CONTEXTMENU:
        OnContextMenu(lParam);
        return 0;
    case WM_KEYDOWN: {
        // The list handles the key first, so selection and focus have already moved when OnKeyDown
        // acts.
        const LRESULT result = CListViewEx::WindowProc(message, wParam, lParam);
        OnKeyDown(static_cast<UINT>(wParam));
        return result;
    }
    case WM_SETFOCUS: {
        const LRESULT result = CListViewEx::WindowProc(message, wParam, lParam);
        if (!document_.m_recorderJob.Runs())
            FocusFirstRowIfNoneSelected();
        return result;
    }
    default:
        return CListViewEx::WindowProc(message, wParam, lParam);
    }
}

bool CDirList::OnReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message != WM_NOTIFY)
        return CListViewEx::OnReflected(message, wParam, lParam, result);
    const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
    switch (header.code) {
    case LVN_ITEMCHANGED:
    case NM_CLICK:
        // Both selection changes and clicks refresh the selection summary in the status bar.
        ReportSelection();
        result = 0;
        return true;
    case NM_DBLCLK: {
        const auto& activate = *reinterpret_cast<const NMITEMACTIVATE*>(lParam);
        // A double click on empty space gives iItem -1 and opens nothing.
        if (activate.iItem != -1)
            Open(activate.iItem);
        result = 0;
        return true;
    }
    case LVN_ENDLABELEDITW:
        result = Rename(*reinterpret_cast<const NMLVDISPINFOW*>(lParam)) ? TRUE : FALSE;
        return true;
    default:
        return CListViewEx::OnReflected(message, wParam, lParam, result);
    }
}

} // namespace quillet

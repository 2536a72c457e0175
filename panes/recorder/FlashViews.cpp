/*
 * Runs the recorder pane, made of three parts: a form with toolbar buttons and two progress bars,
 * a list of the files in the current recorder folder, and a tree of the recorder's folders. Each
 * part registers itself in the shared document and talks to the others and to the main frame
 * through user messages. The tree's selection picks a folder index, stores it in m_nFlashFolder
 * and fills the list. The list refills on UM_REFRESH_LIST and reports what is selected to the
 * frame. The form turns the phase reports of copy, delete and convert jobs (0 start, 1 progress, 2
 * end) into bar text and button states.
 */
#include "panes/FlashViews.h"

#include "document/FerrowDoc.h"
#include "document/Messages.h"
#include "document/resource.h"
#include "fw/Resources.h"
#include "jobs/Strings.h"
#include "convert/FileTexts.h"
#include "fw/MessageBox.h"
#include "fw/Unicode.h"
#include "jobs/FileNames.h"
#include "panes/DirList.h"
#include "recorder/RecorderFolders.h"
#include "panes/ToolbarButtons.h"
#include "recorder/Storage.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <chrono>

namespace quillet {
namespace {

constexpr ToolbarButton kButtons[] = {
    {IDC_FLASHBTN, IDB_FLASHBTN, false},     {IDC_FORMAT, IDB_FORMAT, true},
    {IDC_RECORDER_DELETE, IDB_DELETE, true}, {IDC_CANCEL_JOB, IDB_CANCEL, true},
    {IDC_COPY_TO_PC, IDB_COPY_TO_PC, true},  {IDC_COPY_TO_RECORDER, IDB_COPY_TO_RECORDER, true},
    {IDC_LIST_UP, IDB_LIST_UP, true},        {IDC_LIST_DOWN, IDB_LIST_DOWN, true},
};
// The form enables and disables controls by walking this table, so it must hold exactly
// kButtonCount entries.
static_assert(std::size(kButtons) == CFlashForm::kButtonCount);

HWND MainFrameOf(HWND view) { return ::GetAncestor(view, GA_ROOT); }

namespace text = jobs::text;

// The folder saved at the last close when this recorder has it, else folder A: MUSIC exists
// only on some models, and a saved value may be anything.
int RestoredFolder(int saved, std::int32_t productNumber)
{
    // The cast makes the model check unsigned. A saved music folder on an older model falls back
    // to folder A, and so does the profile's default of -1.
    const bool music =
        saved == recorder::kMusicFolder && static_cast<unsigned>(productNumber) >= recorder::kFirstMusicModel;
    return recorder::IsVoiceFolder(saved) || music ? saved : 0;
}

} // namespace

CFlashForm::CFlashForm(CFerrowDoc& document) : FormView(IDD_FLASHFORM), document_(document) {}

void CFlashForm::OnInitialUpdate()
{
    // Registered first, because the list and the tree look for the form through the document
    // before posting to it.
    document_.m_pFlashForm = this;
    SetUpToolbarButtons(Handle(), kButtons, buttons_);
    totalBar_.Attach(Item(IDC_TOTAL_BAR));
    currentBar_.Attach(Item(IDC_CURRENT_BAR));
}

// Returns 1 without touching any control when the state has not changed, and 0 after applying a
// new one. lastEnable_ remembers the last state applied.
LRESULT CFlashForm::EnableButtons(int enable)
{
    if (enable == lastEnable_)
        return 1;
    // Cancel is skipped in the loop because only a running job decides whether it is on.
    lastEnable_ = enable;
    for (const auto& button : kButtons)
        if (button.controlId != IDC_CANCEL_JOB)
            ::EnableWindow(Item(button.controlId), enable != 0);
    // A running job keeps its Cancel, whatever the recorder does meanwhile.
    if (!document_.JobRuns())
        ::EnableWindow(Item(IDC_CANCEL_JOB), FALSE);
    // So a call that enables the buttons with no job running still leaves Cancel off.
    return 0;
}

// Every button except the folder button and Cancel follows enable. Cancel is on only when the
// others are off and noCancel is false. For example, (false, false) is the running-job state, and
// (false, true) turns everything off.
void CFlashForm::SetButtonState(bool enable, bool noCancel)
{
    for (const auto& button : kButtons)
        if (button.controlId != IDC_FLASHBTN && button.controlId != IDC_CANCEL_JOB)
            ::EnableWindow(Item(button.controlId), enable);
    ::EnableWindow(Item(IDC_CANCEL_JOB), !enable && !noCancel);
}

// Marks the document busy and switches the buttons to the running-job state, with only Cancel
// usable.
void CFlashForm::JobBegins()
{
    document_.m_bBusy = 1;
    SetButtonState(false, false);
}

void CFlashForm::JobEnded()
{
    // Either job may end while the other runs: the busy state and Cancel stay with the other.
    if (document_.JobRuns()) {
        SetButtonState(false, false);
        return;
    }
    // Busy is cleared only when no other job remains.
    document_.m_bBusy = 0;
    // A recorder pulled out during the job leaves its buttons off until one is there again.
    const bool recorder = document_.HasRecorder();
    // With a recorder present this gives (true, false), enabling all buttons except Cancel. With
    // no recorder it gives (false, true), where Cancel is off as well.
    SetButtonState(recorder, !recorder);
}

void CFlashForm::SetBar(CTextProgressCtrl& bar, int pos, const std::string& text)
{
    bar.SetPos(pos);
    bar.SetText(text);
}

void CFlashForm::SendToFrame(UINT message, WPARAM wParam, LPARAM lParam) const
{
    ::SendMessageW(MainFrameOf(Handle()), message, wParam, lParam);
}

void CFlashForm::SetStatusText(const std::string& text)
{
    // The text is sent, not posted, so its buffer only has to last until the frame returns.
    SendToFrame(UM_STATUS_ICON, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

namespace {

std::string Percent(int percent) { return jobs::MessageText(text::kPercentComplete, {std::to_string(percent)}); }

std::string PercentOfFiles(int percent, int file, int count)
{
    return jobs::MessageText(text::kPercentCompleteOfFiles,
                             {std::to_string(percent), std::to_string(file), std::to_string(count)});
}

// The name of job file `index`, or nothing for an index the job has no name for.
std::string JobName(const CFerrowDoc& document, int index)
{
    // Guards against indexes past the name list, which phase reports can carry.
    if (index < 0 || static_cast<size_t>(index) >= document.m_arrJobNames.size())
        return {};
    return document.m_arrJobNames[static_cast<size_t>(index)];
}

} // namespace

// Copy reports: in phase 0 value is the total bar's range, in phase 1 it is the current file's
// percent, and in phase 2 the job has ended. count and index come from the document, not from the
// message.
void CFlashForm::OnCopyProgress(WPARAM phase, LPARAM value)
{
    const int count = document_.m_nJobCount;
    const int index = document_.m_nJobIndex;
    switch (phase) {
    case 0:
        JobBegins();
        currentBar_.SetRange(0, 100);
        SetBar(currentBar_, 0, Percent(0));
        // A later file in the same job only moves the total bar. For index 2 of count 5 this gives
        // 2 * 100 / 5 = 40 percent, shown as file 3 of 5.
        if (index != 0) {
            SetBar(totalBar_, index, PercentOfFiles(count ? index * 100 / count : 0, index + 1, count));
        } else if (value != 0) {
            totalBar_.SetRange(0, static_cast<int>(value));
            SetBar(totalBar_, 0, PercentOfFiles(0, 1, count));
        }
        SetStatusText(JobName(document_, index));
        break;
    case 1:
        SetBar(currentBar_, static_cast<int>(value), Percent(static_cast<int>(value)));
        // A file restarting at 0 percent also moves the total bar, so the count of files stays
        // current between phase 0 reports.
        if (value == 0)
            SetBar(totalBar_, index, PercentOfFiles(count ? index * 100 / count : 0, index + 1, count));
        break;
    case 2:
        // The handle is cleared before JobEnded, which asks JobRuns whether another job still
        // holds the busy state.
        document_.m_hRecorderJob.reset();
        JobEnded();
        SetBar(currentBar_, 0, "");
        SetBar(totalBar_, 0, "");
        // Posted, so both lists refill after this report has been handled; a copy changes the
        // contents on both sides.
        if (document_.m_pFlashList)
            document_.m_pFlashList->Post(UM_REFRESH_LIST);
        if (document_.m_pDirList)
            document_.m_pDirList->Post(UM_REFRESH_LIST);
        break;
    default:
        break;
    }
}

// Delete reports: in phase 0 value is the number of files and sets the range, in phase 1 value is
// the index of the file being deleted, and in phase 2 value is the job's end code.
void CFlashForm::OnDeleteProgress(WPARAM phase, LPARAM value)
{
    const int count = document_.m_nJobCount;
    switch (phase) {
    case 0:
        // The cancel flag stays as it is: a Cancel pressed before this report still counts.
        JobBegins();
        currentBar_.SetRange(0, static_cast<int>(value));
        SetBar(currentBar_, 0, PercentOfFiles(0, 0, count));
        break;
    case 1: {
        // The bar counts the file being reported as done: value 0 of count 4 gives done 1, which
        // is 25 percent, file 1 of 4.
        const int done = static_cast<int>(value) + 1;
        SetStatusText(JobName(document_, static_cast<int>(value)));
        SetBar(currentBar_, done, PercentOfFiles(count ? done * 100 / count : 0, done, count));
        break;
    }
    case 2:
        document_.m_hRecorderJob.reset();
        JobEnded();
        // Only a cancelled deletion gets a message. Any other end code just clears the bar.
        if (value == static_cast<LPARAM>(jobs::EndCode::Cancelled))
            fw::ShowMessageBox(MainFrameOf(Handle()), text::kDeleteCancelled);
        SetBar(currentBar_, 0, "");
        if (document_.m_pFlashList)
            document_.m_pFlashList->Send(UM_REFRESH_LIST);
        break;
    default:
        break;
    }
}

// The percent arrives through a pointer that may be null, in which case 0 is shown.
void CFlashForm::OnConvertProgress(WPARAM phase, const std::int32_t* percent)
{
    const int value = percent ? *percent : 0;
    switch (phase) {
    case 0:
        JobBegins();
        currentBar_.SetRange(0, 100);
        SetBar(currentBar_, 0, Percent(0));
        break;
    case 1:
        SetBar(currentBar_, value, Percent(value));
        break;
    case 2:
        // The handle is cleared before JobEnded, which asks JobRuns whether the other job still
        // runs. The directory list is refreshed because a conversion writes its output on the PC
        // side.
        document_.m_hConvertJob.reset();
        SetBar(currentBar_, 0, "");
        if (document_.m_pDirList)
            document_.m_pDirList->Send(UM_REFRESH_LIST);
        JobEnded();
        break;
    default:
        break;
    }
}

bool CFlashForm::OnCommand(UINT id, UINT, HWND, LRESULT& result)
{
    // Every handled id answers 0, and false hands any other id back to the default handling.
    result = 0;
    switch (id) {
    case IDC_COPY_TO_RECORDER:
        SendToFrame(UM_COPY_TO_RECORDER);
        return true;
    case IDC_COPY_TO_PC:
        SendToFrame(UM_COPY_TO_PC);
        return true;
    case IDC_FORMAT:
        // A format is refused while a recorder job handle exists, since it would erase the folders
        // that job is working on.
        if (document_.m_hRecorderJob)
            fw::ShowMessageBox(MainFrameOf(Handle()), text::kBusy, MB_ICONERROR);
        else
            SendToFrame(UM_FORMAT);
        return true;
    case IDC_LIST_UP:
    case IDC_LIST_DOWN:
        // A wParam of 1 moves the selection up and 0 moves it down, the same code the list's
        // Ctrl+Up and Ctrl+Down send.
        SendToFrame(UM_MOVE_ITEM, id == IDC_LIST_UP ? 1 : 0);
        return true;
    case IDC_CANCEL_JOB:
        // This only sets the document's flag; the running job is left to see it.
        document_.m_bCancel = true;
        return true;
    case IDC_RECORDER_DELETE:
        if (document_.m_pFlashList)
            document_.m_pFlashList->Send(WM_KEYDOWN, VK_DELETE, 0);
        return true;
    default:
        return false;
    }
}

LRESULT CFlashForm::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case UM_ENABLE_BUTTONS:
        return EnableButtons(static_cast<int>(wParam));
    // wParam is the enable state and lParam is noCancel for SetButtonState.
    case UM_SELECTION_BUTTONS:
        // A list refilled while a job runs leaves the running state as it is.
        if (!document_.JobRuns())
            SetButtonState(wParam != 0, lParam != 0);
        return 0;
    case UM_COPY_PROGRESS:
        OnCopyProgress(wParam, lParam);
        return 0;
    case UM_DELETE_PROGRESS:
        OnDeleteProgress(wParam, lParam);
        return 0;
    case UM_CONVERT_PROGRESS:
        // lParam carries a pointer to the percent, not the value itself.
        OnConvertProgress(wParam, reinterpret_cast<const std::int32_t*>(lParam));
        return 0;
    default:
        return FormView::WindowProc(message, wParam, lParam);
    }
}

bool CFlashList::Create(HWND parent, UINT id, const ColumnTitles& titles, const fw::Profile& profile)
{
    // LVS_SHAREIMAGELISTS keeps the list from destroying the system image list when the list
    // itself is destroyed.
    if (!CListViewEx::Create(parent, id, {0, 0, 100, 100}, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS))
        return false;
    document_.m_pFlashList = this;
    Send(LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP,
         LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
    SetImageList(systemImages_.GetImageList(true), LVSIL_SMALL);
    SetText("FlashListView");
    InsertColumn(0, titles.name, LVCFMT_LEFT, 200);
    InsertColumn(1, titles.size, LVCFMT_RIGHT, 100);
    InsertColumn(2, titles.type, LVCFMT_LEFT, 100);
    InsertColumn(3, titles.kind, LVCFMT_CENTER, 100);
    // The column to sort on and its direction are read from the profile, defaulting to -3.
    SetSortColumn(true, profile.GetInt("UserSettings", "SortFlashCol", -3));
    ColorSortColumn(true);
    return true;
}

std::vector<std::string> CFlashList::SelectedNames() const
{
    std::vector<std::string> names;
    // NextItem starting from -1 walks every selected row in order and ends at -1. Each row's name
    // is read from column 0.
    for (int row = NextItem(-1, LVNI_SELECTED); row >= 0; row = NextItem(row, LVNI_SELECTED))
        names.push_back(ItemText(row, 0));
    return names;
}

namespace {

// Makes a folder that is missing; a failure shows as an empty list.
void EnsureFolder(platform::FileSystem& files, const std::string& folder)
{
    // Anything status reports as unreadable is treated as missing. makeFolder's result is ignored,
    // so a failure only shows as an empty list.
    if (!files.status(folder))
        files.makeFolder(folder);
}

} // namespace

void CFlashList::AddRow(int row, const std::string& path, const platform::FolderEntry& entry)
{
    SHFILEINFOW info{};
    const UINT flags = SHGFI_SYSICONINDEX | SHGFI_TYPENAME | SHGFI_ICON | SHGFI_SMALLICON;
    const std::wstring shellPath = fw::Utf16(path);
    // The shell is asked a second time when the first call fails.
    if (!::SHGetFileInfoW(shellPath.c_str(), 0, &info, sizeof info, flags))
        ::SHGetFileInfoW(shellPath.c_str(), 0, &info, sizeof info, flags);
    // The icon handle is owned here and released when AddRow returns; only the shell's copy in
    // systemImages_ is kept.
    const fw::UniqueIcon shellIcon(info.hIcon);
    const std::string extension = jobs::ToUpper(jobs::ExtensionOf(entry.name));
    std::string type = fw::Utf8(info.szTypeName);
    // With no type from the shell, "song.mp3" shows as ".MP3 file".
    if (type.empty())
        type = extension + " file";
    int icon = info.iIcon;
    // Icon index 0 is taken as no usable system icon, so the shell's icon is added to the list's
    // own images under the extension.
    if (icon == 0)
        icon = systemImages_.AddIcon(true, extension, shellIcon.get());
    InsertItem(row, entry.name, icon);
    SetItemText(row, 1, convert::GetSizeText(entry.status.size));
    SetItemText(row, 2, type);
    SetItemText(row, 3, convert::GetKindText(document_.Files(), path));
}

void CFlashList::Fill(int folderIndex)
{
    // Cleared first, so a missing recorder leaves an empty, disabled list.
    Send(LVM_DELETEALLITEMS);
    if (!document_.HasRecorder()) {
        ::EnableWindow(Handle(), FALSE);
        return;
    }
    ::EnableWindow(Handle(), TRUE);
    const std::string refreshing = fw::Resources::String(IDS_REFRESH_DEVICE);
    ::SendMessageW(MainFrameOf(Handle()), UM_STATUS_ICON, 0, reinterpret_cast<LPARAM>(refreshing.c_str()));
    // Out-of-range indexes, such as the -1 of UM_REFRESH_LIST, mean the document's current folder.
    if (folderIndex < 0 || folderIndex > 5)
        folderIndex = document_.m_nFlashFolder;

    // Showing a folder creates it when it is missing. Asked of the file system by full path:
    // the process's current folder is never changed, as workers may run meanwhile.
    platform::FileSystem& files = document_.Files();
    const auto recorder = recorder::RecorderLayout::ForDrive(static_cast<char>(document_.m_cDrive.load()));
    const std::string folder = recorder.folderOf(folderIndex);
    // A voice folder lives under the voice root, so the root is made first.
    if (recorder::IsVoiceFolder(folderIndex))
        EnsureFolder(files, recorder.voiceRoot());
    EnsureFolder(files, folder);
    // What copies cut short (a crash, a recorder pulled out) left behind, while none of ours writes.
    if (!document_.JobRuns())
        recorder::RemoveStaleStagingFiles(files, recorder, folderIndex, std::chrono::system_clock::now());

    ::SendMessageW(MainFrameOf(Handle()), UM_STATUS_ICON, 0, reinterpret_cast<LPARAM>(refreshing.c_str()));
    SetRedraw(false);
    // Cleared again with redraw off, since the folder checks above can take a while with the old
    // rows still showing.
    Send(LVM_DELETEALLITEMS);
    if (const auto entries = recorder::ListRecorderFolder(files, recorder, folderIndex)) {
        int row = 0;
        // Rows are numbered in listing order; SortItems then reorders them by the saved sort
        // column.
        for (const auto& entry : entries.value)
            AddRow(row++, recorder.join(folder, entry.name), entry);
    }
    SortItems(-1);

    // Sent to the form, which enables its buttons unless they are already on.
    if (document_.m_pFlashForm)
        document_.m_pFlashForm->Send(UM_ENABLE_BUTTONS, 1, 0);
    // The list takes the keyboard only when no control has it: a refresh leaves the user where they are.
    if (HWND focus = ::GetFocus(); !focus || focus == MainFrameOf(Handle()))
        ::SetFocus(Handle());
    // A volume whose space cannot be read shows no free space.
    const auto space = files.space(folder);
    // A zero result when space cannot be read shows 0 free bytes rather than an old value.
    document_.m_nFlashFree = space ? space.value.freeBytes : 0;
    document_.m_nFlashTotal = space ? space.value.totalBytes : 0;
    ::SendMessageW(MainFrameOf(Handle()), UM_STATUS_ICON, STATUS_FREE_SPACE,
                   static_cast<LPARAM>(document_.m_nFlashFree));
    ::SendMessageW(MainFrameOf(Handle()), UM_STATUS_ICON, 0, 0);
    // Redraw comes back on only after the status updates, so the refilled list is drawn once.
    SetRedraw(true);
    // Posted, so the form sets its selection buttons after this fill returns, and leaves them
    // alone while a job runs.
    if (document_.m_pFlashForm)
        document_.m_pFlashForm->Post(UM_SELECTION_BUTTONS, 1, 0);
}

// Sends the frame the count, recorder units and bytes of the selected files. Folders and entries
// that cannot be read are left out.
void CFlashList::SendSelectionSummary()
{
    if (!document_.HasRecorder())
        return;
    // With nothing selected, the frame gets a null text in place of a summary.
    if (SelectedCount() < 1) {
        ::SendMessageW(MainFrameOf(Handle()), UM_STATUS_ICON, 0, 0);
        return;
    }
    SelectionSummary summary{};
    const auto recorder = recorder::RecorderLayout::ForDrive(static_cast<char>(document_.m_cDrive.load()));
    for (const std::string& name : SelectedNames()) {
        const auto status = document_.Files().status(recorder.filePath(document_.m_nFlashFolder, name));
        if (!status || status.value.isFolder)
            continue;
        ++summary.nFiles;
        summary.nUnits += static_cast<std::int32_t>(recorder::UnitsOf(status.value.size));
        // Each size is cut to 32 bits and added as unsigned, so a total past 4 GiB wraps around
        // instead of overflowing a signed integer.
        summary.nBytes = static_cast<std::int32_t>(static_cast<std::uint32_t>(summary.nBytes) +
                                                   static_cast<std::uint32_t>(status.value.size));
    }
    ::SendMessageW(MainFrameOf(Handle()), UM_STATUS_ICON, STATUS_SELECTION, reinterpret_cast<LPARAM>(&summary));
}

void CFlashList::OnKeyDown(UINT key)
{
    // A negative key state means Ctrl is held down at the time of this key.
    const bool control = ::GetKeyState(VK_CONTROL) < 0;
    switch (key) {
    case VK_DELETE:
        ::SendMessageW(MainFrameOf(Handle()), UM_DELETE, 0, 0);
        break;
    case VK_UP:
    case VK_DOWN:
        // Only Ctrl+Up and Ctrl+Down move items; plain arrows just move the selection.
        if (control)
            ::SendMessageW(MainFrameOf(Handle()), UM_MOVE_ITEM, key == VK_UP ? 1 : 0, 0);
        break;
    default:
        break;
    }
}

void CFlashList::FocusFirstRow()
{
    // Focuses row 0 without selecting it, only when no recorder job runs, the list has rows and
    // nothing is selected.
    if (!document_.m_hRecorderJob && ItemCount() > 0 && SelectedCount() == 0)
        SetItemState(0, LVIS_FOCUSED, LVIS_FOCUSED);
}

LRESULT CFlashList::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case UM_REFRESH_LIST:
        Fill(-1);
        return 1;
    case WM_KEYDOWN:
        OnKeyDown(static_cast<UINT>(wParam));
        // Breaks instead of returning, so the list's own arrow-key handling still runs after the
        // keys are passed on.
        break;
    case WM_SETFOCUS: {
        // The base handler runs first, so focus has arrived before the first row is marked.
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
        // Both a change of item state and a click update the frame's selection summary. Any other
        // notification goes to the base class.
        if (code == LVN_ITEMCHANGED || code == NM_CLICK) {
            SendSelectionSummary();
            result = 0;
            return true;
        }
    }
    return CListViewEx::OnReflected(message, wParam, lParam, result);
}

bool CFlashTree::Create(HWND parent, UINT id, const fw::Profile& profile)
{
    if (!FolderTreeView::Create(parent, id, TVS_LINESATROOT | TVS_SHOWSELALWAYS, L"FlashTreeView"))
        return false;
    document_.m_pFlashTree = this;
    // The saved folder is checked against this model before it is used.
    document_.m_nFlashFolder =
        RestoredFolder(profile.GetInt("UserSettings", "WorkingFlashFolder", -1), document_.m_nProductNumber);
    CreateFolderImages();
    // The frame answers with SelectFolder(-1), which builds the nodes when a recorder is present.
    ::PostMessageW(MainFrameOf(parent), WM_COMMAND, ID_REFRESH, 0);
    return true;
}

CFlashTree::~CFlashTree()
{
    // The window goes before the image list it still refers to; the tree view does not destroy an
    // image list it was given.
    Destroy();
    if (images_)
        ImageList_Destroy(images_);
}

void CFlashTree::CreateFolderImages()
{
    images_ = ImageList_Create(::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), ILC_COLOR32 | ILC_MASK,
                               4, 4);
    if (!images_)
        return;
    ImageList_SetBkColor(images_, ::GetSysColor(COLOR_WINDOW));
    // The shell's folder pictures, as it shows them for the system folder.
    wchar_t systemFolder[MAX_PATH] = {};
    ::GetSystemDirectoryW(systemFolder, MAX_PATH);
    // The closed and open folder pictures are fetched in one loop. On a failed call an index keeps
    // its earlier value.
    int* indices[] = {&closedImage_, &openImage_};
    const UINT flags[] = {0, SHGFI_OPENICON};
    for (int i = 0; i < 2; ++i) {
        SHFILEINFOW info{};
        // The icon is destroyed right after ImageList_AddIcon, which keeps its own copy.
        if (::SHGetFileInfoW(systemFolder, 0, &info, sizeof info,
                             SHGFI_ICON | SHGFI_DISPLAYNAME | SHGFI_SMALLICON | flags[i])) {
            *indices[i] = ImageList_AddIcon(images_, info.hIcon);
            ::DestroyIcon(info.hIcon);
        }
    }
}

int CFlashTree::NodeCount() const { return static_cast<int>(Send(TVM_GETCOUNT)); }

HTREEITEM CFlashTree::Insert(HTREEITEM parent, int stringId, int index)
{
    Send(TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images_));
    HTREEITEM node = InsertNode(parent, fw::Resources::String(static_cast<UINT>(stringId)), closedImage_, openImage_);
    // nodes_ maps folder indexes to nodes: 0 to 3 are folders A to D, 4 is MUSIC, 6 is the voice
    // node and 7 is the recorder node.
    nodes_[static_cast<size_t>(index)] = node;
    return node;
}

// Uses the same change-only cache as the form's EnableButtons. Enabling rebuilds every node; 0
// leaves the tree empty and disabled.
LRESULT CFlashTree::BuildTree(int enable)
{
    if (enable == lastEnable_)
        return 1;
    lastEnable_ = enable;
    ::EnableWindow(Handle(), enable != 0);
    Send(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    // Emptied so that stale node handles are never selected after a rebuild.
    nodes_.fill(nullptr);
    if (enable == 0)
        return 0;
    using namespace jobs::text;
    HTREEITEM recorderNode = Insert(TVI_ROOT, kRecorderNode, 7);
    HTREEITEM voice = Insert(recorderNode, kFolderVoice, 6);
    Insert(voice, kFolderA, 0);
    Insert(voice, kFolderB, 1);
    Insert(voice, kFolderC, 2);
    Insert(voice, kFolderD, 3);
    // Models without the MUSIC folder leave nodes_[4] empty.
    if (static_cast<unsigned>(document_.m_nProductNumber) >= recorder::kFirstMusicModel)
        Insert(recorderNode, kFolderMusic, 4);
    Send(TVM_EXPAND, TVE_EXPAND | TVE_EXPANDPARTIAL, reinterpret_cast<LPARAM>(recorderNode));
    Send(TVM_EXPAND, TVE_EXPAND | TVE_EXPANDPARTIAL, reinterpret_cast<LPARAM>(voice));
    return 0;
}

int CFlashTree::SelectFolder(int index)
{
    // An out-of-range index means the current folder, never lower than 0.
    if (index < 0 || index > 5)
        index = std::max(document_.m_nFlashFolder, 0);
    if (document_.HasRecorder()) {
        // Sent to this tree, so BuildTree creates the nodes if the tree was empty.
        Send(UM_ENABLE_BUTTONS, 1, 0);
        // Stored before the node is selected, so the TVN_SELCHANGED notice that follows finds the
        // folder unchanged and returns early.
        document_.m_nFlashFolder = index;
        if (document_.m_pFlashList)
            document_.m_pFlashList->Fill(index);
        HTREEITEM wanted = nodes_[static_cast<size_t>(index)];
        if (reinterpret_cast<HTREEITEM>(Send(TVM_GETNEXTITEM, TVGN_CARET, 0)) != wanted)
            Send(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(wanted));
        return 1;
    }
    if (document_.m_pFlashForm)
        document_.m_pFlashForm->Post(UM_ENABLE_BUTTONS, 0, 0);
    HWND frame = MainFrameOf(Handle());
    ::PostMessageW(frame, UM_STATUS_ICON, STATUS_FREE_SPACE, 0);
    ::PostMessageW(frame, UM_STATUS_ICON, 0, 0);
    // Posted to this tree, so BuildTree(0) empties it after this call.
    Post(UM_ENABLE_BUTTONS, 0, 0);
    if (document_.m_pFlashList)
        document_.m_pFlashList->Fill(index);
    return 0;
}

void CFlashTree::OnSelectionChanged(HTREEITEM selected)
{
    const auto found = std::find(nodes_.begin(), nodes_.end(), selected);
    // A node that is not found gives nodes_.size(). A null selection counts as folder A.
    const int position = selected == nullptr ? 0 : static_cast<int>(found - nodes_.begin());
    if (position == document_.m_nFlashFolder)
        return;
    // The voice and recorder nodes are not folders, so clicking one moves the selection back to
    // the current folder's node.
    if (position > 4) {
        const int current = std::clamp(document_.m_nFlashFolder, 0, kNodeCount - 1);
        Send(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(nodes_[static_cast<size_t>(current)]));
        return;
    }
    SelectFolder(position);
}

bool CFlashTree::OnReflected(UINT message, WPARAM, LPARAM lParam, LRESULT& result)
{
    if (message != WM_NOTIFY)
        return false;
    const auto& change = *reinterpret_cast<const NMTREEVIEWW*>(lParam);
    if (change.hdr.code != TVN_SELCHANGEDW)
        return false;
    OnSelectionChanged(change.itemNew.hItem);
    result = 0;
    return true;
}

LRESULT CFlashTree::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == UM_ENABLE_BUTTONS)
        return BuildTree(static_cast<int>(wParam));
    return FolderTreeView::WindowProc(message, wParam, lParam);
}

} // namespace quillet

#include "panes/FlashViews.h"

#include "document/FerrowDoc.h"
#include "document/Messages.h"
#include "document/resource.h"
#include "fw/Resources.h"
#include "jobs/Strings.h"
#include "panes/DirList.h"
#include "panes/ToolbarButtons.h"
#include "recorder/Storage.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>

namespace quillet {
namespace {

constexpr ToolbarButton kButtons[] = {
    {IDC_FLASHBTN, IDB_FLASHBTN, false},     {IDC_FORMAT, IDB_FORMAT, true},
    {IDC_RECORDER_DELETE, IDB_DELETE, true}, {IDC_CANCEL_JOB, IDB_CANCEL, true},
    {IDC_COPY_TO_PC, IDB_COPY_TO_PC, true},  {IDC_COPY_TO_RECORDER, IDB_COPY_TO_RECORDER, true},
    {IDC_LIST_UP, IDB_LIST_UP, true},        {IDC_LIST_DOWN, IDB_LIST_DOWN, true},
};
static_assert(std::size(kButtons) == CFlashForm::kButtonCount);

HWND MainFrameOf(HWND view) { return ::GetAncestor(view, GA_ROOT); }

} // namespace

CFlashForm::CFlashForm(CFerrowDoc& document) : FormView(IDD_FLASHFORM), document_(document) {}

void CFlashForm::OnInitialUpdate()
{
    document_.m_pFlashForm = this;
    SetUpToolbarButtons(Handle(), kButtons, buttons_);
    totalBar_.Attach(Item(IDC_TOTAL_BAR));
    currentBar_.Attach(Item(IDC_CURRENT_BAR));
}

void CFlashForm::EnableButtons(bool enable)
{
    for (const auto& button : kButtons)
        ::EnableWindow(Item(button.controlId), enable);
}

void CFlashForm::OnConvertProgress(WPARAM phase, LPARAM percentAddress)
{
    const int percent = percentAddress ? *reinterpret_cast<const std::int32_t*>(percentAddress) : 0;
    const auto complete = [](int value) {
        return jobs::MessageText(jobs::text::kPercentComplete, {std::to_string(value)});
    };
    switch (phase) {
    case 0:
        document_.m_bBusy = 1;
        currentBar_.SetRange(0, 100);
        currentBar_.SetPos(0);
        ::SetWindowTextA(currentBar_.Handle(), complete(0).c_str());
        break;
    case 1:
        currentBar_.SetPos(percent);
        ::SetWindowTextA(currentBar_.Handle(), complete(percent).c_str());
        break;
    case 2:
        document_.m_hConvertJob.reset();
        document_.m_bBusy = 0;
        currentBar_.SetPos(0);
        ::SetWindowTextA(currentBar_.Handle(), "");
        if (document_.m_pDirList)
            ::SendMessageA(document_.m_pDirList->Handle(), UM_REFRESH_LIST, 0, 0);
        break;
    default:
        break;
    }
}

LRESULT CFlashForm::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == UM_ENABLE_BUTTONS) {
        EnableButtons(wParam != 0);
        return 0;
    }
    if (message == UM_CONVERT_PROGRESS) {
        OnConvertProgress(wParam, lParam);
        return 0;
    }
    return FormView::WindowProc(message, wParam, lParam);
}

bool CFlashList::Create(HWND parent, UINT id, const ColumnTitles& titles)
{
    if (!FileListView::Create(parent, id, titles))
        return false;
    document_.m_pFlashList = this;
    return true;
}

void CFlashList::Fill(int)
{
    // Listing the folder's rows belongs to the recorder list's own refill; here the list follows
    // the recorder's presence and reads its space for the status bar.
    const bool present = document_.HasRecorder();
    if (!present)
        Send(LVM_DELETEALLITEMS);
    ::EnableWindow(Handle(), present);
    if (!present)
        return;
    const std::string root = {static_cast<char>(document_.m_cDrive.load()), ':', '\\'};
    if (const auto space = document_.Files().space(root)) {
        document_.m_nFlashFree = space.value.freeBytes;
        document_.m_nFlashTotal = space.value.totalBytes;
    }
    HWND frame = MainFrameOf(Handle());
    ::SendMessageA(frame, UM_STATUS_ICON, STATUS_FREE_SPACE, static_cast<LPARAM>(document_.m_nFlashFree));
    if (document_.m_pFlashForm)
        document_.m_pFlashForm->Send(UM_ENABLE_BUTTONS, 1, 0);
}

bool CFlashTree::Create(HWND parent, UINT id)
{
    if (!FolderTreeView::Create(parent, id, TVS_LINESATROOT | TVS_SHOWSELALWAYS, "FlashTreeView"))
        return false;
    document_.m_pFlashTree = this;
    CreateFolderImages();
    // The frame answers with SelectFolder(-1), which builds the nodes when a recorder is present.
    ::PostMessageA(MainFrameOf(parent), WM_COMMAND, ID_REFRESH, 0);
    return true;
}

CFlashTree::~CFlashTree()
{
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
    char systemFolder[MAX_PATH] = {};
    ::GetSystemDirectoryA(systemFolder, MAX_PATH);
    int* indices[] = {&closedImage_, &openImage_};
    const UINT flags[] = {0, SHGFI_OPENICON};
    for (int i = 0; i < 2; ++i) {
        SHFILEINFOA info{};
        if (::SHGetFileInfoA(systemFolder, 0, &info, sizeof info,
                             SHGFI_ICON | SHGFI_DISPLAYNAME | SHGFI_SMALLICON | flags[i])) {
            *indices[i] = ImageList_AddIcon(images_, info.hIcon);
            ::DestroyIcon(info.hIcon);
        }
    }
}

int CFlashTree::NodeCount() const { return static_cast<int>(Send(TVM_GETCOUNT)); }

HTREEITEM CFlashTree::Insert(HTREEITEM parent, int stringId, int index)
{
    const std::string text = fw::Resources::String(static_cast<UINT>(stringId));
    TVINSERTSTRUCTA insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.pszText = const_cast<char*>(text.c_str());
    insert.item.iImage = closedImage_;
    insert.item.iSelectedImage = openImage_;
    Send(TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images_));
    HTREEITEM node = reinterpret_cast<HTREEITEM>(Send(TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    nodes_[static_cast<size_t>(index)] = node;
    return node;
}

LRESULT CFlashTree::BuildTree(int enable)
{
    if (enable == lastEnable_)
        return 1;
    lastEnable_ = enable;
    ::EnableWindow(Handle(), enable != 0);
    Send(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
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
    if (static_cast<unsigned>(document_.m_nProductNumber) >= recorder::kFirstMusicModel)
        Insert(recorderNode, kFolderMusic, 4);
    Send(TVM_EXPAND, TVE_EXPAND | TVE_EXPANDPARTIAL, reinterpret_cast<LPARAM>(recorderNode));
    Send(TVM_EXPAND, TVE_EXPAND | TVE_EXPANDPARTIAL, reinterpret_cast<LPARAM>(voice));
    return 0;
}

int CFlashTree::SelectFolder(int index)
{
    if (index < 0 || index > 5)
        index = std::max(document_.m_nFlashFolder, 0);
    if (document_.HasRecorder()) {
        Send(UM_ENABLE_BUTTONS, 1, 0);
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
    ::PostMessageA(frame, UM_STATUS_ICON, STATUS_FREE_SPACE, 0);
    ::PostMessageA(frame, UM_STATUS_ICON, 0, 0);
    Post(UM_ENABLE_BUTTONS, 0, 0);
    if (document_.m_pFlashList)
        document_.m_pFlashList->Fill(index);
    return 0;
}

void CFlashTree::OnSelectionChanged(HTREEITEM selected)
{
    const auto found = std::find(nodes_.begin(), nodes_.end(), selected);
    const int position = selected == nullptr ? 0 : static_cast<int>(found - nodes_.begin());
    if (position == document_.m_nFlashFolder)
        return;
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
    const auto& change = *reinterpret_cast<const NMTREEVIEWA*>(lParam);
    if (change.hdr.code != TVN_SELCHANGEDA && change.hdr.code != TVN_SELCHANGEDW)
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

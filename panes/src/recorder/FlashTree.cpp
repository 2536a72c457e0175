/*
 * Shows the recorder's folders as a tree and keeps the document's current folder in step with the
 * selected node. BuildTree rebuilds the nodes when the enable state changes. It records each node
 * in nodes_ at its folder number: A to D at 0 to 3, MUSIC at 4 on models that have it, and the
 * voice and recorder nodes at 6 and 7. SelectFolder sets the document's folder and tells the other
 * views, which refill the file list. Clicks come back through OnSelectionChanged, where only
 * folders 0 to 4 can be chosen.
 */
#include "panes/FlashTree.h"

#include "document/Messages.h"
#include "document/resource.h"
#include "fw/Resources.h"
#include "jobs/Strings.h"
#include "MainFrameOf.h"
#include "recorder/RecorderFolders.h"

#include <shellapi.h>

#include <algorithm>

namespace quillet {
namespace {

// The folder saved at the last close when this recorder has it, else folder A: MUSIC exists
// only on some models, and a saved value may be anything.
int RestoredFolder(int saved, std::int32_t productNumber)
{
    // For example, a saved 4 on a product below kFirstMusicModel gives 0, and so does the -1
    // default for a missing entry.
    const bool music =
        saved == recorder::kMusicFolder && static_cast<unsigned>(productNumber) >= recorder::kFirstMusicModel;
    return recorder::IsVoiceFolder(saved) || music ? saved : 0;
}

} // namespace

bool CFlashTree::Create(HWND parent, UINT id, const fw::Profile& profile)
{
    if (!FolderTreeView::Create(parent, id, TVS_LINESATROOT | TVS_SHOWSELALWAYS, L"FlashTreeView"))
        return false;
    document_.m_nFlashFolder =
        RestoredFolder(profile.GetInt("UserSettings", "WorkingFlashFolder", -1), document_.m_nProductNumber);
    CreateFolderImages();
    // The frame answers with SelectFolder(-1), which builds the nodes when a recorder is present.
    ::PostMessageW(MainFrameOf(parent), WM_COMMAND, ID_REFRESH, 0);
    return true;
}

CFlashTree::~CFlashTree() { Destroy(); }

void CFlashTree::CreateFolderImages()
{
    // The list uses small-icon size, 32-bit colour with a mask, and room for 4 images that grows
    // by 4.
    images_.reset(ImageList_Create(::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON),
                                   ILC_COLOR32 | ILC_MASK, 4, 4));
    if (!images_)
        return;
    ImageList_SetBkColor(images_.get(), ::GetSysColor(COLOR_WINDOW));
    // The shell's folder pictures, as it shows them for the system folder.
    wchar_t systemFolder[MAX_PATH] = {};
    ::GetSystemDirectoryW(systemFolder, MAX_PATH);
    int* indices[] = {&closedImage_, &openImage_};
    const UINT flags[] = {0, SHGFI_OPENICON};
    for (int i = 0; i < 2; ++i) {
        SHFILEINFOW info{};
        // If the call fails, the index keeps the value it had.
        if (::SHGetFileInfoW(systemFolder, 0, &info, sizeof info,
                             SHGFI_ICON | SHGFI_DISPLAYNAME | SHGFI_SMALLICON | flags[i])) {
            // The image list keeps its own copy of the icon, so the shell's handle need not
            // outlive this block.
            const fw::UniqueIcon icon(info.hIcon);
            *indices[i] = ImageList_AddIcon(images_.get(), icon.get());
        }
    }
}

int CFlashTree::NodeCount() const { return static_cast<int>(Send(TVM_GETCOUNT)); }

HTREEITEM CFlashTree::Insert(HTREEITEM parent, int stringId, int index)
{
    // The image list is attached on every insert, so nodes have it from the first build on.
    Send(TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images_.get()));
    HTREEITEM node = InsertNode(parent, fw::Resources::String(static_cast<UINT>(stringId)), closedImage_, openImage_);
    // SelectFolder and OnSelectionChanged look up nodes by folder number in this array.
    nodes_[static_cast<size_t>(index)] = node;
    return node;
}

LRESULT CFlashTree::BuildTree(int enable)
{
    // Returns 1 and leaves the tree as it is when the state is unchanged. Otherwise it rebuilds
    // the tree and returns 0.
    if (enable == lastEnable_)
        return 1;
    lastEnable_ = enable;
    ::EnableWindow(Handle(), enable != 0);
    // Deleting TVI_ROOT removes every node, and nodes_ is cleared to match, so no old handle stays
    // behind.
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
    // On earlier models, nodes_[4] stays null.
    if (static_cast<unsigned>(document_.m_nProductNumber) >= recorder::kFirstMusicModel)
        Insert(recorderNode, kFolderMusic, 4);
    Send(TVM_EXPAND, TVE_EXPAND | TVE_EXPANDPARTIAL, reinterpret_cast<LPARAM>(recorderNode));
    Send(TVM_EXPAND, TVE_EXPAND | TVE_EXPANDPARTIAL, reinterpret_cast<LPARAM>(voice));
    return 0;
}

int CFlashTree::SelectFolder(int index)
{
    // An out-of-range index falls back to the document's folder, or to 0 if that is negative.
    if (index < 0 || index > 5)
        index = std::max(document_.m_nFlashFolder, 0);
    if (document_.HasRecorder()) {
        // Sent, not posted, so BuildTree has made the nodes before the lookup below.
        Send(UM_ENABLE_BUTTONS, 1, 0);
        // The folder is stored before the node is selected. The TVN_SELCHANGED that the selection
        // causes then finds the same folder in OnSelectionChanged and returns at once.
        document_.m_nFlashFolder = index;
        document_.UpdateAllViews(this, UpdateHint::RecorderFolderShown, HintData::Folder(index));
        HTREEITEM wanted = nodes_[static_cast<size_t>(index)];
        if (reinterpret_cast<HTREEITEM>(Send(TVM_GETNEXTITEM, TVGN_CARET, 0)) != wanted)
            Send(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(wanted));
        return 1;
    }
    // Without a recorder, the free space and status text are cleared and the tree is emptied by a
    // posted message. The views are still told, so the file list empties and disables itself.
    HWND frame = MainFrameOf(Handle());
    ::PostMessageW(frame, UM_STATUS_ICON, STATUS_FREE_SPACE, 0);
    ::PostMessageW(frame, UM_STATUS_ICON, 0, 0);
    Post(UM_ENABLE_BUTTONS, 0, 0);
    document_.UpdateAllViews(this, UpdateHint::RecorderFolderShown, HintData::Folder(index));
    return 0;
}

void CFlashTree::OnSelectionChanged(HTREEITEM selected)
{
    const auto found = std::find(nodes_.begin(), nodes_.end(), selected);
    // A null selection counts as folder 0, and a node missing from nodes_ gives the array's
    // length.
    const int position = selected == nullptr ? 0 : static_cast<int>(found - nodes_.begin());
    if (position == document_.m_nFlashFolder)
        return;
    // For example, selecting the voice node (6) or the recorder node (7) puts the caret back on
    // the current folder's node. The selection change that this causes matches the current folder
    // and stops at the check above.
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

void CFlashTree::OnUpdate(DocumentView*, UpdateHint hint, const HintData&)
{
    // A recorder change re-selects the current folder, which builds or clears the tree as needed.
    if (hint == UpdateHint::RecorderChanged)
        SelectFolder(-1);
}

LRESULT CFlashTree::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == UM_ENABLE_BUTTONS)
        return BuildTree(static_cast<int>(wParam));
    return FolderTreeView::WindowProc(message, wParam, lParam);
}

} // namespace quillet

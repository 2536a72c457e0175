/*
 * Shows a folder tree topped by the shell's Desktop, Documents, Music and computer nodes. The
 * computer node lists the drives except the recorder's, and folders below are read on demand. An
 * unread node holds one empty-text placeholder child, so it shows an expand button. Expanding or
 * selecting a node replaces the placeholder with its folders, and collapsing puts it back. Node
 * paths come from a top node's stored path, or from drives_ (kept in the order of the computer
 * node's children), plus node texts, each ending in a backslash. Selecting a node sets the
 * document's folder, records it in history_ and refills the list. Navigate walks a path component
 * by component and is guarded by navigating_.
 */
#include "panes/DirTree.h"

#include "document/FerrowDoc.h"
#include "document/Messages.h"
#include "fw/Unicode.h"
#include "jobs/FileNames.h"
#include "panes/DirList.h"
#include "services/Drives.h"
#include "services/FolderSearch.h"
#include "services/ShellInfo.h"

#include <shlobj.h>

#include <algorithm>

namespace quillet {
namespace {

constexpr UINT kNodeIconFlags = SHGFI_SYSICONINDEX | SHGFI_SMALLICON;

// The shell's closed and open small icons of a path or item id list.
struct NodeIcons {
    int closed = 0;
    int open = 0;
    std::string displayName;
};

// Asks the shell twice, since one call yields either the closed or the open icon; the display name
// comes from the first call.
template <typename PathOrIdList>
NodeIcons IconsOf(const PathOrIdList& item)
{
    const ShellItemInfo closed = ShellInfo(item, kNodeIconFlags | SHGFI_DISPLAYNAME);
    const ShellItemInfo open = ShellInfo(item, kNodeIconFlags | SHGFI_OPENICON);
    return {closed.iconIndex, open.iconIndex, closed.displayName};
}

// Frees item id lists with CoTaskMemFree, the allocator used for the lists that
// SHGetSpecialFolderLocation returns.
struct IdListTraits {
    static LPITEMIDLIST invalid() { return nullptr; }
    static bool valid(LPITEMIDLIST p) { return p != nullptr; }
    static void close(LPITEMIDLIST p) { ::CoTaskMemFree(p); }
};
using UniqueIdList = fw::UniqueHandle<LPITEMIDLIST, IdListTraits>;

// An empty path stays empty, so the computer node's path never becomes "\".
std::string WithBackslash(std::string path)
{
    if (!path.empty() && path.back() != '\\')
        path += '\\';
    return path;
}

// The computer node's empty path, and a path that cannot be read, count as folders.
bool IsFolderOrUnknown(const std::string& path)
{
    if (path.empty())
        return true;
    const DWORD attributes = FileAttributes(path);
    return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsExistingFolder(const std::string& path)
{
    // Unlike IsFolderOrUnknown, an unreadable path counts as no folder here.
    const DWORD attributes = FileAttributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Splits on backslashes and drops empty parts: "C:\Music\" gives "C:" and "Music", and "\Sub"
// gives "Sub".
std::vector<std::string> PathComponents(const std::string& path)
{
    std::vector<std::string> components;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find('\\', start), path.size());
        if (end > start)
            components.push_back(path.substr(start, end - start));
        // Once start reaches the size, end equals it and start moves past the size, which ends the
        // loop.
        start = end + 1;
    }
    return components;
}

// Clears the navigation mark on every way out.
class NavigationMark {
public:
    explicit NavigationMark(bool& mark) : mark_(mark) { mark_ = true; }
    // Copies are forbidden, since each copy would clear the mark again when destroyed.
    NavigationMark(const NavigationMark&) = delete;
    NavigationMark& operator=(const NavigationMark&) = delete;
    ~NavigationMark() { mark_ = false; }

private:
    bool& mark_;
};

} // namespace

bool CDirTree::Create(HWND parent, UINT id)
{
    if (!FolderTreeView::Create(parent, id, TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS, L"DirTreeView"))
        return false;
    // Registers the tree with the document once its window exists.
    document_.m_pDirTree = this;
    return true;
}

void CDirTree::OnInitialUpdate(const fw::Profile& profile)
{
    document_.m_strDirPath = profile.GetString("UserSettings", "WorkingDirectory", "");
    TreeView_DeleteAllItems(Handle());
    TreeView_SetImageList(Handle(), images_.GetImageList(true), TVSIL_NORMAL);
    InsertTopNodes();
    // The drives are read now, so drives_ matches the computer node's children before Navigate
    // looks up the first component.
    ReadChildren(computer_);
    // An empty path stands for the drive list and passes.
    const bool unusable = !document_.m_strDirPath.empty() && !IsExistingFolder(document_.m_strDirPath);
    // A saved folder that no longer exists is replaced by the system drive's root.
    if (unusable)
        document_.m_strDirPath = SystemDriveRoot();
    Navigate(document_.m_strDirPath);
    // Set after Navigate, because the selection change that Navigate causes clears showsFallback_.
    showsFallback_ = unusable;
}

// The empty text is what marks a placeholder; NodePath and Open test for it.
void CDirTree::AddPlaceholder(HTREEITEM node) { InsertNode(node, "", 0, 0); }

HTREEITEM CDirTree::InsertSpecialFolder(int csidl, std::string& path)
{
    LPITEMIDLIST raw = nullptr;
    // A failed lookup inserts no node and returns null.
    if (FAILED(::SHGetSpecialFolderLocation(Handle(), csidl, &raw)) || !raw)
        return nullptr;
    const UniqueIdList location(raw);
    wchar_t buffer[MAX_PATH] = {};
    // Items with no file-system path, such as the computer, get an empty path.
    path = ::SHGetPathFromIDListW(location.get(), buffer) ? fw::Utf8(buffer) : "";
    const NodeIcons icons = IconsOf(static_cast<LPCITEMIDLIST>(location.get()));
    // Every top node gets a placeholder, so it shows an expand button before it is read.
    HTREEITEM node = InsertNode(TVI_ROOT, icons.displayName, icons.closed, icons.open);
    AddPlaceholder(node);
    return node;
}

void CDirTree::InsertTopNodes()
{
    desktop_ = InsertSpecialFolder(CSIDL_DESKTOP, desktopPath_);
    documents_ = InsertSpecialFolder(CSIDL_PERSONAL, documentsPath_);
    music_ = InsertSpecialFolder(CSIDL_MYMUSIC, musicPath_);
    std::string noPath;
    // The computer's path is not kept, because NodePath always gives that node an empty path.
    computer_ = InsertSpecialFolder(CSIDL_DRIVES, noPath);
}

std::string CDirTree::NodeText(HTREEITEM node) const
{
    // A folder's name has at most 255 characters.
    std::wstring buffer(MAX_PATH, L'\0');
    TVITEMW item{};
    item.mask = TVIF_TEXT;
    item.hItem = node;
    item.pszText = buffer.data();
    item.cchTextMax = static_cast<int>(buffer.size());
    if (!Send(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)))
        return {};
    return fw::Utf8(buffer.c_str());
}

std::vector<HTREEITEM> CDirTree::Children(HTREEITEM node) const
{
    std::vector<HTREEITEM> children;
    for (HTREEITEM child = TreeView_GetChild(Handle(), node); child; child = TreeView_GetNextSibling(Handle(), child))
        children.push_back(child);
    return children;
}

std::string CDirTree::NodePath(HTREEITEM node) const
{
    // The top nodes have fixed paths. A null node or the computer node gives an empty path, which
    // stands for the drive list.
    if (!node || node == computer_)
        return {};
    if (node == desktop_)
        return WithBackslash(desktopPath_);
    if (node == documents_)
        return WithBackslash(documentsPath_);
    if (node == music_)
        return WithBackslash(musicPath_);
    const std::string text = NodeText(node);
    if (text.empty())
        return {}; // a placeholder
    HTREEITEM parent = TreeView_GetParent(Handle(), node);
    // A drive's path is its root from drives_, found by the node's place among the computer node's
    // children. This needs drives_ to be in the same order as those children.
    if (parent == computer_) {
        const std::vector<HTREEITEM> drives = Children(computer_);
        const auto position = static_cast<size_t>(std::find(drives.begin(), drives.end(), node) - drives.begin());
        return position < drives_.size() ? drives_[position] : std::string();
    }
    // Deeper nodes take the parent's path plus their text and a backslash: under "D:\", the node
    // "Music" gives "D:\Music\".
    return NodePath(parent) + text + '\\';
}

void CDirTree::DeleteChildren(HTREEITEM node)
{
    // The children are collected first, so no sibling is looked up from a node already deleted.
    for (HTREEITEM child : Children(node))
        TreeView_DeleteItem(Handle(), child);
}

void CDirTree::ReadChildren(HTREEITEM node)
{
    // Redraw is off while the children are replaced, so the tree is painted once afterwards.
    Send(WM_SETREDRAW, FALSE);
    if (node == computer_)
        ReadDrives();
    else
        ReadFolders(node);
    Send(WM_SETREDRAW, TRUE);
}

void CDirTree::ReadDrives()
{
    DeleteChildren(computer_);
    // drives_ is rebuilt in the order the nodes are inserted; NodePath and FindChild pair the two
    // by index.
    drives_.clear();
    const signed char recorder = document_.m_cDrive.load();
    for (const std::string& root : LogicalDriveRoots()) {
        if (IsRecorderDrive(root[0], recorder))
            continue;
        const NodeIcons icons = IconsOf(root);
        AddPlaceholder(
            InsertNode(computer_, icons.displayName.empty() ? root : icons.displayName, icons.closed, icons.open));
        drives_.push_back(root);
    }
}

void CDirTree::ReadFolders(HTREEITEM node)
{
    const std::string folder = NodePath(node);
    DeleteChildren(node);
    // Only folders become nodes, and each gets a placeholder so it can be expanded before its own
    // folders are read.
    for (const FoundEntry& found : FindEntries(folder + "*.*")) {
        if (!found.IsFolder())
            continue;
        const ShellItemInfo closed = EntryInfo(folder, found, kNodeIconFlags | SHGFI_ATTRIBUTES);
        if (closed.attributes & (SFGAO_HIDDEN | SFGAO_LINK))
            continue;
        const ShellItemInfo open = EntryInfo(folder, found, kNodeIconFlags | SHGFI_OPENICON);
        AddPlaceholder(InsertNode(node, found.name, closed.iconIndex, open.iconIndex));
    }
    TreeView_SortChildren(Handle(), node, FALSE);
    // Showing the children of a collapsed node would expand it, and the expansion would read them
    // again while they are being shown: only an open node scrolls to its children.
    if (const std::vector<HTREEITEM> children = Children(node); !children.empty() && IsExpanded(node))
        TreeView_EnsureVisible(Handle(), children.back());
    // The node itself is scrolled into view last, so it stays visible even after its last child
    // was shown.
    TreeView_EnsureVisible(Handle(), node);
}

bool CDirTree::IsExpanded(HTREEITEM node) const
{
    return (TreeView_GetItemState(Handle(), node, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
}

bool CDirTree::HoldsSelection(HTREEITEM node) const
{
    // Starts at the selected node's parent, so this is true only for a proper ancestor of the
    // selection and false for the selected node itself.
    for (HTREEITEM below = TreeView_GetParent(Handle(), SelectedNode()); below;
         below = TreeView_GetParent(Handle(), below)) {
        if (below == node)
            return true;
    }
    return false;
}

HTREEITEM CDirTree::FindChild(HTREEITEM node, const std::string& name) const
{
    const std::vector<HTREEITEM> children = Children(node);
    if (node == computer_) {
        // A drive is matched by its root, case aside: "c:" finds the node whose drives_ entry is
        // "C:\".
        const std::string root = jobs::ToUpper(name + '\\');
        for (size_t i = 0; i < drives_.size() && i < children.size(); ++i) {
            if (jobs::ToUpper(drives_[i]) == root)
                return children[i];
        }
        return nullptr;
    }
    // Folders are matched by their node text, case aside.
    const std::string wanted = jobs::ToUpper(name);
    for (HTREEITEM child : children) {
        if (jobs::ToUpper(NodeText(child)) == wanted)
            return child;
    }
    return nullptr;
}

void CDirTree::Open(HTREEITEM node)
{
    TreeView_Expand(Handle(), node, TVE_EXPAND);
    // A node expanded once before gets no expansion notification: it still holds its placeholder.
    HTREEITEM first = TreeView_GetChild(Handle(), node);
    if (first && NodeText(first).empty())
        ReadChildren(node);
}

int CDirTree::Navigate(const std::string& path)
{
    // A call made while another navigation runs returns 0 at once.
    if (navigating_)
        return 0;
    // A leading backslash makes the path relative to the selected node, and ".." moves to the
    // selected node's parent.
    const bool relative = !path.empty() && path.front() == '\\';
    if (path != ".." && !relative && !IsFolderOrUnknown(path)) {
        // A file stands for the folder that holds it.
        std::string folder = path;
        // Keeps everything up to the last backslash: "C:\Rec\a.qwf" becomes "C:\Rec\". A path with
        // no backslash becomes empty, which is the drive list.
        folder.resize(folder.rfind('\\') + 1);
        // This call comes before the mark is set, so it is not refused as re-entry.
        return Navigate(folder);
    }
    const NavigationMark mark(navigating_);
    if (path == "..") {
        HTREEITEM parent = TreeView_GetParent(Handle(), SelectedNode());
        if (!parent)
            return 0;
        TreeView_SelectItem(Handle(), parent);
        // The parent is selected and also made the first visible node.
        TreeView_Select(Handle(), parent, TVGN_FIRSTVISIBLE);
        return 1;
    }
    // Returns 1 when the whole path was found and selected, and 0 otherwise.
    return NavigateFrom(relative ? SelectedNode() : computer_, path);
}

int CDirTree::NavigateFrom(HTREEITEM start, const std::string& path)
{
    if (!start)
        return 0;
    // Opening a node reads its children, so the next component can be looked up among them.
    Open(start);
    HTREEITEM current = start;
    for (const std::string& component : PathComponents(path)) {
        HTREEITEM child = FindChild(current, component);
        if (!child) {
            // A missing child leads to one reread of the folder, which finds folders made after it
            // was last read.
            ReadChildren(current);
            child = FindChild(current, component);
        }
        if (!child)
            return 0;
        Open(child);
        current = child;
    }
    // When this changes the selection, TVN_SELCHANGED sets the document's folder and refills the
    // list.
    TreeView_SelectItem(Handle(), current);
    return 1;
}

void CDirTree::OnSelectionChanged(const NMTREEVIEWW& change)
{
    HTREEITEM node = change.itemNew.hItem;
    std::string path = NodePath(node);
    if (!IsFolderOrUnknown(path)) {
        // The folder has become a file meanwhile: back to where the selection was.
        HTREEITEM back = change.itemOld.hItem ? change.itemOld.hItem : TreeView_GetParent(Handle(), node);
        TreeView_SelectItem(Handle(), back);
        return;
    }
    // The document's folder ends in a backslash, or is empty for the computer node.
    document_.m_strDirPath = path;
    history_.Visit(path);
    showsFallback_ = false;
    // The selected node's children are read again, so they match the disk.
    ReadChildren(node);
    // The list is refreshed synchronously, so the path's buffer is still alive while the list
    // reads it.
    if (document_.m_pDirList)
        document_.m_pDirList->Send(UM_REFRESH_LIST, 0, reinterpret_cast<LPARAM>(path.c_str()));
}

void CDirTree::OnExpanded(const NMTREEVIEWW& change)
{
    HTREEITEM node = change.itemNew.hItem;
    // Expanding reads the folders, and collapsing puts a placeholder back, so the next expansion
    // reads them afresh.
    if (change.itemNew.state & TVIS_EXPANDED) {
        ReadChildren(node);
    } else {
        // The selection leaves the children first: deleting a selected node would move the
        // selection somewhere, whose notification reads children in the middle of this.
        if (HoldsSelection(node))
            TreeView_SelectItem(Handle(), node);
        DeleteChildren(node);
        AddPlaceholder(node);
    }
}

bool CDirTree::OnReflected(UINT message, WPARAM, LPARAM lParam, LRESULT& result)
{
    if (message != WM_NOTIFY)
        return false;
    const auto& change = *reinterpret_cast<const NMTREEVIEWW*>(lParam);
    switch (change.hdr.code) {
    case TVN_SELCHANGEDW:
        OnSelectionChanged(change);
        break;
    case TVN_ITEMEXPANDEDW:
        OnExpanded(change);
        break;
    default:
        return false;
    }
    result = 0;
    return true;
}

void CDirTree::GoBack()
{
    // Back and Forward take a path from the visit history and navigate to it.
    if (const auto folder = history_.Back())
        Navigate(*folder);
}

void CDirTree::GoForward()
{
    if (const auto folder = history_.Forward())
        Navigate(*folder);
}

} // namespace quillet

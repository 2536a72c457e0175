/*
 * Gives every instance the shell's large and small system image lists and caches the index each
 * added icon gets under a caller's key. All instances share one reference-counted state: the first
 * instance fetches the lists, and the last one to go clears them without destroying them.
 */
#include "controls/SystemImageList.h"

#include <shellapi.h>

#include <map>

namespace quillet {
namespace {

struct SharedLists {
    int references = 0;
    HIMAGELIST large = nullptr;
    HIMAGELIST small = nullptr;
    std::map<std::string, int> largeIcons;
    std::map<std::string, int> smallIcons;
};

// Used on the user-interface thread only.
SharedLists g_lists;

HIMAGELIST FetchSystemList(UINT sizeFlag)
{
    SHFILEINFOW info{};
    auto list = reinterpret_cast<HIMAGELIST>(
        ::SHGetFileInfoW(L"QWF", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_USEFILEATTRIBUTES | sizeFlag));
    if (list)
        ImageList_SetBkColor(list, CLR_NONE);
    return list;
}

} // namespace

CSystemImageList::CSystemImageList()
{
    if (g_lists.references++ == 0) {
        g_lists.large = FetchSystemList(0);
        g_lists.small = FetchSystemList(SHGFI_SMALLICON);
    }
}

CSystemImageList::~CSystemImageList()
{
    if (--g_lists.references == 0) {
        // Detached only: the lists belong to the shell.
        g_lists.large = nullptr;
        g_lists.small = nullptr;
        g_lists.largeIcons.clear();
        g_lists.smallIcons.clear();
    }
}

HIMAGELIST CSystemImageList::GetImageList(bool small) const { return small ? g_lists.small : g_lists.large; }

int CSystemImageList::AddIcon(bool small, const std::string& key, HICON icon)
{
    HIMAGELIST list = GetImageList(small);
    if (!list)
        return 0;
    auto& cache = small ? g_lists.smallIcons : g_lists.largeIcons;
    // A key that is already cached returns its first index, so the same key with another icon adds
    // nothing.
    if (auto found = cache.find(key); found != cache.end())
        return found->second;
    const int index = ImageList_ReplaceIcon(list, -1, icon);
    if (index <= 0)
        return 0;
    cache.emplace(key, index);
    return index;
}

int CSystemImageList::InstanceCount() { return g_lists.references; }

} // namespace quillet

#pragma once
// The files a file list shows since its last refill, each row's item data being its file's index
// here: their times, by which the Date column sorts, and their kinds, read in the background and
// written into the Kind column as they come (UM_KINDS_READ), so the names show at once.
#include "controls/ListViewEx.h"
#include "convert/KindReader.h"
#include "platform/FileSystem.h"

#include <string>
#include <vector>

namespace quillet {

class ListedFiles {
public:
    ListedFiles(CListViewEx& list, platform::FileSystem& files);

    // Forgets the files and drops the kinds still being read: the list refills or shows drives.
    void Clear();
    // A file about to be shown; the item data of its row. An empty path reads no kind (folders).
    LPARAM Add(const std::string& path, platform::FileTime lastWrite);
    // Starts reading the kinds of the files added since the last Clear.
    void ReadKinds();
    // The list's UM_KINDS_READ.
    void OnKindsRead(WPARAM generation);

private:
    CListViewEx& list_;
    std::vector<std::string> paths_;
    std::vector<platform::FileTime> times_;
    convert::KindReader reader_;
};

} // namespace quillet

#pragma once
// The recorder's folders as a whole: listing one, and creating the empty tree
// that a freshly formatted recorder needs.

#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

#include "platform/FileSystem.h"
#include "recorder/Storage.h"

namespace quillet::recorder {

// The files (not sub-folders) of a recorder folder, in the order the file
// system gives them: the rows of the recorder list.
platform::Result<std::vector<platform::FolderEntry>> ListRecorderFolder(platform::FileSystem& fs,
                                                                        const RecorderLayout& recorder, int index);

struct FolderCreation {
    std::string path;
    std::error_code error; // a failure does not stop the folders after it
};

// Creates Voice, Voice\A to Voice\D and, from product number 7680 on, MUSIC,
// in that order.
std::vector<FolderCreation> CreateRecorderFolders(platform::FileSystem& fs, const RecorderLayout& recorder,
                                                  std::int32_t productNumber);

} // namespace quillet::recorder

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
// system gives them: the rows of the recorder list. The temporary files of
// copies (platform::StagedFile) are not the recorder's and are left out.
platform::Result<std::vector<platform::FolderEntry>> ListRecorderFolder(platform::FileSystem& fs,
                                                                        const RecorderLayout& recorder, int index);

// Removes the temporary files of copies into a recorder folder last written
// before `writtenBefore`: those of copies that a crash or a recorder pulled
// out cut short. The caller knows that none of its own copies is running; a
// copy of another program still writing its file touches it often, and on
// Windows holds it open, which refuses the removal. Files that cannot be
// removed stay.
void RemoveStaleStagingFiles(platform::FileSystem& fs, const RecorderLayout& recorder, int index,
                             platform::FileTime writtenBefore);

// The highest number from 1 to 99 of a voice folder's recordings
// (IC_<letter><number>, any extension) among `files`; 0 when there is none.
int LastRecordingNumber(const std::vector<platform::FolderEntry>& files, char letter);

struct FolderCreation {
    std::string path;
    std::error_code error; // a failure does not stop the folders after it
};

// Creates Voice, Voice\A to Voice\D and, from product number 7680 on, MUSIC,
// in that order.
std::vector<FolderCreation> CreateRecorderFolders(platform::FileSystem& fs, const RecorderLayout& recorder,
                                                  std::int32_t productNumber);

} // namespace quillet::recorder

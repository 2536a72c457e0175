#include "recorder/RecorderFolders.h"

#include <algorithm>

namespace quillet::recorder {

platform::Result<std::vector<platform::FolderEntry>> ListRecorderFolder(platform::FileSystem& fs,
                                                                        const RecorderLayout& recorder, int index)
{
    auto listed = fs.listFolder(recorder.folderOf(index));
    std::erase_if(listed.value, [](const platform::FolderEntry& entry) { return entry.status.isFolder; });
    return listed;
}

std::vector<FolderCreation> CreateRecorderFolders(platform::FileSystem& fs, const RecorderLayout& recorder,
                                                  std::int32_t productNumber)
{
    std::vector<std::string> folders = {recorder.voiceRoot()};
    for (int index = 0; index < kVoiceFolderCount; ++index)
        folders.push_back(recorder.voiceFolder(FolderLetter(index)));
    if (productNumber >= kFirstMusicModel)
        folders.push_back(recorder.musicFolder());

    std::vector<FolderCreation> created;
    for (std::string& folder : folders) {
        const std::error_code error = fs.makeFolder(folder);
        created.push_back({std::move(folder), error});
    }
    return created;
}

} // namespace quillet::recorder

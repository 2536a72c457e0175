/*
 * Lists, tidies and creates the recorder's folders. ListRecorderFolder hides subfolders and
 * staging files so callers see only finished files, and LastRecordingNumber reads such a listing.
 * RemoveStaleStagingFiles clears old staging files, and CreateRecorderFolders builds the tree for
 * a model.
 */
#include "recorder/RecorderFolders.h"

#include <algorithm>

#include "platform/StagedFile.h"

namespace quillet::recorder {

platform::Result<std::vector<platform::FolderEntry>> ListRecorderFolder(platform::FileSystem& fs,
                                                                        const RecorderLayout& recorder, int index)
{
    auto listed = fs.listFolder(recorder.folderOf(index));
    std::erase_if(listed.value, [](const platform::FolderEntry& entry) {
        return entry.status.isFolder || platform::StagedFile::IsTemporaryName(entry.name);
    });
    return listed;
}

void RemoveStaleStagingFiles(platform::FileSystem& fs, const RecorderLayout& recorder, int index,
                             platform::FileTime writtenBefore)
{
    const std::string folder = recorder.folderOf(index);
    // Failures to list or to remove are not reported. Staging files written at or after
    // writtenBefore stay.
    for (const platform::FolderEntry& entry : fs.listFolder(folder).value)
        if (!entry.status.isFolder && platform::StagedFile::IsTemporaryName(entry.name) &&
            entry.status.lastWrite < writtenBefore)
            fs.remove(recorder.join(folder, entry.name));
}

int LastRecordingNumber(const std::vector<platform::FolderEntry>& files, char letter)
{
    // Scans down from 99 and returns the first number that any file matches, in any extension, or
    // 0 when none does. Files off the pattern never count.
    for (int number = kMaxFilesPerFolder; number > 0; --number)
        if (std::ranges::any_of(files, [&](const platform::FolderEntry& file) {
                return MatchesRecordingNumber(file.name, letter, number);
            }))
            return number;
    return 0;
}

std::vector<FolderCreation> CreateRecorderFolders(platform::FileSystem& fs, const RecorderLayout& recorder,
                                                  std::int32_t productNumber)
{
    // The voice root comes first so the letter folders have a parent when they are created. MUSIC
    // is added only from kFirstMusicModel on.
    std::vector<std::string> folders = {recorder.voiceRoot()};
    for (int index = 0; index < kVoiceFolderCount; ++index)
        folders.push_back(recorder.voiceFolder(FolderLetter(index)));
    if (productNumber >= kFirstMusicModel)
        folders.push_back(recorder.musicFolder());

    std::vector<FolderCreation> created;
    for (std::string& folder : folders) {
        const std::error_code error = fs.makeFolder(folder);
        // Each folder gets its own result, and a failure does not stop the rest.
        created.push_back({std::move(folder), error});
    }
    return created;
}

} // namespace quillet::recorder

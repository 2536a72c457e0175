/*
 * Deletes chosen files from a recorder folder and then closes the gaps in a voice folder's
 * numbering. ConfirmDelete asks first, on the caller's side. DeleteAndRenumber removes the files
 * with progress reports and, for a voice folder, calls RenumberVoiceFolder, which renames the
 * remaining recordings down to 1..n. Each failure is told through the prompt before the job ends.
 */
#include "recorder/DeleteJob.h"

#include <algorithm>

#include "jobs/FileNames.h"
#include "jobs/Strings.h"
#include "recorder/RecorderFolders.h"

namespace quillet::recorder {

namespace text = jobs::text;

bool ConfirmDelete(const DeleteRequest& request, jobs::Prompt& prompt)
{
    // An empty selection is told and nothing is asked. Otherwise the question carries the number
    // of chosen files.
    if (request.names.empty()) {
        prompt.tell(text::kChooseSome, jobs::MessageText(text::kChooseSome));
        return false;
    }
    const std::string question = jobs::MessageText(text::kDeleteQuestion, {std::to_string(request.names.size())});
    return jobs::Agreed(prompt.ask(text::kDeleteQuestion, question, jobs::Buttons::OkCancel));
}

bool RenumberVoiceFolder(platform::FileSystem& fs, const RecorderLayout& recorder, char letter, jobs::Prompt& prompt)
{
    const int index = letter - 'A';
    auto listed = ListRecorderFolder(fs, recorder, index);
    if (!listed) {
        const std::string folder = recorder.voiceFolder(letter);
        prompt.tell(text::kFolderUnreadable,
                    jobs::MessageText(text::kFolderUnreadable, {folder, listed.error.message()}), jobs::Icon::Error);
        return false;
    }
    std::vector<platform::FolderEntry>& files = listed.value;
    // next counts the recordings found so far and is the number each one should carry. Example:
    // numbers 1, 3 and 4 give no rename for 1, then 3 becomes 2, then 4 becomes 3. Renames only go
    // to lower numbers, in ascending order, so each target name has already been vacated. Numbers
    // above 99 are not looked at.
    int next = 0;
    for (int number = 1; number <= kMaxFilesPerFolder; ++number) {
        const auto found = std::ranges::find_if(files, [&](const platform::FolderEntry& entry) {
            return MatchesRecordingNumber(entry.name, letter, number);
        });
        if (found == files.end())
            continue;
        ++next;
        if (number == next)
            continue;
        // The recording keeps its own extension, so a QWF stays a QWF and an MP3 stays an MP3.
        const std::string newName = RecordingName(letter, next, jobs::ExtensionOf(found->name));
        const std::string folder = recorder.voiceFolder(letter);
        const std::error_code error = fs.rename(recorder.join(folder, found->name), recorder.join(folder, newName));
        if (error) {
            prompt.tell(text::kRenameFailed,
                        jobs::MessageText(text::kRenameFailed, {found->name, newName, error.message()}),
                        jobs::Icon::Error);
            return false;
        }
        // Keeps the listing in step with the folder after the rename.
        found->name = newName;
    }
    return true;
}

jobs::EndCode DeleteAndRenumber(platform::FileSystem& fs, const DeleteRequest& request, jobs::ProgressSink& sink,
                                const jobs::CancelFlag& cancel, jobs::Prompt& prompt)
{
    const int count = static_cast<int>(request.names.size());
    sink.report({jobs::ProgressPhase::Start, count, 0, count});
    // A name with a path would delete outside the folder: nothing is deleted then.
    const auto pathName = std::ranges::find_if_not(request.names, jobs::IsPlainFileName);
    if (pathName != request.names.end()) {
        const std::error_code error = platform::FileError::NotPlainName;
        prompt.tellFailure(text::kDeleteFailed, jobs::MessageText(text::kDeleteFailed, {*pathName, error.message()}),
                           jobs::Icon::Error, {*pathName, error});
        sink.report({jobs::ProgressPhase::End, static_cast<std::int64_t>(jobs::EndCode::Failed), 0, count});
        return jobs::EndCode::Failed;
    }
    bool failed = false;
    for (int i = 0; i < count; ++i) {
        sink.report({jobs::ProgressPhase::Progress, i, 0, count});
        const std::string& name = request.names[static_cast<std::size_t>(i)];
        const std::error_code error = fs.remove(request.recorder.filePath(request.folderIndex, name));
        // A file that is already gone is as good as deleted.
        if (error && error != std::errc::no_such_file_or_directory) {
            prompt.tell(text::kDeleteFailed, jobs::MessageText(text::kDeleteFailed, {name, error.message()}),
                        jobs::Icon::Error);
            failed = true;
            break;
        }
        // Cancel is looked at only after a removal, so the file in hand is removed before Cancel
        // stops the loop.
        if (cancel)
            break;
    }
    // Renumbering runs after a failure or Cancel too, so the files already removed leave no gap.
    // MUSIC keeps its names and is not renumbered.
    if (IsVoiceFolder(request.folderIndex) &&
        !RenumberVoiceFolder(fs, request.recorder, FolderLetter(request.folderIndex), prompt))
        failed = true;

    // A failure, whether in deleting or in renumbering, outranks Cancel.
    const jobs::EndCode end = failed ? jobs::EndCode::Failed : cancel ? jobs::EndCode::Cancelled : jobs::EndCode::Done;
    sink.report({jobs::ProgressPhase::End, static_cast<std::int64_t>(end), 0, count});
    return end;
}

} // namespace quillet::recorder

#include "recorder/DeleteJob.h"

#include <algorithm>

#include "recorder/RecorderFolders.h"
#include "recorder/Strings.h"

namespace quillet::recorder {

bool ConfirmDelete(const DeleteRequest& request, Prompt& prompt)
{
    if (request.names.empty()) {
        prompt.tell(text::kChooseSome, messageText(text::kChooseSome));
        return false;
    }
    const std::string question = messageText(text::kDeleteQuestion, {std::to_string(request.names.size())});
    return agreed(prompt.ask(text::kDeleteQuestion, question, Buttons::OkCancel));
}

bool RenumberVoiceFolder(platform::FileSystem& fs, const RecorderLayout& recorder, char letter, Prompt& prompt)
{
    const int index = letter - 'A';
    auto listed = ListRecorderFolder(fs, recorder, index);
    if (!listed) {
        const std::string folder = recorder.voiceFolder(letter);
        prompt.tell(text::kFolderUnreadable, messageText(text::kFolderUnreadable, {folder, listed.error.message()}),
                    Icon::Error);
        return false;
    }
    std::vector<platform::FolderEntry>& files = listed.value;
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
        const std::string newName = RecordingName(letter, next, ExtensionOf(found->name));
        const std::string folder = recorder.voiceFolder(letter);
        const std::error_code error = fs.rename(recorder.join(folder, found->name), recorder.join(folder, newName));
        if (error) {
            prompt.tell(text::kRenameFailed, messageText(text::kRenameFailed, {found->name, newName, error.message()}),
                        Icon::Error);
            return false;
        }
        found->name = newName;
    }
    return true;
}

EndCode DeleteAndRenumber(platform::FileSystem& fs, const DeleteRequest& request, ProgressSink& sink,
                          const CancelFlag& cancel, Prompt& prompt)
{
    const int count = static_cast<int>(request.names.size());
    sink.report({ProgressPhase::Start, count, 0, count});
    bool failed = false;
    for (int i = 0; i < count; ++i) {
        sink.report({ProgressPhase::Progress, i, 0, count});
        const std::string& name = request.names[static_cast<std::size_t>(i)];
        const std::error_code error = fs.remove(request.recorder.filePath(request.folderIndex, name));
        // A file that is already gone is as good as deleted.
        if (error && error != std::errc::no_such_file_or_directory) {
            prompt.tell(text::kDeleteFailed, messageText(text::kDeleteFailed, {name, error.message()}), Icon::Error);
            failed = true;
            break;
        }
        if (cancel)
            break;
    }
    if (IsVoiceFolder(request.folderIndex) &&
        !RenumberVoiceFolder(fs, request.recorder, FolderLetter(request.folderIndex), prompt))
        failed = true;

    const EndCode end = failed ? EndCode::Failed : cancel ? EndCode::Cancelled : EndCode::Done;
    sink.report({ProgressPhase::End, static_cast<std::int64_t>(end), 0, count});
    return end;
}

} // namespace quillet::recorder

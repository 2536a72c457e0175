/*
 * Swaps a voice recording with its neighbour's number. Reorder rejects what cannot move, lists the
 * folder, and builds a list of renames. RenameSequence runs them in order and, when one fails,
 * undoes the ones already done, newest first.
 */
#include "recorder/Reorder.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "jobs/FileNames.h"
#include "jobs/Strings.h"
#include "recorder/RecorderFolders.h"

namespace quillet::recorder {

namespace text = jobs::text;
namespace {

struct Rename {
    std::string from;
    std::string to;
};

// Renames in order; on a failure undoes the renames already done, newest
// first, and tells what happened.
class RenameSequence {
public:
    RenameSequence(platform::FileSystem& fs, jobs::Prompt& prompt) : fs_(fs), prompt_(prompt) {}

    bool run(const std::vector<Rename>& steps)
    {
        // Only the steps before the failing one are undone. An undo that fails is told too, and
        // the remaining undos are still tried.
        for (std::size_t done = 0; done < steps.size(); ++done) {
            if (const std::error_code error = fs_.rename(steps[done].from, steps[done].to)) {
                tell(text::kRenameFailed, steps[done], error);
                undo(std::span(steps).first(done));
                return false;
            }
        }
        return true;
    }

private:
    void undo(std::span<const Rename> done)
    {
        for (auto step = done.rbegin(); step != done.rend(); ++step) {
            if (const std::error_code error = fs_.rename(step->to, step->from))
                tell(text::kSwapUndoFailed, *step, error);
        }
    }

    void tell(int id, const Rename& step, const std::error_code& error)
    {
        // Messages name only the files, not their folders.
        const std::string message = jobs::MessageText(
            id, {platform::SplitPath(step.from).name, platform::SplitPath(step.to).name, error.message()});
        prompt_.tell(id, message, jobs::Icon::Error);
    }

    platform::FileSystem& fs_;
    jobs::Prompt& prompt_;
};

std::optional<std::string> FindRecording(const std::vector<platform::FolderEntry>& files, char letter, int number)
{
    const auto found = std::ranges::find_if(
        files, [&](const platform::FolderEntry& entry) { return MatchesRecordingNumber(entry.name, letter, number); });
    if (found == files.end())
        return std::nullopt;
    return found->name;
}

} // namespace

ReorderResult Reorder(platform::FileSystem& fs, const ReorderRequest& request, jobs::Prompt& prompt)
{
    if (!IsVoiceFolder(request.folderIndex))
        return {};
    const char letter = FolderLetter(request.folderIndex);
    const std::string ext = jobs::ExtensionOf(request.selectedName);
    // The extension is upper-cased for the parse because names may be listed in any case. The new
    // name keeps ext as listed.
    const auto id = ParseRecordingName(request.selectedName, jobs::ToUpper(ext));
    if (!id)
        return {};
    const int number = id->number;
    const int target = request.direction == MoveDirection::Up ? number - 1 : number + 1;
    // The first recording cannot move up, and the last, as found by LastRecordingNumber, cannot
    // move down.
    if (target < 1)
        return {};
    const RecorderLayout& recorder = request.recorder;
    const std::string folder = recorder.voiceFolder(letter);
    const auto listed = ListRecorderFolder(fs, recorder, request.folderIndex);
    if (!listed) {
        prompt.tell(text::kFolderUnreadable,
                    jobs::MessageText(text::kFolderUnreadable, {folder, listed.error.message()}), jobs::Icon::Error);
        return {ReorderOutcome::Failed, 0, {}};
    }
    if (target > LastRecordingNumber(listed.value, letter))
        return {};

    const std::string selected = recorder.join(folder, request.selectedName);
    const std::string moved = recorder.recordingPath(letter, target, ext);
    std::vector<Rename> steps;
    // Example: moving IC_A0003.QWF up past IC_A0002.MP3 renames IC_A0003.QWF to IC_A0003.tmp, then
    // IC_A0002.MP3 to IC_A0003.MP3, then IC_A0003.tmp to IC_A0002.QWF. Parking it first keeps the
    // neighbour's new name free when both files share an extension.
    if (const auto neighbour = FindRecording(listed.value, letter, target)) {
        const std::string parked = recorder.recordingPath(letter, number, kSwapExtension);
        steps = {
            {selected, parked},
            {recorder.join(folder, *neighbour), recorder.recordingPath(letter, number, jobs::ExtensionOf(*neighbour))},
            {parked, moved},
        };
    } else {
        steps = {{selected, moved}}; // a gap in the numbering: nothing to swap with
    }
    // On a failure each file is back under its old name, unless an undo failed, and movedName
    // stays empty.
    if (!RenameSequence(fs, prompt).run(steps))
        return {ReorderOutcome::Failed, 0, {}};
    return {ReorderOutcome::Moved, target, RecordingName(letter, target, ext)};
}

} // namespace quillet::recorder

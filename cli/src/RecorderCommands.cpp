// qwf ls, push, pull, rm, move and init: the recorder jobs on a recorder's
// drive or mounted folder.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>

#include "Commands.h"
#include "convert/FileTexts.h"
#include "jobs/FileNames.h"
#include "recorder/DeleteJob.h"
#include "recorder/RecorderFolders.h"
#include "recorder/Reorder.h"
#include "recorder/SizeText.h"
#include "recorder/Storage.h"
#include "recorder/Transfer.h"

namespace quillet::cli {
namespace {

using jobs::EndCode;

// A model with a MUSIC folder.
constexpr std::int32_t kDefaultModel = recorder::kFirstMusicModel;

std::optional<int> FolderIndex(const std::string& name)
{
    const std::string upper = jobs::ToUpper(name);
    if (upper == "MUSIC")
        return recorder::kMusicFolder;
    if (upper.size() == 1 && upper[0] >= 'A' && upper[0] < 'A' + recorder::kVoiceFolderCount)
        return upper[0] - 'A';
    return std::nullopt;
}

std::string FolderName(int index)
{
    return recorder::IsVoiceFolder(index) ? std::string(1, recorder::FolderLetter(index)) : "MUSIC";
}

// What every recorder command works on, read from its options.
struct RecorderTarget {
    std::unique_ptr<platform::FileSystem> files = platform::MakeNativeFileSystem();
    recorder::RecorderLayout layout{""};
    int folder = 0;
    std::int32_t model = kDefaultModel;
};

// Reads --recorder, --folder (when given; the parser asks for it where it is required) and
// --model; nothing after telling what is wrong, with `status` set.
std::optional<RecorderTarget> ReadRecorderTarget(const Invocation& invocation, Console& console,
                                                 std::string_view command, int& status)
{
    RecorderTarget target;
    if (invocation.has("folder")) {
        const auto index = FolderIndex(invocation.value("folder"));
        if (!index) {
            status = UsageError(console, command, "--folder must be A, B, C, D or MUSIC");
            return std::nullopt;
        }
        target.folder = *index;
    }
    if (invocation.has("model")) {
        const auto model = ParseNumber(invocation.value("model"), 0, INT32_MAX);
        if (!model) {
            status = UsageError(console, command, "--model takes a product number");
            return std::nullopt;
        }
        target.model = static_cast<std::int32_t>(*model);
    }
    const std::string root = invocation.value("recorder");
    const auto rootStatus = target.files->status(root);
    if (!rootStatus || !rootStatus.value.isFolder) {
        console.message(root + ": no recorder there (not a folder)");
        status = kFailed;
        return std::nullopt;
    }
    target.layout = recorder::RecorderLayout(root);
    return target;
}

// A copy's temporary file left unwritten this long was left behind. Another qwf
// may be copying into the same folder: its file grows all the time.
constexpr auto kStagingFileStaleAfter = std::chrono::minutes(10);

// The files of a recorder folder, after removing what copies cut short left behind.
platform::Result<std::vector<platform::FolderEntry>>
ListRecorderFiles(platform::FileSystem& files, const recorder::RecorderLayout& layout, int index)
{
    recorder::RemoveStaleStagingFiles(files, layout, index, std::chrono::system_clock::now() - kStagingFileStaleAfter);
    return recorder::ListRecorderFolder(files, layout, index);
}

// The files of the target's folder, or nothing after telling why not.
std::optional<std::vector<platform::FolderEntry>> ListFolder(RecorderTarget& target, Console& console)
{
    auto listed = ListRecorderFiles(*target.files, target.layout, target.folder);
    if (!listed) {
        console.message(target.layout.folderOf(target.folder) + ": " + listed.error.message());
        return std::nullopt;
    }
    return listed.value;
}

// A NAME operand is the name of a file of the folder, never a path: a
// separator, a drive colon or a dot-dot would reach another folder (deleting
// without renumbering it) or leave the recorder.
bool IsPlainName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string_view::npos;
}

// True when every name is, letter for letter, a file of the target's folder;
// otherwise tells each one that is not, and nothing may be done.
bool AllFilesOfFolder(const std::vector<std::string>& names, RecorderTarget& target, Console& console)
{
    bool plain = true;
    for (const std::string& name : names)
        if (!IsPlainName(name)) {
            console.message(name + ": not a file name of a recorder folder (paths are not allowed)");
            plain = false;
        }
    if (!plain)
        return false;
    const auto listed = ListFolder(target, console);
    if (!listed)
        return false;
    bool found = true;
    for (const std::string& name : names)
        if (std::ranges::find(*listed, name, &platform::FolderEntry::name) == listed->end()) {
            console.message(name + ": no such file in folder " + FolderName(target.folder));
            found = false;
        }
    return found;
}

// True when `folder` is a folder, made with the folders above it when
// `create` says so; otherwise tells why not.
bool ReadyPcFolder(platform::FileSystem& files, const std::string& folder, bool create, Console& console)
{
    const auto status = files.status(folder);
    if (status && status.value.isFolder)
        return true;
    if (status) {
        console.message("cannot copy into " + folder + ": it is not a folder");
        return false;
    }
    if (!create) {
        console.message("cannot copy into " + folder + ": " + status.error.message() + " (--parents creates it)");
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::u8path(folder), error);
    if (error)
        console.message("cannot create " + folder + ": " + error.message());
    return !error;
}

// Runs a job of one folder with a progress bar; the command's exit status.
int RunJob(Console& console, ProgressKind progress, const std::function<EndCode(jobs::ProgressSink&)>& job)
{
    ProgressBoard board(console, 1);
    BoardSink sink(board, 0, progress);
    const EndCode end = job(sink);
    if (end == EndCode::Cancelled)
        console.message("cancelled");
    return end == EndCode::Done ? kSuccess : kFailed;
}

// The frame of the commands on NAME operands: the names checked, the
// command's own checks and questions (`confirm`; false refuses), then `job`
// with a progress bar.
int RunOnNamedFiles(const Invocation& invocation, Console& console, std::string_view command, ProgressKind progress,
                    const std::function<bool(RecorderTarget&, jobs::Prompt&)>& confirm,
                    const std::function<EndCode(RecorderTarget&, jobs::ProgressSink&, jobs::Prompt&)>& job)
{
    int status = kSuccess;
    auto target = ReadRecorderTarget(invocation, console, command, status);
    if (!target)
        return status;
    if (!AllFilesOfFolder(invocation.operands(), *target, console))
        return kFailed;
    ConsolePrompt prompt(console);
    if (!confirm(*target, prompt))
        return kFailed;
    return RunJob(console, progress, [&](jobs::ProgressSink& sink) { return job(*target, sink, prompt); });
}

} // namespace

int RunList(const Invocation& invocation, Console& console)
{
    int status = kSuccess;
    auto target = ReadRecorderTarget(invocation, console, "ls", status);
    if (!target)
        return status;
    std::vector<int> folders;
    if (invocation.has("folder"))
        folders.push_back(target->folder);
    else
        folders = {0, 1, 2, 3, recorder::kMusicFolder};
    for (const int index : folders) {
        const std::string path = target->layout.folderOf(index);
        auto listed = ListRecorderFiles(*target->files, target->layout, index);
        if (!listed) {
            // A model without MUSIC simply has none; a folder asked for must exist.
            if (invocation.has("folder") || index != recorder::kMusicFolder) {
                console.message(path + ": " + listed.error.message());
                status = kFailed;
            }
            continue;
        }
        std::ranges::sort(listed.value, {}, &platform::FolderEntry::name);
        for (const auto& entry : listed.value) {
            std::string line = FolderName(index) + "  " + entry.name;
            line.resize(std::max<std::size_t>(line.size() + 2, 24), ' ');
            std::string size = convert::GetSizeText(entry.status.size);
            size.insert(0, size.size() < 12 ? 12 - size.size() : 0, ' ');
            const std::string kind = convert::GetKindText(*target->files, target->layout.join(path, entry.name));
            console.output(line + size + (kind.empty() ? "" : "  " + kind));
        }
    }
    if (const auto space = target->files->space(target->layout.root()))
        console.output("free space: " + recorder::SizeText(space.value.freeBytes));
    return status;
}

int RunPush(const Invocation& invocation, Console& console)
{
    int status = kSuccess;
    auto target = ReadRecorderTarget(invocation, console, "push", status);
    if (!target)
        return status;
    auto listed = ListFolder(*target, console);
    const auto space = target->files->space(target->layout.root());
    if (!listed || !space) {
        if (!space)
            console.message(target->layout.root() + ": " + space.error.message());
        return kFailed;
    }
    // The upload plans files of one PC folder at a time: each run of operands
    // from the same folder is planned after the files before it, as if they
    // were in the folder, so numbers, the 99-file limit and the free space
    // count all of them together.
    recorder::UploadPlan plan;
    const auto& operands = invocation.operands();
    for (std::size_t first = 0; first < operands.size();) {
        recorder::UploadRequest request{.recorder = target->layout,
                                        .folderIndex = target->folder,
                                        .productNumber = target->model,
                                        .pcFolder = platform::SplitPath(operands[first]).folder,
                                        .names = {},
                                        .recorderFiles = *listed};
        std::size_t end = first;
        for (; end < operands.size() && platform::SplitPath(operands[end]).folder == request.pcFolder; ++end)
            request.names.push_back(platform::SplitPath(operands[end]).name);
        const std::uint64_t planned = plan.units * recorder::kUnitBytes;
        request.recorderFreeBytes = space.value.freeBytes > planned ? space.value.freeBytes - planned : 0;
        ConsolePrompt prompt(console);
        const auto part = recorder::PlanUpload(*target->files, request, prompt);
        if (!part)
            return kFailed;
        for (const recorder::CopyPair& file : part->files)
            listed->push_back({platform::SplitPath(file.target).name, {}});
        plan.files.insert(plan.files.end(), part->files.begin(), part->files.end());
        plan.units += part->units;
        first = end;
    }
    ConsolePrompt prompt(console);
    return RunJob(console, ProgressKind::FilePercent, [&](jobs::ProgressSink& sink) {
        const EndCode end = recorder::Upload(*target->files, plan, sink, Console::cancelFlag(), prompt);
        if (end == EndCode::Done)
            for (const auto& copy : plan.files)
                console.output(copy.source + " -> " + copy.target);
        return end;
    });
}

int RunPull(const Invocation& invocation, Console& console)
{
    const auto request = [&](const RecorderTarget& target) {
        return recorder::DownloadRequest{target.layout, target.folder, invocation.operands(), invocation.value("to")};
    };
    return RunOnNamedFiles(
        invocation, console, "pull", ProgressKind::FilePercent,
        [&](RecorderTarget& target, jobs::Prompt& prompt) {
            return ReadyPcFolder(*target.files, invocation.value("to"), invocation.has("parents"), console) &&
                   recorder::ConfirmDownloadTargets(*target.files, request(target), prompt);
        },
        [&](RecorderTarget& target, jobs::ProgressSink& sink, jobs::Prompt& prompt) {
            return recorder::Download(*target.files, request(target), sink, Console::cancelFlag(), prompt);
        });
}

int RunRemove(const Invocation& invocation, Console& console)
{
    const auto request = [&](const RecorderTarget& target) {
        return recorder::DeleteRequest{target.layout, target.folder, invocation.operands()};
    };
    return RunOnNamedFiles(
        invocation, console, "rm", ProgressKind::FileIndex,
        [&](RecorderTarget& target, jobs::Prompt& prompt) { return recorder::ConfirmDelete(request(target), prompt); },
        [&](RecorderTarget& target, jobs::ProgressSink& sink, jobs::Prompt& prompt) {
            return recorder::DeleteAndRenumber(*target.files, request(target), sink, Console::cancelFlag(), prompt);
        });
}

int RunMove(const Invocation& invocation, Console& console)
{
    int status = kSuccess;
    auto target = ReadRecorderTarget(invocation, console, "move", status);
    if (!target)
        return status;
    const std::string& name = invocation.operands()[0];
    const std::string way = invocation.operands()[1];
    if (way != "up" && way != "down")
        return UsageError(console, "move", "the direction is up or down");
    if (!AllFilesOfFolder({name}, *target, console))
        return kFailed;
    const recorder::ReorderRequest request{target->layout, target->folder, name,
                                           way == "up" ? recorder::MoveDirection::Up : recorder::MoveDirection::Down};
    ConsolePrompt prompt(console);
    const recorder::ReorderResult result = recorder::Reorder(*target->files, request, prompt);
    switch (result.outcome) {
    case recorder::ReorderOutcome::Moved:
        console.output(name + " is now number " + std::to_string(result.target));
        return kSuccess;
    case recorder::ReorderOutcome::NotMoved:
        console.message(name + ": cannot move " + way + " (not a numbered recording, or already " +
                        (way == "up" ? "first" : "last") + ")");
        return kFailed;
    case recorder::ReorderOutcome::Failed:
        break;
    }
    return kFailed;
}

int RunInit(const Invocation& invocation, Console& console)
{
    int status = kSuccess;
    auto target = ReadRecorderTarget(invocation, console, "init", status);
    if (!target)
        return status;
    for (const auto& made : recorder::CreateRecorderFolders(*target->files, target->layout, target->model)) {
        const auto existing = target->files->status(made.path);
        if (!made.error) {
            console.output("created " + made.path);
        } else if (!(existing && existing.value.isFolder)) {
            console.message(made.path + ": " + made.error.message());
            status = kFailed;
        }
    }
    return status;
}

} // namespace quillet::cli

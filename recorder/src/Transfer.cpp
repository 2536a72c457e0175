/*
 * Checks and plans copies between a PC folder and the recorder, and runs them through RunCopyJob.
 * Downloads are vetted by ConfirmDownloadTargets: a selection, plain names, no file copied onto
 * itself, and agreement to replace. Download checks the names again before it copies. Uploads go
 * through PlanUpload, which checks each file's extension, name and bit rate against the target
 * folder, and numbers voice recordings on from the last one. It also asks before replacing files
 * in the music folder and checks the file count and free space; Upload then copies the resulting
 * plan. Any refusal is told through the Prompt and drops the whole plan.
 */
#include "recorder/Transfer.h"

#include <algorithm>

#include "ChunkCopier.h"
#include "jobs/FileNames.h"
#include "jobs/Strings.h"
#include "recorder/Mp3BitRate.h"
#include "recorder/RecorderFolders.h"
#include "recorder/FreeSpace.h"

namespace quillet::recorder {

namespace text = jobs::text;
namespace {

using platform::FileSystem;

// How a copy may treat its target: nothing there, or the user agreed to
// replace it (Replace); nothing when the copy may not start.
std::optional<platform::CreateMode> ConfirmReplace(FileSystem& fs, const std::string& target, const std::string& name,
                                                   jobs::Prompt& prompt)
{
    // A failed status means nothing is at the target, so the file is created exclusively.
    const auto existing = fs.status(target);
    if (!existing)
        return platform::CreateMode::Exclusive;
    if (existing.value.isFolder) { // cannot be replaced by a file
        prompt.tellFailure(text::kFolderInTheWay, jobs::MessageText(text::kFolderInTheWay, {name}), jobs::Icon::Error,
                           {target, {}});
        return std::nullopt;
    }
    // This is asked for each existing target; Cancel, or any answer not agreed, stops before
    // anything is copied.
    if (!jobs::Agreed(prompt.ask(text::kOverwriteQuestion, jobs::MessageText(text::kOverwriteQuestion, {name}),
                                 jobs::Buttons::OkCancel)))
        return std::nullopt;
    return platform::CreateMode::Replace;
}

// Copying a file onto itself would replace it by what is read while it is replaced.
bool IsOwnTarget(FileSystem& fs, const CopyPair& file, jobs::Prompt& prompt)
{
    if (!platform::IsSameFile(fs, file.source, file.target))
        return false;
    const std::string name = platform::SplitPath(file.source).name;
    prompt.tellFailure(text::kOwnTarget, jobs::MessageText(text::kOwnTarget, {name}), jobs::Icon::Error,
                       {file.source, {}});
    return true;
}

// A name with a path would reach outside both folders. True when all are plain.
bool AllPlainNames(const std::vector<std::string>& names, jobs::Prompt& prompt)
{
    // Only the first name that is not plain is reported.
    const auto pathName = std::ranges::find_if_not(names, jobs::IsPlainFileName);
    if (pathName == names.end())
        return true;
    prompt.tellFailure(text::kFileOpenFailed, jobs::MessageText(text::kFileOpenFailed), jobs::Icon::None,
                       {*pathName, platform::FileError::NotPlainName});
    return false;
}

std::vector<CopyPair> DownloadPairs(const DownloadRequest& request)
{
    std::vector<CopyPair> files;
    // Replace mode lets the copy overwrite; asking about existing targets is left to
    // ConfirmDownloadTargets, not to the copy.
    for (const std::string& name : request.names)
        files.push_back({request.recorder.filePath(request.folderIndex, name),
                         platform::JoinPath(request.pcFolder, name), platform::CreateMode::Replace});
    return files;
}

bool HasSelection(const std::vector<std::string>& names, jobs::Prompt& prompt)
{
    if (!names.empty())
        return true;
    prompt.tell(text::kChooseSome, jobs::MessageText(text::kChooseSome));
    return false;
}

// Why a file may not go to the recorder: the message and its string id, and how the user can
// mend the file on the PC when that is possible.
struct Refusal {
    int id;
    std::string text;
    std::optional<MendableFile::Mend> mend;
};

Refusal Refuse(int id) { return {id, jobs::MessageText(id), std::nullopt}; }

Refusal RefuseLiteral(std::optional<MendableFile::Mend> mend = std::nullopt)
{
    return {text::kLiteral, std::string(text::kCanNotDownload), mend};
}

std::optional<Refusal> CheckVoiceFile(FileSystem& fs, const std::string& upperName, const std::string& ext,
                                      const std::string& path, std::int32_t productNumber)
{
    // A name without an IC_A to IC_D prefix is refused; only a voice-format file can be mended, by
    // renaming it as a recording.
    if (!HasRecordingPrefix(upperName))
        return RefuseLiteral(ext == kVoiceExtension ? std::optional(MendableFile::Mend::RenameAsRecording)
                                                    : std::nullopt);
    if (ext == kVoiceExtension)
        return std::nullopt;
    // Models up to kLastVoiceOnlyModel take only the voice format in voice folders, and WMA is
    // refused there on any model; an MP3 must also have an allowed bit rate.
    if (productNumber <= kLastVoiceOnlyModel || ext == kWmaExtension)
        return Refuse(text::kVoiceFileOnly);
    if (!IsVoiceFolderMp3Rate(ReadMp3BitRate(fs, path)))
        return Refuse(text::kMp3BitRate);
    return std::nullopt;
}

std::optional<Refusal> CheckFile(FileSystem& fs, const UploadRequest& request, const std::string& upperName,
                                 const std::string& path)
{
    // The extension is taken from the upper-cased name, so ".qwf" and ".QWF" are handled alike.
    const std::string ext = jobs::ExtensionOf(upperName);
    const bool voice = IsVoiceFolder(request.folderIndex);
    if (ext != kVoiceExtension && ext != kMp3Extension && ext != kWmaExtension)
        return RefuseLiteral(voice && ext == kWaveExtension ? std::optional(MendableFile::Mend::ConvertToQwf)
                                                            : std::nullopt);
    if (voice)
        return CheckVoiceFile(fs, upperName, ext, path, request.productNumber);
    // The voice format may not go to the music folder; MP3 and WMA pass there without further
    // checks.
    if (request.folderIndex == kMusicFolder && ext == kVoiceExtension)
        return Refuse(text::kMusicFileOnly);
    return std::nullopt;
}

// The recorder's name for the recording `number` of the target folder, or of the next number no
// file of the PC folder has, so that renaming the file there replaces nothing.
std::optional<std::string> FreeRecordingName(FileSystem& fs, const std::string& pcFolder, char letter, int number)
{
    // Starts at the requested number and skips any number already used on the PC: with 3 requested
    // and IC_A0003.QWF present there, IC_A0004.QWF is tried next.
    for (; number <= kMaxRecordingNumber; ++number) {
        std::string name = RecordingName(letter, number, kVoiceExtension);
        if (!fs.status(platform::JoinPath(pcFolder, name)))
            return name;
    }
    return std::nullopt;
}

// Offers the refused file's mend with the refusal; false when there is nothing to offer.
bool OfferMend(FileSystem& fs, const UploadRequest& request, const std::string& name, MendableFile::Mend mend,
               int number)
{
    // With no mend offer, false makes the caller tell the plain refusal instead.
    if (!request.mendOffer)
        return false;
    MendableFile file{mend, name, {}};
    std::string hint;
    if (mend == MendableFile::Mend::RenameAsRecording) {
        const auto recorderName = FreeRecordingName(fs, request.pcFolder, FolderLetter(request.folderIndex), number);
        // No free number up to kMaxRecordingNumber leaves nothing to offer.
        if (!recorderName)
            return false;
        file.recorderName = *recorderName;
        hint = jobs::MessageText(text::kRenameAsRecording, {name, file.recorderName});
    } else {
        hint = jobs::MessageText(text::kConvertToQwfFirst, {name});
    }
    request.mendOffer->offer(std::string(text::kCanNotDownload) + "\n\n" + hint, file);
    return true;
}

} // namespace

bool ConfirmDownloadTargets(FileSystem& fs, const DownloadRequest& request, jobs::Prompt& prompt)
{
    if (!HasSelection(request.names, prompt) || !AllPlainNames(request.names, prompt))
        return false;
    const std::vector<CopyPair> files = DownloadPairs(request);
    // Self-copy is checked for every file before any replace question, so the user is not asked
    // about a file that would then fail.
    for (const CopyPair& file : files)
        if (IsOwnTarget(fs, file, prompt))
            return false;
    for (const CopyPair& file : files)
        if (!ConfirmReplace(fs, file.target, platform::SplitPath(file.target).name, prompt))
            return false;
    return true;
}

jobs::EndCode Download(FileSystem& fs, const DownloadRequest& request, jobs::ProgressSink& sink,
                       const jobs::CancelFlag& cancel, jobs::Prompt& prompt)
{
    // Names are checked again because Download does not depend on ConfirmDownloadTargets; the End
    // report carries Failed, with none of the count done.
    if (!AllPlainNames(request.names, prompt)) {
        const auto count = static_cast<int>(request.names.size());
        sink.report({jobs::ProgressPhase::End, static_cast<std::int64_t>(jobs::EndCode::Failed), 0, count});
        return jobs::EndCode::Failed;
    }
    return RunCopyJob(fs, DownloadPairs(request), sink, cancel, prompt);
}

std::optional<UploadPlan> PlanUpload(FileSystem& fs, const UploadRequest& request, jobs::Prompt& prompt)
{
    if (!HasSelection(request.names, prompt))
        return std::nullopt;
    const bool voice = IsVoiceFolder(request.folderIndex);
    const char letter = voice ? FolderLetter(request.folderIndex) : '\0';
    UploadPlan plan;
    // The places taken: recordings are numbered on from the last one, whatever else the folder holds.
    int count =
        voice ? LastRecordingNumber(request.recorderFiles, letter) : static_cast<int>(request.recorderFiles.size());
    for (const std::string& name : request.names) {
        const std::string upperName = jobs::ToUpper(name);
        // The PC name as listed, so case-sensitive file systems find it too.
        const std::string source = platform::JoinPath(request.pcFolder, name);
        const auto status = fs.status(source);
        // A missing or empty source stops the plan, and status.error goes with the failure.
        if (!status || status.value.size == 0) {
            prompt.tellFailure(text::kNotAFile, jobs::MessageText(text::kNotAFile), jobs::Icon::None,
                               {source, status.error});
            return std::nullopt;
        }
        if (const auto refusal = CheckFile(fs, request, upperName, source)) {
            // count + 1 is the number this file would have taken, passed on for the rename offer.
            if (!refusal->mend || !OfferMend(fs, request, name, *refusal->mend, count + 1))
                prompt.tellFailure(refusal->id, refusal->text, jobs::Icon::None, {source, {}});
            return std::nullopt;
        }

        ++count;
        // A voice target gets the next number and keeps its extension, upper-cased; a music target
        // takes the upper-cased PC name.
        CopyPair file{source, voice ? request.recorder.recordingPath(letter, count, jobs::ExtensionOf(upperName))
                                    : request.recorder.filePath(kMusicFolder, upperName)};
        // Only music targets keep a PC name, so only they are checked for self-copy and asked
        // about replacement; voice targets take fresh numbers past the last recording.
        if (request.folderIndex == kMusicFolder) {
            if (IsOwnTarget(fs, file, prompt))
                return std::nullopt;
            const auto mode = ConfirmReplace(fs, file.target, upperName, prompt);
            if (!mode)
                return std::nullopt;
            file.mode = *mode;
        }
        plan.files.push_back(std::move(file));
        // Each file is rounded up to whole units on its own before the units are summed.
        plan.units += UnitsOf(status.value.size);
    }
    // Checked only after every file is planned, so existing files and new ones count together.
    if (count > kMaxFilesPerFolder) {
        prompt.tell(text::kTooManyFiles, jobs::MessageText(text::kTooManyFiles));
        return std::nullopt;
    }
    if (const SpaceComparison space = CompareWithFreeSpace(plan.units, request.recorderFreeBytes); space.over) {
        prompt.tell(text::kBiggerThanFree, jobs::MessageText(text::kBiggerThanFree, {space.amount}));
        return std::nullopt;
    }
    return plan;
}

jobs::EndCode Upload(FileSystem& fs, const UploadPlan& plan, jobs::ProgressSink& sink, const jobs::CancelFlag& cancel,
                     jobs::Prompt& prompt)
{
    return RunCopyJob(fs, plan.files, sink, cancel, prompt);
}

} // namespace quillet::recorder

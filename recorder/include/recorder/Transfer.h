#pragma once
// Copying between the PC and the recorder.
//
// Each direction has a check that runs before the job on the caller's thread
// (questions, refusals, all before a byte is copied) and the job itself,
// which may run on a worker thread. A caller that finds no recorder attached
// when the worker starts reports End with EndCode::Done itself.
//
//   if (ConfirmDownloadTargets(fs, request, prompt))
//       Download(fs, request, sink, cancel, prompt);
//
//   if (auto plan = PlanUpload(fs, request, prompt))
//       Upload(fs, *plan, sink, cancel, prompt);
//
// Each copy keeps its source's time of last write: when the recording was
// made, not when it was copied. Failures stop the job with a message, remove
// the partly written file and keep the files already completed; the job then
// ends with EndCode::Failed.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "jobs/Job.h"
#include "platform/FileSystem.h"
#include "recorder/Storage.h"

namespace quillet::recorder {

struct CopyPair {
    std::string source;
    std::string target;
    // Replace only where the user agreed to overwrite; the old target then
    // stays until the new one is complete.
    platform::CreateMode mode = platform::CreateMode::Exclusive;
};

struct DownloadRequest {
    RecorderLayout recorder;
    int folderIndex = 0;            // 0..3 voice folders, anything else MUSIC
    std::vector<std::string> names; // recorder file names, in list order
    std::string pcFolder;           // target folder
};

// Asks before each PC file that would be overwritten (61243); nothing is
// deleted here, the copy replaces each file only by a complete new one. False
// when nothing may start: no names (61250), a recorder file that is its own
// target (61265, before any question), Cancel or a folder in the way (61273).
bool ConfirmDownloadTargets(platform::FileSystem& fs, const DownloadRequest& request, jobs::Prompt& prompt);

// Copies the named recorder files into the PC folder under their own names,
// replacing files of those names.
jobs::EndCode Download(platform::FileSystem& fs, const DownloadRequest& request, jobs::ProgressSink& sink,
                       const jobs::CancelFlag& cancel, jobs::Prompt& prompt);

// A file the recorder refuses as it stands but takes once the user mends it on the PC: a QWF
// recording for a voice folder that is not named as the recorder names its recordings, or a
// WAVE file for a voice folder, which has to become a QWF recording first.
struct MendableFile {
    enum class Mend { RenameAsRecording, ConvertToQwf };
    Mend mend = Mend::RenameAsRecording;
    std::string name;         // the PC file, as listed
    std::string recorderName; // RenameAsRecording: the recorder's name for it, free in the PC folder
};

// Shows such a refusal with the mend as a choice, and mends the file when the user takes it.
class MendOffer {
public:
    virtual ~MendOffer() = default;
    virtual void offer(const std::string& text, const MendableFile& file) = 0;
};

struct UploadRequest {
    RecorderLayout recorder;
    int folderIndex = 0;
    std::int32_t productNumber = 0;
    std::string pcFolder;
    std::vector<std::string> names;                   // PC file names, in list order
    std::vector<platform::FolderEntry> recorderFiles; // now in the recorder folder
    std::uint64_t recorderFreeBytes = 0;              // free space of the recorder
    MendOffer* mendOffer = nullptr;                   // without one, mendable files are refused as told
};

struct UploadPlan {
    std::vector<CopyPair> files;
    std::uint64_t units = 0; // 32 KiB units the files take on the recorder
};

// Checks every file (kind, name, model, MP3 rate), the 99-file limit and the
// free space, and names the targets: voice files get the numbers after the
// folder's last recording (files of other names take none), MUSIC files their
// upper-cased names. Nothing when refused (told, or offered to be mended),
// also for a MUSIC file that is its own target (61265) or whose name a folder
// takes (61273). A MUSIC file the user
// agreed to overwrite is planned to be replaced; nothing is deleted here.
std::optional<UploadPlan> PlanUpload(platform::FileSystem& fs, const UploadRequest& request, jobs::Prompt& prompt);

// Copies the planned files. A target not agreed to be replaced is never
// overwritten: a name that is already taken stops the job with 61260 and is
// left as it was.
jobs::EndCode Upload(platform::FileSystem& fs, const UploadPlan& plan, jobs::ProgressSink& sink,
                     const jobs::CancelFlag& cancel, jobs::Prompt& prompt);

} // namespace quillet::recorder

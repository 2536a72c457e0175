#pragma once
// Copies one file in chunks of 1,024,000 bytes, reporting the percent after
// every chunk and stopping at Cancel. The target is written beside itself
// under a temporary name and put in place only when the whole source was
// read and flushed to the disk, with the source's time of last write;
// whatever stops the copy early (Cancel, an open, read or write failure, a
// source that shrank) leaves the target as it was.

#include <string>
#include <vector>

#include "jobs/Job.h"
#include "platform/FileSystem.h"
#include "platform/StagedFile.h"
#include "recorder/Transfer.h"

namespace quillet::recorder {

enum class CopyOutcome { Done, Cancelled, Failed, TargetExists };

struct CopyResult {
    CopyOutcome outcome = CopyOutcome::Done;
    jobs::FailureDetail failure; // set for Failed and TargetExists
};

class ChunkCopier {
public:
    static constexpr std::size_t kChunkBytes = 1'024'000;

    ChunkCopier(platform::FileSystem& fs, jobs::ProgressSink& sink, const jobs::CancelFlag& cancel);

    // `position` is the job's file index and count for the progress reports.
    CopyResult copy(const CopyPair& file, jobs::JobProgress position);

private:
    CopyResult copyInto(platform::InputFile& source, platform::StagedFile& target, const CopyPair& file,
                        std::uint64_t size, jobs::JobProgress position);

    platform::FileSystem& fs_;
    jobs::ProgressSink& sink_;
    const jobs::CancelFlag& cancel_;
    std::vector<std::byte> buffer_;
};

// Runs a copy job over `files`: a Start report before each file, the copy,
// then one End report. Stops at the first failure with its message (61229
// for open, read and write failures, told with the file and the reason) and
// keeps the files already copied.
jobs::EndCode RunCopyJob(platform::FileSystem& fs, const std::vector<CopyPair>& files, jobs::ProgressSink& sink,
                         const jobs::CancelFlag& cancel, jobs::Prompt& prompt);

} // namespace quillet::recorder

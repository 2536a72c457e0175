#pragma once
// Copies one file in chunks of 1,024,000 bytes, reporting the percent after
// every chunk and stopping at Cancel. Whatever stops it early (Cancel, an
// open, read or write failure) removes the partly written target.

#include <string>
#include <vector>

#include "jobs/Job.h"
#include "platform/FileSystem.h"
#include "recorder/Transfer.h"

namespace quillet::recorder {

enum class CopyOutcome { Done, Cancelled, Failed, TargetExists };

class ChunkCopier {
public:
    static constexpr std::size_t kChunkBytes = 1'024'000;

    ChunkCopier(platform::FileSystem& fs, jobs::ProgressSink& sink, const jobs::CancelFlag& cancel);

    // `position` is the job's file index and count for the progress reports.
    CopyOutcome copy(const CopyPair& file, platform::CreateMode mode, jobs::JobProgress position);

private:
    CopyOutcome copyInto(platform::InputFile& source, platform::OutputFile& target, std::uint64_t size,
                         jobs::JobProgress position);

    platform::FileSystem& fs_;
    jobs::ProgressSink& sink_;
    const jobs::CancelFlag& cancel_;
    std::vector<std::byte> buffer_;
};

// Runs a copy job over `files`: a Start report before each file, the copy,
// then one End report. Stops at the first failure with its message (61229
// for open, read and write failures) and keeps the files already copied.
jobs::EndCode RunCopyJob(platform::FileSystem& fs, const std::vector<CopyPair>& files, platform::CreateMode mode,
                         jobs::ProgressSink& sink, const jobs::CancelFlag& cancel, jobs::Prompt& prompt);

} // namespace quillet::recorder

/*
 * Copies files one at a time for the transfer jobs. copy reads the source's size and time of last
 * write, opens the source, stages the target, and passes both to copyInto. copyInto fills the
 * reused buffer chunk by chunk and reports the percent, and only a complete copy is committed.
 * RunCopyJob drives one ChunkCopier over a list, turns each result into a message and an end code,
 * and closes with one End report.
 */
#include "ChunkCopier.h"

#include "jobs/Strings.h"

namespace quillet::recorder {

namespace text = jobs::text;
namespace {

CopyResult Failed(const std::string& path, std::error_code error) { return {CopyOutcome::Failed, {path, error}}; }

} // namespace

ChunkCopier::ChunkCopier(platform::FileSystem& fs, jobs::ProgressSink& sink, const jobs::CancelFlag& cancel)
    : fs_(fs), sink_(sink), cancel_(cancel), buffer_(kChunkBytes)
{}

CopyResult ChunkCopier::copy(const CopyPair& file, jobs::JobProgress position)
{
    // The size read here is what copyInto checks the read bytes against. It is taken before the
    // source is opened, so a file that shrinks afterwards is caught.
    const auto status = fs_.status(file.source);
    if (!status)
        return Failed(file.source, status.error);
    auto source = fs_.openRead(file.source);
    if (!source)
        return Failed(file.source, source.error);
    // The source is opened first, so a missing or unreadable source leaves no staged file behind.
    // A taken name counts as TargetExists only under Exclusive; under Replace the same error is a
    // plain failure.
    auto target = platform::StagedFile::Create(fs_, file.target, file.mode);
    if (target.error == std::errc::file_exists && file.mode == platform::CreateMode::Exclusive)
        return {CopyOutcome::TargetExists, {file.target, target.error}};
    if (!target)
        return Failed(file.target, target.error);
    target.value->setLastWrite(status.value.lastWrite); // a copy keeps when its source was made

    CopyResult result = copyInto(*source.value, *target.value, file, status.value.size, position);
    if (result.outcome != CopyOutcome::Done)
        return result; // the staged file removes itself
    // Under Exclusive the name can still be found taken at commit, and that is told as
    // TargetExists as well.
    if (const std::error_code error = target.value->commit()) {
        const bool taken = error == std::errc::file_exists && file.mode == platform::CreateMode::Exclusive;
        return {taken ? CopyOutcome::TargetExists : CopyOutcome::Failed, {file.target, error}};
    }
    return result;
}

CopyResult ChunkCopier::copyInto(platform::InputFile& source, platform::StagedFile& target, const CopyPair& file,
                                 std::uint64_t size, jobs::JobProgress position)
{
    position.phase = jobs::ProgressPhase::Progress;
    std::uint64_t done = 0;
    // Cancel is checked before each read, so it takes effect between chunks and the staged file is
    // dropped. Example: a 2,048,000-byte file reports 50 after the first chunk and 100 after the
    // second. An empty file ends at its first read with no percent report.
    while (!cancel_) {
        std::error_code error;
        const std::size_t got = source.read(buffer_, error);
        if (error)
            return Failed(file.source, error);
        if (got == 0) {
            // Fewer bytes than the file had at the start: what was read is not the file.
            if (done < size)
                return Failed(file.source, platform::FileError::Shrunk);
            return {};
        }
        if (const std::error_code written = target.write(std::span(buffer_).first(got)))
            return Failed(file.target, written);
        done += got;
        // A size of 0, or a file that grew, must not divide by 0 or pass 100.
        position.value = done >= size ? 100 : static_cast<std::int64_t>(done * 100 / size);
        sink_.report(position);
    }
    return {CopyOutcome::Cancelled, {}};
}

jobs::EndCode RunCopyJob(platform::FileSystem& fs, const std::vector<CopyPair>& files, jobs::ProgressSink& sink,
                         const jobs::CancelFlag& cancel, jobs::Prompt& prompt)
{
    ChunkCopier copier(fs, sink, cancel);
    const int count = static_cast<int>(files.size());
    jobs::EndCode end = jobs::EndCode::Done;
    for (int i = 0; i < count && !cancel; ++i) {
        const jobs::JobProgress position{jobs::ProgressPhase::Start, count, i, count};
        sink.report(position);
        const CopyResult result = copier.copy(files[static_cast<std::size_t>(i)], position);
        // Only the first failure is told, and the remaining files are not tried. A Cancelled
        // outcome is not told; the loop condition then ends the job.
        if (result.outcome == CopyOutcome::Failed) {
            prompt.tellFailure(text::kFileOpenFailed, jobs::MessageText(text::kFileOpenFailed), jobs::Icon::None,
                               result.failure);
            end = jobs::EndCode::Failed;
            break;
        }
        if (result.outcome == CopyOutcome::TargetExists) {
            const std::string name = platform::SplitPath(result.failure.path).name;
            prompt.tellFailure(text::kTargetExists, jobs::MessageText(text::kTargetExists, {name}), jobs::Icon::None,
                               result.failure);
            end = jobs::EndCode::Failed;
            break;
        }
    }
    // A failure outranks Cancel in the end code. The End report carries that code as its value.
    if (end == jobs::EndCode::Done && cancel)
        end = jobs::EndCode::Cancelled;
    sink.report({jobs::ProgressPhase::End, static_cast<std::int64_t>(end), 0, count});
    return end;
}

} // namespace quillet::recorder

#include "ChunkCopier.h"

#include "jobs/Strings.h"

namespace quillet::recorder {

namespace text = jobs::text;

ChunkCopier::ChunkCopier(platform::FileSystem& fs, jobs::ProgressSink& sink, const jobs::CancelFlag& cancel)
    : fs_(fs), sink_(sink), cancel_(cancel), buffer_(kChunkBytes)
{}

CopyOutcome ChunkCopier::copy(const CopyPair& file, platform::CreateMode mode, jobs::JobProgress position)
{
    const std::uint64_t size = fs_.status(file.source).value.size; // 0 when unknown
    auto source = fs_.openRead(file.source);
    if (!source)
        return CopyOutcome::Failed;
    auto target = fs_.create(file.target, mode);
    if (!target)
        return target.error == std::errc::file_exists ? CopyOutcome::TargetExists : CopyOutcome::Failed;

    CopyOutcome outcome = copyInto(*source.value, *target.value, size, position);
    if (target.value->close() && outcome == CopyOutcome::Done)
        outcome = CopyOutcome::Failed;
    if (outcome != CopyOutcome::Done)
        fs_.remove(file.target);
    return outcome;
}

CopyOutcome ChunkCopier::copyInto(platform::InputFile& source, platform::OutputFile& target, std::uint64_t size,
                                  jobs::JobProgress position)
{
    position.phase = jobs::ProgressPhase::Progress;
    std::int64_t done = 0;
    while (!cancel_) {
        std::error_code error;
        const std::size_t got = source.read(buffer_, error);
        if (error)
            return CopyOutcome::Failed;
        if (got == 0)
            return CopyOutcome::Done;
        if (target.write(std::span(buffer_).first(got)))
            return CopyOutcome::Failed;
        done += static_cast<std::int64_t>(got);
        // A size that could not be read, or a file that grew, must not divide by 0 or pass 100.
        const auto whole = static_cast<std::int64_t>(size);
        position.value = done >= whole ? 100 : done * 100 / whole;
        sink_.report(position);
    }
    return CopyOutcome::Cancelled;
}

jobs::EndCode RunCopyJob(platform::FileSystem& fs, const std::vector<CopyPair>& files, platform::CreateMode mode,
                         jobs::ProgressSink& sink, const jobs::CancelFlag& cancel, jobs::Prompt& prompt)
{
    ChunkCopier copier(fs, sink, cancel);
    const int count = static_cast<int>(files.size());
    jobs::EndCode end = jobs::EndCode::Done;
    for (int i = 0; i < count && !cancel; ++i) {
        const jobs::JobProgress position{jobs::ProgressPhase::Start, count, i, count};
        sink.report(position);
        const CopyOutcome outcome = copier.copy(files[static_cast<std::size_t>(i)], mode, position);
        if (outcome == CopyOutcome::Failed) {
            prompt.tell(text::kFileOpenFailed, jobs::MessageText(text::kFileOpenFailed));
            end = jobs::EndCode::Failed;
            break;
        }
        if (outcome == CopyOutcome::TargetExists) {
            const std::string name = platform::SplitPath(files[static_cast<std::size_t>(i)].target).name;
            prompt.tell(text::kTargetExists, jobs::MessageText(text::kTargetExists, {name}));
            end = jobs::EndCode::Failed;
            break;
        }
    }
    if (end == jobs::EndCode::Done && cancel)
        end = jobs::EndCode::Cancelled;
    sink.report({jobs::ProgressPhase::End, static_cast<std::int64_t>(end), 0, count});
    return end;
}

} // namespace quillet::recorder

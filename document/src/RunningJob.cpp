/*
 * Keeps one job at a time for the document: Begin starts a worker whose reports arrive at
 * reports_, a window on this thread, and OnReport turns each into a JobProgress or JobEnded hint
 * for the views. Runs() is whether the thread handle is held, and the End report releases it.
 */
#include "document/RunningJob.h"

#include "document/FerrowDoc.h"
#include "document/Messages.h"

#include <utility>

namespace quillet {

RunningJob::RunningJob(CFerrowDoc& document)
    : document_(document), reports_([this](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
          result = 0;
          return OnReport(message, wParam, lParam);
      })
{}

// Copy is also the fallback for any kind not listed.
UINT RunningJob::ProgressMessage() const
{
    switch (request_.kind) {
    case JobKind::Delete:
        return UM_DELETE_PROGRESS;
    case JobKind::Conversion:
        return UM_CONVERT_PROGRESS;
    case JobKind::Copy:
        break;
    }
    return UM_COPY_PROGRESS;
}

bool RunningJob::Begin(Request request, jobs::Prompt& prompt, JobBody body, const ThreadStarter& starter)
{
    if (Runs())
        return false;
    request_ = std::move(request);
    cancel_ = false;
    index_ = 0;
    count_ = 0;
    // Only a recorder job shares its file index and count with the worker; a PC job leaves both at
    // 0.
    const bool recorderJob = request_.recorderDrive != 0;
    WorkerSetup setup{reports_.Handle(),
                      ProgressMessage(),
                      request_.kind == JobKind::Conversion ? ProgressValue::ByAddress : ProgressValue::InParam,
                      request_.recorderDrive,
                      recorderJob ? &index_ : nullptr,
                      recorderJob ? &count_ : nullptr};
    thread_ = StartJobWorker(document_, setup, cancel_, prompt, std::move(body), starter);
    return Runs();
}

std::string RunningJob::Name(int index) const
{
    // Example: with two names, index 2 or -1 gives an empty name.
    if (index < 0 || static_cast<size_t>(index) >= request_.names.size())
        return {};
    return request_.names[static_cast<size_t>(index)];
}

bool RunningJob::OnReport(UINT message, WPARAM phase, LPARAM value)
{
    if (message != ProgressMessage())
        return false;
    // A report after the end, or of no job of ours, changes nothing: the end is told once.
    if (!Runs())
        return true;
    const auto reported = static_cast<jobs::ProgressPhase>(phase);
    // A conversion's value is a pointer to the worker's percent, valid only while the send waits;
    // it is read here and replaced by the number, or by 0 for other phases.
    if (request_.kind == JobKind::Conversion)
        value =
            value != 0 && reported == jobs::ProgressPhase::Progress ? *reinterpret_cast<const std::int32_t*>(value) : 0;
    if (reported == jobs::ProgressPhase::End) {
        // The handle is released before the views are told, so a view handling JobEnded already
        // sees Runs() false and may begin the next job.
        thread_.reset();
        document_.UpdateAllViews(nullptr, UpdateHint::JobEnded,
                                 HintData::Ended(request_.kind, static_cast<jobs::EndCode>(value)));
        return true;
    }
    document_.UpdateAllViews(nullptr, UpdateHint::JobProgress,
                             HintData::Progress(request_.kind, {reported, value, index_.load(), count_.load()}));
    return true;
}

} // namespace quillet

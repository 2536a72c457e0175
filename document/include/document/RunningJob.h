#pragma once
// One job's life in one place: started here unless one runs already, its worker's reports taken
// on the user-interface thread, its thread handle closed once at its end, and the views told of
// its progress and its end through the document.
#include "document/JobWorker.h"
#include "document/UpdateHint.h"
#include "fw/Handle.h"
#include "fw/MessageWindow.h"
#include "jobs/Job.h"

#include <atomic>
#include <string>
#include <vector>

namespace quillet {

class CFerrowDoc;

class RunningJob {
public:
    explicit RunningJob(CFerrowDoc& document);
    RunningJob(const RunningJob&) = delete;
    RunningJob& operator=(const RunningJob&) = delete;

    // What a start needs besides the job itself.
    struct Request {
        JobKind kind = JobKind::Copy;
        // The recorder a recorder job works on (its worker checks it is still there); 0 for the PC.
        char recorderDrive = 0;
        // The names of the job's files, in the order its reports count them.
        std::vector<std::string> names;
    };

    // Runs `body` on a worker of its own with a fresh cancel flag. Refused (false) while a job
    // runs; false too when no thread could be started, which is told through `prompt`.
    bool Begin(Request request, jobs::Prompt& prompt, JobBody body, const ThreadStarter& starter = CreateWorkerThread);
    bool Runs() const { return static_cast<bool>(thread_); }
    void Cancel() { cancel_ = true; }

    // The name of the job's file `index`; empty for an index the job has no name for.
    std::string Name(int index) const;

private:
    bool OnReport(UINT message, WPARAM phase, LPARAM value);
    UINT ProgressMessage() const;

    CFerrowDoc& document_;
    Request request_;
    fw::UniqueKernelHandle thread_;
    jobs::CancelFlag cancel_{false};
    std::atomic<int> index_{0};
    std::atomic<int> count_{0};
    // Where the worker's reports arrive on this thread.
    fw::MessageWindow reports_;
};

} // namespace quillet

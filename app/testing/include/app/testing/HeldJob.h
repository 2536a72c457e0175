#pragma once
// A job that starts and then waits until the test lets it end: the running state of a real
// worker, without its files.
#include "document/RunningJob.h"
#include "fw/Handle.h"

#include <string>
#include <vector>

namespace quillet::testing {

class HeldJob {
public:
    // Starts on `job`, for the files `names`, and waits until its start has been reported.
    HeldJob(RunningJob& job, JobKind kind, jobs::Prompt& prompt, std::vector<std::string> names = {});
    // Lets it end, if it has not, and waits until its end has been told.
    ~HeldJob();
    HeldJob(const HeldJob&) = delete;
    HeldJob& operator=(const HeldJob&) = delete;

    bool Started() const { return started_; }
    void Release();

private:
    RunningJob& job_;
    fw::UniqueKernelHandle release_;
    bool started_ = false;
};

} // namespace quillet::testing

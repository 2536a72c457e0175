/*
 * Begins a job whose worker reports its start, blocks on a manual-reset event until Release sets
 * it, then reports its end and returns Done. The constructor pumps until the start has been
 * reported, and Release pumps until the job no longer runs, so the end report has reached the
 * user-interface thread.
 */
#include "app/testing/HeldJob.h"

#include "app/testing/Pump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <utility>

namespace quillet::testing {

HeldJob::HeldJob(RunningJob& job, JobKind kind, jobs::Prompt& prompt, std::vector<std::string> names)
    : job_(job), release_(::CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
    // The flag is shared with the worker, which holds its own reference to it.
    auto reported = std::make_shared<std::atomic<bool>>(false);
    HANDLE release = release_.get();
    started_ = job_.Begin({kind, 0, std::move(names)}, prompt,
                          [release, reported](jobs::ProgressSink& sink, const jobs::CancelFlag&, jobs::Prompt&) {
                              sink.report({jobs::ProgressPhase::Start, 0});
                              *reported = true;
                              ::WaitForSingleObject(release, INFINITE);
                              sink.report({jobs::ProgressPhase::End, 0});
                              return jobs::EndCode::Done;
                          });
    EXPECT_TRUE(started_ && PumpUntil([&] { return reported->load(); })) << "the held job did not start";
}

HeldJob::~HeldJob() { Release(); }

void HeldJob::Release()
{
    ::SetEvent(release_.get());
    // When Begin refused the job, no worker exists to wait for. A second Release finds the event
    // still set and only pumps again.
    if (started_) {
        EXPECT_TRUE(PumpUntil([this] { return !job_.Runs(); })) << "the held job did not end";
    }
}

} // namespace quillet::testing

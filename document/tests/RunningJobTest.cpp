/*
 * Tests a document's running jobs: each job body runs on a worker thread, reports through a sink,
 * and the document passes those reports to its views as JobProgress and JobEnded hints, which
 * JobLog collects. Gate holds a body after its Start report until Open sets an event, so a test
 * can check things while the job is known to be running. Every wait goes through PumpUntil, which
 * dispatches this thread's messages instead of blocking. Some tests pass a ThreadStarter lambda
 * that wraps the worker's creation to watch its handle, or replaces it to make the start fail.
 */
#include "document/RunningJob.h"

#include "DocumentFixture.h"

#include "fw/Handle.h"
#include "fw/MessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace quillet {
namespace {

using jobs::ProgressPhase;

// A view that keeps every job hint the document tells.
class JobLog final : public DocumentView {
public:
    explicit JobLog(CFerrowDoc& document) : DocumentView(document) {}

    // Keeps only the two job hints, so other updates the document sends don't shift the indices
    // the tests read from told.
    void OnUpdate(DocumentView*, UpdateHint hint, const HintData& data) override
    {
        if (hint == UpdateHint::JobProgress || hint == UpdateHint::JobEnded)
            told.push_back({hint, data});
    }

    // Counts only JobEnded entries; the second test expects 1 even though its body reports End
    // twice.
    int Ends() const
    {
        return static_cast<int>(std::count_if(told.begin(), told.end(),
                                              [](const auto& entry) { return entry.hint == UpdateHint::JobEnded; }));
    }

    struct Entry {
        UpdateHint hint;
        HintData data;
    };
    // Filled by OnUpdate in arrival order; tests clear it between passes to start a fresh count.
    std::vector<Entry> told;
};

// A job that reports its start, then waits until the test lets it go on.
class Gate {
public:
    JobBody Body(std::atomic<int>& runs)
    {
        // Captures this Gate and runs by reference, so both must outlive the worker; each test
        // waits for the job to end before they leave scope.
        return [this, &runs](jobs::ProgressSink& sink, const jobs::CancelFlag& cancel, jobs::Prompt&) {
            ++runs;
            // Fields are phase, value, index and count: value 1, index 0 of a count of 1; tests
            // pump until this report shows up to know the body has begun.
            sink.report({ProgressPhase::Start, 1, 0, 1});
            ::WaitForSingleObject(open_.get(), INFINITE);
            // Read only after the gate opens, so a cancel made while the body waited is seen here.
            sawCancel = cancel.load();
            sink.report({ProgressPhase::End, static_cast<std::int64_t>(jobs::EndCode::Done)});
            return jobs::EndCode::Done;
        };
    }
    void Open() { ::SetEvent(open_.get()); }
    std::atomic<bool> sawCancel{false};

private:
    // Manual-reset (TRUE) and unsignalled at first (FALSE): once opened it stays open, so a body
    // reaching the wait after Open still passes.
    fw::UniqueKernelHandle open_{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
};

class RunningJobTest : public DocumentFixture {
protected:
    // Two file names; job.Name(i) is expected to give names[i] for a report's index i.
    static RunningJob::Request Copy() { return {JobKind::Copy, 'R', {"IC_A0001.QWF", "IC_A0002.QWF"}}; }

    // Built from document_, which the base fixture constructs before this member.
    JobLog log_{document_};
};

// A Begin is taken only while no job runs on that RunningJob; a refused Begin never runs its body.
TEST_F(RunningJobTest, ASecondStartIsRefusedWhileAJobRunsAndTakenOnceItHasEnded)
{
    Gate gate;
    std::atomic<int> firstRuns{0};
    std::atomic<int> secondRuns{0};
    RunningJob& job = document_.m_recorderJob;
    ASSERT_TRUE(job.Begin(Copy(), prompt_, gate.Body(firstRuns)));
    // Waits for the Start report so the job surely runs before Runs and the second Begin are
    // checked.
    ASSERT_TRUE(PumpUntil([&] { return !log_.told.empty(); }));
    EXPECT_TRUE(job.Runs());
    EXPECT_TRUE(document_.JobRuns());

    EXPECT_FALSE(job.Begin(Copy(), prompt_, gate.Body(secondRuns))) << "refused while one runs";
    // The conversion is a job of its own: it may run beside the recorder job.
    Gate conversionGate;
    std::atomic<int> conversionRuns{0};
    EXPECT_TRUE(
        document_.m_convertJob.Begin({JobKind::Conversion, 0, {}}, prompt_, conversionGate.Body(conversionRuns)));

    // Both gates open before the wait, since the wait is on the document's JobRuns rather than on
    // the recorder job alone.
    gate.Open();
    conversionGate.Open();
    ASSERT_TRUE(PumpUntil([&] { return !document_.JobRuns(); }));
    EXPECT_EQ(firstRuns.load(), 1);
    EXPECT_EQ(secondRuns.load(), 0) << "the refused job never ran";
    EXPECT_EQ(conversionRuns.load(), 1);

    // A fresh Gate is needed: the first gate's event is already set and would not hold the body.
    Gate again;
    std::atomic<int> againRuns{0};
    ASSERT_TRUE(job.Begin(Copy(), prompt_, again.Body(againRuns))) << "taken once the first has ended";
    again.Open();
    ASSERT_TRUE(PumpUntil([&] { return !job.Runs(); }));
    EXPECT_EQ(againRuns.load(), 1);
}

TEST_F(RunningJobTest, TheViewsHearEachReportWithTheJobsPositionAndTheEndOnceWithItsCode)
{
    // A handle of our own on the worker's thread, to wait for its last report.
    fw::UniqueKernelHandle worker;
    // Keeps a duplicate of the worker's handle, because the job lets its own go at the end and
    // this copy stays valid to wait on.
    const ThreadStarter watched = [&worker](LPTHREAD_START_ROUTINE routine, void* argument) {
        fw::UniqueKernelHandle thread = CreateWorkerThread(routine, argument);
        HANDLE copy = nullptr;
        ::DuplicateHandle(::GetCurrentProcess(), thread.get(), ::GetCurrentProcess(), &copy, 0, FALSE,
                          DUPLICATE_SAME_ACCESS);
        worker.reset(copy);
        return thread;
    };
    RunningJob& job = document_.m_recorderJob;
    ASSERT_TRUE(job.Begin(
        Copy(), prompt_,
        [](jobs::ProgressSink& sink, const jobs::CancelFlag&, jobs::Prompt&) {
            sink.report({ProgressPhase::Start, 2, 0, 2});
            sink.report({ProgressPhase::Progress, 100, 0, 2});
            sink.report({ProgressPhase::Start, 2, 1, 2});
            sink.report({ProgressPhase::End, static_cast<std::int64_t>(jobs::EndCode::Cancelled), 1, 2});
            // A second end, as a faulty job might send: told to nobody.
            sink.report({ProgressPhase::End, static_cast<std::int64_t>(jobs::EndCode::Done), 1, 2});
            return jobs::EndCode::Cancelled;
        },
        watched));
    // Waiting for the thread to exit, not for a hint, makes sure the second End has been sent
    // before the log is counted.
    ASSERT_TRUE(PumpUntil([&] { return ::WaitForSingleObject(worker.get(), 0) == WAIT_OBJECT_0; }));
    EXPECT_FALSE(job.Runs()) << "the handle is let go at the end";
    // Three progress reports plus one JobEnded; the second End adds no entry.
    ASSERT_EQ(log_.told.size(), 4u);
    const struct {
        UpdateHint hint;
        ProgressPhase phase;
        std::int64_t value;
        int index;
    } expected[] = {{UpdateHint::JobProgress, ProgressPhase::Start, 2, 0},
                    {UpdateHint::JobProgress, ProgressPhase::Progress, 100, 0},
                    {UpdateHint::JobProgress, ProgressPhase::Start, 2, 1}};
    for (size_t i = 0; i < std::size(expected); ++i) {
        const HintData& data = log_.told[i].data;
        EXPECT_EQ(log_.told[i].hint, expected[i].hint) << i;
        EXPECT_EQ(data.job, JobKind::Copy) << i;
        EXPECT_EQ(data.progress.phase, expected[i].phase) << i;
        EXPECT_EQ(data.progress.value, expected[i].value) << i;
        EXPECT_EQ(data.progress.index, expected[i].index) << i;
        EXPECT_EQ(data.progress.count, 2) << i;
        // Index 1 maps to IC_A0002.QWF, the request's second name.
        EXPECT_EQ(job.Name(data.progress.index), Copy().names[static_cast<size_t>(expected[i].index)]) << i;
    }
    EXPECT_EQ(log_.told[3].hint, UpdateHint::JobEnded);
    EXPECT_EQ(log_.told[3].data.endCode, jobs::EndCode::Cancelled);
    EXPECT_EQ(log_.Ends(), 1);
    // Index 2 is one past the two names, so Name gives the empty text.
    EXPECT_EQ(job.Name(2), "") << "no name past the job's files";
}

TEST_F(RunningJobTest, TheThreadHandleIsClosedAtTheEndAndOnlyThen)
{
    HANDLE given = nullptr;
    const ThreadStarter watched = [&given](LPTHREAD_START_ROUTINE routine, void* argument) {
        fw::UniqueKernelHandle thread = CreateWorkerThread(routine, argument);
        // Only the raw value is kept; GetHandleInformation on it shows whether the handle is still
        // open.
        given = thread.get();
        return thread;
    };
    Gate gate;
    std::atomic<int> runs{0};
    RunningJob& job = document_.m_recorderJob;
    ASSERT_TRUE(job.Begin(Copy(), prompt_, gate.Body(runs), watched));
    DWORD flags = 0;
    EXPECT_TRUE(::GetHandleInformation(given, &flags)) << "open while the job runs";
    gate.Open();
    ASSERT_TRUE(PumpUntil([&] { return !job.Runs(); }));
    EXPECT_FALSE(::GetHandleInformation(given, &flags)) << "closed at the end";
}

TEST_F(RunningJobTest, CancelReachesTheRunningJobAndTheNextStartBeginsUncancelled)
{
    RunningJob& job = document_.m_recorderJob;
    // The same RunningJob runs twice, cancelled and then not, so a cancel from the first pass must
    // not carry into the second.
    for (const bool cancelled : {true, false}) {
        Gate gate;
        std::atomic<int> runs{0};
        ASSERT_TRUE(job.Begin(Copy(), prompt_, gate.Body(runs)));
        ASSERT_TRUE(PumpUntil([&] { return !log_.told.empty(); }));
        // Cleared so the next pass's wait for a Start report isn't met by this pass's entries.
        log_.told.clear();
        if (cancelled)
            document_.CancelJobs();
        gate.Open();
        ASSERT_TRUE(PumpUntil([&] { return !job.Runs(); }));
        EXPECT_EQ(gate.sawCancel.load(), cancelled);
    }
}

TEST_F(RunningJobTest, AJobWhoseThreadCouldNotStartIsNotRunningAndIsTold)
{
    int shown = 0;
    // Counts message boxes instead of showing them; the failed start is expected to tell the user
    // once.
    fw::SetMessageBoxAnswerer([&shown](const fw::MessageBoxRequest&) {
        ++shown;
        return IDOK;
    });
    // Returns an empty handle with an error set, as a failed thread creation would.
    const ThreadStarter failing = [](LPTHREAD_START_ROUTINE, void*) {
        ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return fw::UniqueKernelHandle();
    };
    std::atomic<int> runs{0};
    Gate gate;
    EXPECT_FALSE(document_.m_recorderJob.Begin(Copy(), prompt_, gate.Body(runs), failing));
    EXPECT_FALSE(document_.JobRuns());
    EXPECT_EQ(shown, 1);
    // No hint at all, since no body ran.
    EXPECT_TRUE(log_.told.empty());
}

} // namespace
} // namespace quillet

/*
 * Checks the worker plumbing on a real thread: each test makes a message-only ProgressWindow on
 * the test thread, starts a worker with StartJobWorker, and pumps messages until the window
 * records the End report. The window stores each report with the job position it reads at that
 * moment and whether it ran on its own thread, so the tests can tell that reports, positions and
 * message boxes reach the user-interface thread in order.
 */
#include "document/JobWorker.h"

#include "DocumentFixture.h"

#include "document/Messages.h"
#include "fw/MessageBox.h"
#include "fw/Unicode.h"
#include "fw/Wnd.h"
#include "jobs/Strings.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <system_error>
#include <vector>

namespace quillet {
namespace {

// One report as the window saw it; phase and value come from the message, with a ByAddress value
// already followed.
struct Received {
    WPARAM phase;
    LPARAM value;
    int jobIndex;
    int jobCount;
    bool onOwnThread;
};

// The job's position as the worker keeps it for the window.
struct JobPosition {
    std::atomic<int> index{0};
    std::atomic<int> count{0};
};

// The progress window: records each report with the job's position as it reads it.
class ProgressWindow : public fw::Wnd {
public:
    // HWND_MESSAGE makes a message-only window, owned by the thread that constructs it.
    ProgressWindow(const JobPosition& position, ProgressValue passing) : position_(position), passing_(passing)
    {
        fw::CreateParams p;
        p.style = 0;
        p.parent = HWND_MESSAGE;
        p.rect = {0, 0, 0, 0};
        Create(p);
    }

    std::vector<Received> received;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != UM_COPY_PROGRESS)
            return Wnd::WindowProc(message, wParam, lParam);
        LPARAM value = lParam;
        // Following the pointer here is valid because the worker's send is still waiting.
        if (passing_ == ProgressValue::ByAddress && lParam != 0)
            value = *reinterpret_cast<const std::int32_t*>(lParam);
        // The position is read while handling the message; the worker wrote it before sending.
        received.push_back({wParam, value, position_.index.load(), position_.count.load(),
                            ::GetCurrentThreadId() == ::GetWindowThreadProcessId(Handle(), nullptr)});
        return 0;
    }

private:
    const JobPosition& position_;
    ProgressValue passing_;
};

class JobWorkerTest : public DocumentFixture {
protected:
    // A recorder job keeps its position; a job on the PC (drive 0) keeps none.
    WorkerSetup Setup(ProgressWindow& window, char drive = 'R')
    {
        // Drive 'R' matches the fixture's recorder, so the worker runs the body.
        return {window.Handle(),
                UM_COPY_PROGRESS,
                ProgressValue::InParam,
                drive,
                drive ? &position_.index : nullptr,
                drive ? &position_.count : nullptr};
    }

    static bool Ended(const ProgressWindow& window)
    {
        // Phase 2 is End, as the expected reports of the first test show: Start 0, Progress 1, End
        // 2.
        return !window.received.empty() && window.received.back().phase == 2;
    }

    JobPosition position_;
    jobs::CancelFlag cancel_{false};
};

// A copy of two files as a job reports it.
jobs::EndCode TwoFileJob(jobs::ProgressSink& sink)
{
    using jobs::ProgressPhase;
    // Two files, at index 0 and 1 of 2; the first reaches 100 before the second starts.
    sink.report({ProgressPhase::Start, 2, 0, 2});
    sink.report({ProgressPhase::Progress, 100, 0, 2});
    sink.report({ProgressPhase::Start, 2, 1, 2});
    sink.report({ProgressPhase::Progress, 50, 1, 2});
    sink.report({ProgressPhase::End, 0, 1, 2});
    return jobs::EndCode::Done;
}

TEST_F(JobWorkerTest, ReportsArriveOnTheWindowsThreadWithTheJobsPosition)
{
    ProgressWindow window(position_, ProgressValue::InParam);
    auto thread = StartJobWorker(
        document_, Setup(window), cancel_, prompt_,
        [](jobs::ProgressSink& sink, const jobs::CancelFlag&, jobs::Prompt&) { return TwoFileJob(sink); });
    ASSERT_TRUE(thread);
    ASSERT_TRUE(PumpUntil([&] { return Ended(window); }));
    // Each row is phase, value, index, count; index and count come from the shared atomics, so
    // they match what each report carried.
    const std::vector<std::vector<int>> expected = {
        {0, 2, 0, 2}, {1, 100, 0, 2}, {0, 2, 1, 2}, {1, 50, 1, 2}, {2, 0, 1, 2}};
    ASSERT_EQ(window.received.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const Received& r = window.received[i];
        EXPECT_EQ((std::vector<int>{static_cast<int>(r.phase), static_cast<int>(r.value), r.jobIndex, r.jobCount}),
                  expected[i])
            << i;
        EXPECT_TRUE(r.onOwnThread);
    }
}

TEST_F(JobWorkerTest, AConversionsPercentTravelsByAddressAndLeavesTheRecorderJobsPositionAlone)
{
    ProgressWindow window(position_, ProgressValue::ByAddress);
    // Drive 0 gives the worker no position to write, so the 7 set here must survive a report that
    // names index 3.
    position_.index = 7;
    WorkerSetup setup = Setup(window, 0);
    setup.passing = ProgressValue::ByAddress;
    auto thread = StartJobWorker(document_, setup, cancel_, prompt_,
                                 [](jobs::ProgressSink& sink, const jobs::CancelFlag&, jobs::Prompt&) {
                                     sink.report({jobs::ProgressPhase::Start, 0});
                                     sink.report({jobs::ProgressPhase::Progress, 42, 3, 9});
                                     sink.report({jobs::ProgressPhase::End, 0});
                                     return jobs::EndCode::Done;
                                 });
    ASSERT_TRUE(PumpUntil([&] { return Ended(window); }));
    ASSERT_EQ(window.received.size(), 3u);
    EXPECT_EQ(window.received[1].value, 42);
    EXPECT_EQ(position_.index.load(), 7);
}

TEST_F(JobWorkerTest, AWorkerWhoseRecorderLeftBeforeItRanReportsTheEndAlone)
{
    ProgressWindow window(position_, ProgressValue::InParam);
    bool ran = false;
    // Any value other than 'R' makes the worker see a different recorder from the one its job
    // names.
    document_.m_cDrive = kNoRecorder;
    auto thread = StartJobWorker(document_, Setup(window), cancel_, prompt_,
                                 [&ran](jobs::ProgressSink& sink, const jobs::CancelFlag&, jobs::Prompt&) {
                                     ran = true;
                                     return TwoFileJob(sink);
                                 });
    ASSERT_TRUE(PumpUntil([&] { return Ended(window); }));
    EXPECT_FALSE(ran);
    ASSERT_EQ(window.received.size(), 1u);
    EXPECT_EQ(window.received[0].value, 0) << "end code Done";
}

TEST_F(JobWorkerTest, TheWorkersQuestionsAreShownOnTheUserInterfaceThreadAndAnsweredThere)
{
    const DWORD uiThread = ::GetCurrentThreadId();
    std::vector<DWORD> shownOn;
    fw::SetMessageBoxAnswerer([&](const fw::MessageBoxRequest& request) {
        shownOn.push_back(::GetCurrentThreadId());
        // The ask is OKCANCEL with a question icon, so type & MB_OKCANCEL is nonzero and gives
        // IDCANCEL; the tell is MB_OK with MB_ICONHAND, whose bits leave MB_OKCANCEL clear, so it
        // gets IDOK.
        return request.type & MB_OKCANCEL ? IDCANCEL : IDOK;
    });
    ProgressWindow window(position_, ProgressValue::InParam);
    jobs::Answer answer = jobs::Answer::Ok;
    auto thread = StartJobWorker(document_, Setup(window), cancel_, prompt_,
                                 [&answer](jobs::ProgressSink& sink, const jobs::CancelFlag&, jobs::Prompt& prompt) {
                                     answer = prompt.ask(1, "Go on?", jobs::Buttons::OkCancel);
                                     prompt.tell(2, "Failed.", jobs::Icon::Error);
                                     sink.report({jobs::ProgressPhase::End, 1});
                                     return jobs::EndCode::Failed;
                                 });
    ASSERT_TRUE(PumpUntil([&] { return Ended(window); }));
    EXPECT_EQ(answer, jobs::Answer::Cancel);
    // Both boxes are shown while the test thread pumps, because the worker's sends are delivered
    // there.
    EXPECT_EQ(shownOn, (std::vector<DWORD>{uiThread, uiThread}));
}

TEST_F(JobWorkerTest, AFailureShowsTheSystemsReasonBesideTheTextWhenTheEngineKnowsOne)
{
    std::vector<std::string> shown;
    fw::SetMessageBoxAnswerer([&](const fw::MessageBoxRequest& request) {
        shown.push_back(request.text);
        return IDOK;
    });
    // Cases: a path with an error, an error without a path, and a path with no error, where the
    // path is not shown.
    const struct {
        jobs::FailureDetail detail;
        std::string text;
    } cases[] = {
        {{"E:\\Voice\\A\\IC_A0001.QWF", std::make_error_code(std::errc::no_space_on_device)},
         "File open failed.\n\nE:\\Voice\\A\\IC_A0001.QWF: " +
             std::make_error_code(std::errc::no_space_on_device).message()},
        {{"", std::make_error_code(std::errc::permission_denied)},
         "File open failed.\n\n" + std::make_error_code(std::errc::permission_denied).message()},
        {{"C:\\x.qwf", {}}, "File open failed."}, // the content was at fault: the text says it all
    };
    for (const auto& c : cases)
        prompt_.tellFailure(jobs::text::kFileOpenFailed, "File open failed.", jobs::Icon::None, c.detail);
    ASSERT_EQ(shown.size(), std::size(cases));
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i], cases[i].text) << i;
}

TEST_F(JobWorkerTest, AThreadThatCannotBeStartedIsToldAndItsJobIsReleased)
{
    std::vector<fw::MessageBoxRequest> shown;
    fw::SetMessageBoxAnswerer([&](const fw::MessageBoxRequest& request) {
        shown.push_back(request);
        return IDOK;
    });
    ProgressWindow window(position_, ProgressValue::InParam);
    // The body captures this shared int; when the task is freed its only owner goes, so the weak
    // pointer expires.
    auto request = std::make_shared<int>(1);
    const std::weak_ptr<int> watch = request;
    // Sets a last error before failing, so the message can carry the system's reason.
    const ThreadStarter failing = [](LPTHREAD_START_ROUTINE, void*) {
        ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return fw::UniqueKernelHandle();
    };
    auto thread = StartJobWorker(
        document_, Setup(window), cancel_, prompt_,
        [request = std::move(request)](jobs::ProgressSink&, const jobs::CancelFlag&, jobs::Prompt&) {
            return jobs::EndCode::Done;
        },
        failing);
    EXPECT_FALSE(thread);
    EXPECT_TRUE(watch.expired()) << "the job's copy of its request is freed";
    EXPECT_TRUE(window.received.empty());
    ASSERT_EQ(shown.size(), 1u);
    // rfind from position 0 tests that the shown text begins with the job-not-started wording; the
    // reason follows it.
    EXPECT_EQ(shown[0].text.rfind("The job could not be started.", 0), 0u) << shown[0].text;
    // The error icon comes from tell with Icon::Error.
    EXPECT_EQ(shown[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONHAND));
}

} // namespace
} // namespace quillet

/*
 * Runs a job's body on a thread of its own and carries what the worker says back to the
 * user-interface thread. Progress goes through WindowProgressSink, which stores the job's position
 * in shared atomics and then sends a message to a window, so the window sees the position of the
 * report it handles. Questions and notices go through MessageBoxPrompt, whose relay window shows
 * the box on the thread that made the prompt. StartJobWorker hands a heap WorkerTask to the new
 * thread, which owns and frees it; RunWorker first checks that the recorder is still the one the
 * job was started for.
 */
#include "document/JobWorker.h"

#include "document/FerrowDoc.h"
#include "fw/MessageBox.h"
#include "fw/Wnd.h"
#include "jobs/Strings.h"

#include <system_error>

namespace quillet {
namespace {

// The message by which a worker asks the relay window to show a box; its lParam points to a
// BoxRequest.
constexpr UINT kShowMessageBox = WM_APP + 1;

struct BoxRequest {
    std::string text;
    UINT type;
};

// Any button set other than OkCancel and YesNo, Ok included, becomes a plain OK box.
UINT BoxType(jobs::Buttons buttons)
{
    switch (buttons) {
    case jobs::Buttons::OkCancel:
        return MB_OKCANCEL;
    case jobs::Buttons::YesNo:
        return MB_YESNO;
    case jobs::Buttons::Ok:
        break;
    }
    return MB_OK;
}

// Every result but IDOK, IDYES and IDNO counts as Cancel, so IDCANCEL or a box that could not be
// shown both read as the user declining.
jobs::Answer AnswerOf(int button)
{
    switch (button) {
    case IDOK:
        return jobs::Answer::Ok;
    case IDYES:
        return jobs::Answer::Yes;
    case IDNO:
        return jobs::Answer::No;
    default:
        return jobs::Answer::Cancel;
    }
}

} // namespace

MessageBoxPrompt::MessageBoxPrompt(HWND owner)
    : owner_(owner), relay_([this](UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
          if (message != kShowMessageBox)
              return false;
          // The pointer is to the caller's stack in Show; it stays valid because Show sends and
          // waits for the result.
          const auto& request = *reinterpret_cast<const BoxRequest*>(lParam);
          result = fw::ShowMessageBox(owner_, request.text, request.type);
          return true;
      })
{}

int MessageBoxPrompt::Show(const std::string& text, UINT type) const
{
    BoxRequest request{text, type};
    // Sent, so a worker waits for the answer; on the user-interface thread the call is direct.
    return static_cast<int>(relay_.Send(kShowMessageBox, 0, reinterpret_cast<LPARAM>(&request)));
}

jobs::Answer MessageBoxPrompt::ask(int, const std::string& text, jobs::Buttons buttons)
{
    return AnswerOf(Show(text, BoxType(buttons) | MB_ICONQUESTION));
}

void MessageBoxPrompt::tell(int, const std::string& text, jobs::Icon icon)
{
    Show(text, icon == jobs::Icon::Error ? MB_OK | MB_ICONHAND : MB_OK);
}

void MessageBoxPrompt::tellFailure(int stringId, const std::string& text, jobs::Icon icon,
                                   const jobs::FailureDetail& detail)
{
    if (!detail.error) {
        tell(stringId, text, icon);
        return;
    }
    // Worded as the command-line tool words it: the file, then the system's reason.
    const std::string reason = detail.error.message();
    // Example: path "C:\x.qwf" gives the text, a blank line, then "C:\x.qwf: " and the reason;
    // with an empty path the reason follows alone.
    tell(stringId, text + "\n\n" + (detail.path.empty() ? reason : detail.path + ": " + reason), icon);
}

WindowProgressSink::WindowProgressSink(HWND window, UINT message, ProgressValue passing, std::atomic<int>* jobIndex,
                                       std::atomic<int>* jobCount)
    : window_(window), message_(message), passing_(passing), jobIndex_(jobIndex), jobCount_(jobCount)
{}

void WindowProgressSink::report(const jobs::JobProgress& progress)
{
    // The position is stored before the send, so the window reads the index and count of this very
    // report.
    if (jobIndex_)
        *jobIndex_ = progress.index;
    if (jobCount_)
        *jobCount_ = progress.count;
    const auto phase = static_cast<WPARAM>(progress.phase);
    if (passing_ == ProgressValue::InParam) {
        ::SendMessageW(window_, message_, phase, static_cast<LPARAM>(progress.value));
        return;
    }
    // The percent lives on this stack while the window reads it: the send waits for it.
    auto percent = static_cast<std::int32_t>(progress.value);
    // Only a Progress report carries a percent; Start and End send 0 as lParam, so a reader must
    // test for 0 before following it.
    const bool byAddress = progress.phase == jobs::ProgressPhase::Progress;
    ::SendMessageW(window_, message_, phase, byAddress ? reinterpret_cast<LPARAM>(&percent) : 0);
}

fw::UniqueKernelHandle CreateWorkerThread(LPTHREAD_START_ROUTINE routine, void* argument)
{
    return fw::UniqueKernelHandle(::CreateThread(nullptr, 0, routine, argument, 0, nullptr));
}

namespace {

// Everything a worker needs, owned by its thread from the start.
struct WorkerTask {
    const CFerrowDoc& document;
    WorkerSetup setup;
    const jobs::CancelFlag& cancel;
    jobs::Prompt& prompt;
    JobBody body;
};

DWORD WINAPI RunWorker(void* argument)
{
    const std::unique_ptr<WorkerTask> task(static_cast<WorkerTask*>(argument));
    const WorkerSetup& setup = task->setup;
    WindowProgressSink sink(setup.progressWindow, setup.progressMessage, setup.passing, setup.jobIndex, setup.jobCount);
    // A recorder job whose drive letter no longer matches the document's skips its body and
    // reports only the end, as Done, so the waiting side still sees its job finish.
    if (setup.recorderDrive != 0 && task->document.m_cDrive.load() != setup.recorderDrive) {
        sink.report({jobs::ProgressPhase::End, static_cast<std::int64_t>(jobs::EndCode::Done)});
        return 0;
    }
    task->body(sink, task->cancel, task->prompt);
    return 0;
}

} // namespace

fw::UniqueKernelHandle StartJobWorker(const CFerrowDoc& document, const WorkerSetup& setup,
                                      const jobs::CancelFlag& cancel, jobs::Prompt& prompt, JobBody body,
                                      const ThreadStarter& start)
{
    auto task = std::make_unique<WorkerTask>(WorkerTask{document, setup, cancel, prompt, std::move(body)});
    fw::UniqueKernelHandle thread = start(RunWorker, task.get());
    if (!thread) {
        // Read straight after the starter fails, before another call can overwrite the thread's
        // last error.
        const std::string reason = std::system_category().message(static_cast<int>(::GetLastError()));
        prompt.tell(jobs::text::kJobNotStarted, jobs::MessageText(jobs::text::kJobNotStarted, {reason}),
                    jobs::Icon::Error);
        return thread;
    }
    // Released only once the thread exists; on failure the unique_ptr frees the task, and with it
    // the body and anything it captured.
    static_cast<void>(task.release()); // the thread owns it now
    return thread;
}

} // namespace quillet

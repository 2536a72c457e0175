#pragma once
// The window's adapter around the engine's jobs: a worker thread that owns its job (the request
// copied into it), reports progress to a window with UM_*_PROGRESS messages sent from the
// worker, watches its job's cancel flag, and asks its questions through a prompt that shows
// message boxes on the user-interface thread.
#include "fw/Handle.h"
#include "fw/MessageWindow.h"
#include "jobs/Job.h"

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace quillet {

class CFerrowDoc;

// Questions and messages as message boxes, always shown on the user-interface thread: a worker
// that asks waits while its question is shown there.
class MessageBoxPrompt final : public jobs::Prompt {
public:
    // Made on the user-interface thread; `owner` owns the boxes.
    explicit MessageBoxPrompt(HWND owner);
    MessageBoxPrompt(const MessageBoxPrompt&) = delete;
    MessageBoxPrompt& operator=(const MessageBoxPrompt&) = delete;

    jobs::Answer ask(int stringId, const std::string& text, jobs::Buttons buttons) override;
    void tell(int stringId, const std::string& text, jobs::Icon icon = jobs::Icon::None) override;
    // The text, then the file and the system's reason when the engine knows one.
    void tellFailure(int stringId, const std::string& text, jobs::Icon icon,
                     const jobs::FailureDetail& detail) override;

private:
    int Show(const std::string& text, UINT type) const;

    HWND owner_;
    // Shows the boxes other threads ask for.
    fw::MessageWindow relay_;
};

// How a report's value travels in lParam.
enum class ProgressValue {
    InParam,   // the value itself
    ByAddress, // progress reports pass the address of a 32-bit percent, the others 0 (conversions)
};

// Sends each report to a window and waits while the window updates. Recorder jobs also keep
// their job index and count, which the window reads while the worker waits.
class WindowProgressSink final : public jobs::ProgressSink {
public:
    WindowProgressSink(HWND window, UINT message, ProgressValue passing, std::atomic<int>* jobIndex,
                       std::atomic<int>* jobCount);
    void report(const jobs::JobProgress& progress) override;

private:
    HWND window_;
    UINT message_;
    ProgressValue passing_;
    std::atomic<int>* jobIndex_;
    std::atomic<int>* jobCount_;
};

using JobBody = std::function<jobs::EndCode(jobs::ProgressSink&, const jobs::CancelFlag&, jobs::Prompt&)>;

struct WorkerSetup {
    HWND progressWindow = nullptr;
    UINT progressMessage = 0;
    ProgressValue passing = ProgressValue::InParam;
    // A recorder job names the drive it works on: when the document's recorder is no longer that
    // drive as the worker starts, it reports End (Done) alone. 0 for jobs on the PC only.
    char recorderDrive = 0;
    // Where the worker keeps the file position it reports (recorder jobs); null: not kept.
    std::atomic<int>* jobIndex = nullptr;
    std::atomic<int>* jobCount = nullptr;
};

// Starts a thread running `routine(argument)`; a null handle when it could not be started.
using ThreadStarter = std::function<fw::UniqueKernelHandle(LPTHREAD_START_ROUTINE routine, void* argument)>;
fw::UniqueKernelHandle CreateWorkerThread(LPTHREAD_START_ROUTINE routine, void* argument);

// Runs `body` on a worker thread of its own, watching `cancel`. Returns the thread's handle; a
// null handle when no thread could be started, which is told through `prompt`.
fw::UniqueKernelHandle StartJobWorker(const CFerrowDoc& document, const WorkerSetup& setup,
                                      const jobs::CancelFlag& cancel, jobs::Prompt& prompt, JobBody body,
                                      const ThreadStarter& start = CreateWorkerThread);

} // namespace quillet

#pragma once
// What every recorder and conversion job is given besides its inputs: a
// progress sink, a cancel flag and a prompt. The GUI adapts them to its worker
// threads and messages; the command-line tool to a terminal; tests record them.
//
// Progress protocol (one job):
//   Start    once per file for copies (value = number of files), once for
//            delete (value = number of files) and conversions (value 0);
//   Progress copies: percent of the current file after each chunk; delete:
//            index of the file about to be deleted; conversions: percent;
//   End      exactly once, last, also after failures: value = EndCode.
// `index` and `count` are the file position the job is at (the document's
// job index and job count). A worker that finds the recorder gone when it
// starts does not run its job: it reports End with EndCode::Done alone.

#include <atomic>
#include <cstdint>
#include <string>
#include <system_error>

namespace quillet::jobs {

enum class ProgressPhase : int { Start = 0, Progress = 1, End = 2 };

enum class EndCode : int {
    Done = 0,
    Failed = 1,    // the job stopped on an error it has already told the user
    Cancelled = 3, // the user pressed Cancel
};

struct JobProgress {
    ProgressPhase phase = ProgressPhase::Start;
    std::int64_t value = 0;
    int index = 0;
    int count = 0;
};

class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    // Called on the job's thread; the job waits until it returns.
    virtual void report(const JobProgress& progress) = 0;
};

// Set by the user interface, polled by the job before every file, chunk or frame.
using CancelFlag = std::atomic<bool>;

enum class Buttons { Ok, OkCancel, YesNo };
enum class Answer { Ok, Cancel, Yes, No };
enum class Icon { None, Error };

// What a failure was about: the file and the system's reason, for callers
// that name them (the command-line tool: "cannot create nodir/x.qwf: No such
// file or directory"). `error` is empty when the reason is the file's content.
struct FailureDetail {
    std::string path;
    std::error_code error;
};

// Questions and messages for the user. `stringId` names the string-table
// entry the text came from (0 for a fixed literal); `text` is ready to show,
// placeholders already filled.
class Prompt {
public:
    virtual ~Prompt() = default;
    virtual Answer ask(int stringId, const std::string& text, Buttons buttons) = 0;
    virtual void tell(int stringId, const std::string& text, Icon icon = Icon::None) = 0;
    // A failure, told with what it was about. A prompt that shows only the
    // string-table text (the window) keeps this default.
    virtual void tellFailure(int stringId, const std::string& text, Icon icon, const FailureDetail& /*detail*/)
    {
        tell(stringId, text, icon);
    }
};

// True when an answer lets the job go on (OK or Yes).
inline bool Agreed(Answer answer) { return answer == Answer::Ok || answer == Answer::Yes; }

} // namespace quillet::jobs

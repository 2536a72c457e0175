#pragma once
// The tool's side of the jobs' user interface: messages and questions on the
// standard error stream, results on standard output, and a progress bar that
// is drawn only when standard error is a terminal.

#include <cstdint>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "jobs/Job.h"

namespace quillet::cli {

class Console {
public:
    // `assumeYes` answers every question with Yes/OK without asking.
    explicit Console(bool assumeYes = false);

    // A line of results on standard output. A failed write is remembered:
    // outputError() tells it at the end.
    void output(const std::string& line);
    // A message on standard error, "qwf: " first.
    void message(const std::string& text);
    // A message that -q silences (warnings, notes).
    void note(const std::string& text);
    // A message that only -v shows (each file done).
    void detail(const std::string& text);
    // Why a write to standard output failed, nothing when none did.
    std::error_code outputError() const { return outputError_; }
    void setOutputError(std::error_code error);
    // A question: asked on a terminal, answered with `assumeYes` otherwise.
    bool confirm(const std::string& question);

    void setAssumeYes(bool assumeYes) { assumeYes_ = assumeYes; }
    void setQuiet(bool quiet) { quiet_ = quiet; }
    void setVerbose(bool verbose) { verbose_ = verbose; }

    // The progress bar: overall percent and a short note beside it.
    void showProgress(int percent, const std::string& note);
    void clearProgress();

    // Set by Ctrl+C and the other signals that cancel; every job polls it.
    static jobs::CancelFlag& cancelFlag();
    // Routes SIGINT (SIGBREAK on Windows, SIGTERM and SIGHUP on POSIX) to
    // cancelFlag(); a second one ends the program at once.
    static void catchSignals();
    // The signal that cancelled the run, 0 when none came.
    static int caughtSignal();

private:
    void eraseBarLocked();

    std::mutex mutex_;
    bool assumeYes_;
    bool terminalInput_;
    bool terminalError_;
    bool quiet_ = false;
    bool verbose_ = false;
    std::error_code outputError_;
    std::string bar_; // what the bar shows now, empty when none
};

// A prompt for the jobs over the console; `subject` (a file name) goes before
// every message when set.
class ConsolePrompt final : public jobs::Prompt {
public:
    // A file the job works on under another name than the user gave it (a
    // scratch copy of standard input): failures about `path` name `shown`.
    struct Alias {
        std::string path;
        std::string shown;
    };

    explicit ConsolePrompt(Console& console, std::string subject = {}, std::vector<Alias> aliases = {})
        : console_(console), subject_(std::move(subject)), aliases_(std::move(aliases))
    {}
    jobs::Answer ask(int stringId, const std::string& text, jobs::Buttons buttons) override;
    void tell(int stringId, const std::string& text, jobs::Icon icon) override;
    void tellFailure(int stringId, const std::string& text, jobs::Icon icon,
                     const jobs::FailureDetail& detail) override;

private:
    Console& console_;
    std::string subject_;
    std::vector<Alias> aliases_;
};

// Gathers the progress of several jobs running at once into one bar.
class ProgressBoard {
public:
    ProgressBoard(Console& console, std::size_t jobs) : console_(console), percents_(jobs, 0) {}
    void update(std::size_t job, int percent);
    void finish(std::size_t job);

private:
    void drawLocked();

    Console& console_;
    std::mutex mutex_;
    std::vector<int> percents_;
    std::size_t finished_ = 0;
    int shown_ = -1;
};

// How a job's reports map to a share of its work done.
enum class ProgressKind {
    Percent,     // value is the percent done (conversions)
    FilePercent, // value is the percent of file `index` of `count` (copies)
    FileIndex,   // value is the index of the file begun, of `count` (delete)
};

// One job's progress sink on a board.
class BoardSink final : public jobs::ProgressSink {
public:
    BoardSink(ProgressBoard& board, std::size_t job, ProgressKind kind) : board_(board), job_(job), kind_(kind) {}
    void report(const jobs::JobProgress& progress) override;

private:
    ProgressBoard& board_;
    std::size_t job_;
    ProgressKind kind_;
    std::int64_t count_ = 1;
};

} // namespace quillet::cli

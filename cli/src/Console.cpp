/*
 * Runs the tool's console: results go to standard output, while "qwf: " messages, yes/no questions
 * and a one-line progress bar redrawn with carriage returns go to standard error. One mutex in
 * Console serializes these, and each message or question first erases the bar so text never lands
 * inside it. Cancel signals set a file-level flag that jobs poll and record which signal came.
 * ConsolePrompt turns job questions and failures into console lines prefixed with the subject.
 * ProgressBoard averages several jobs' percents into the one bar, fed by a BoardSink per job.
 */
#include "Console.h"

#include "Messages.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <numeric>

#ifdef _WIN32
#include <io.h>
#define QWF_ISATTY(stream) _isatty(_fileno(stream))
#else
#include <unistd.h>
#define QWF_ISATTY(stream) isatty(fileno(stream))
#endif

namespace quillet::cli {
namespace {

constexpr int kBarWidth = 30;

// These are at file scope so that the signal handler, which has no Console object, can set them.
jobs::CancelFlag gCancel{false};
// volatile sig_atomic_t is the type a signal handler may portably write.
volatile std::sig_atomic_t gSignal = 0;

// Every signal that ends a run in the ordinary way: Ctrl+C; Ctrl+Break on
// Windows; `kill`, `timeout` and a closed terminal on POSIX.
constexpr std::array kCancelSignals = {
    SIGINT,
#ifdef _WIN32
    SIGBREAK,
#else
    SIGTERM,
    SIGHUP,
#endif
};

extern "C" void OnCancelSignal(int signal)
{
    // The signal number is kept for caughtSignal, so the caller can tell which signal cancelled
    // the run.
    gSignal = signal;
    gCancel.store(true);
    // A second one ends the program at once.
    std::signal(signal, SIG_DFL);
}

} // namespace

Console::Console(bool assumeYes)
    : assumeYes_(assumeYes), terminalInput_(QWF_ISATTY(stdin) != 0), terminalError_(QWF_ISATTY(stderr) != 0)
{}

jobs::CancelFlag& Console::cancelFlag() { return gCancel; }

void Console::catchSignals()
{
#ifdef _WIN32
    for (const int signal : kCancelSignals)
        std::signal(signal, OnCancelSignal);
#else
    // Without SA_RESTART a question waiting on the terminal, or a read of
    // standard input, ends at the signal instead of waiting on.
    struct sigaction action {};
    // Value-initialisation leaves sa_flags zero, and the empty mask blocks no other signal while
    // the handler runs.
    action.sa_handler = OnCancelSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : kCancelSignals)
        sigaction(signal, &action, nullptr);
    // A closed pipe is a failed write, told like any other, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

int Console::caughtSignal() { return gSignal; }

void Console::output(const std::string& line)
{
    std::lock_guard lock(mutex_);
    eraseBarLocked();
    std::cout << line;
    // A newline is added only when missing, so a multi-line block that already ends in '\n' gets
    // no blank line.
    if (!line.ends_with('\n'))
        std::cout << '\n';
    std::cout << std::flush;
    // Only the first failure is kept. errno may be 0 after a stream failure, and EIO then stands
    // in for it.
    if (!std::cout && !outputError_) {
        const int error = errno;
        outputError_ = std::error_code(error != 0 ? error : EIO, std::generic_category());
    }
}

void Console::setOutputError(std::error_code error)
{
    std::lock_guard lock(mutex_);
    if (!outputError_)
        outputError_ = error;
}

void Console::note(const std::string& text)
{
    if (!quiet_)
        message(text);
}

void Console::detail(const std::string& text)
{
    if (verbose_)
        message(text);
}

void Console::message(const std::string& text)
{
    std::lock_guard lock(mutex_);
    eraseBarLocked();
    std::cerr << "qwf: " << text << '\n' << std::flush;
}

bool Console::confirm(const std::string& question)
{
    std::lock_guard lock(mutex_);
    eraseBarLocked();
    // The bar is erased even when --yes answers without asking.
    if (assumeYes_)
        return true;
    std::cerr << "qwf: " << question;
    // Without a terminal on standard input the question is shown and refused. Standard input
    // carrying data, as with a '-' operand, is therefore never read as an answer.
    if (!terminalInput_) {
        std::cerr << "\nqwf: answered no (no terminal to ask; --yes answers yes)\n" << std::flush;
        return false;
    }
    std::cerr << " [y/N] " << std::flush;
    std::string answer;
    // End of input counts as no, and only "y", "Y" and "yes" count as yes.
    if (!std::getline(std::cin, answer))
        return false;
    return answer == "y" || answer == "Y" || answer == "yes";
}

void Console::showProgress(int percent, const std::string& note)
{
    // This check comes before the lock, so nothing is drawn, and the mutex is not taken, when
    // standard error is not a terminal or -q is set.
    if (!terminalError_ || quiet_)
        return;
    std::lock_guard lock(mutex_);
    // For example, 50% gives 15 '#' and 15 '.' characters.
    const int filled = percent * kBarWidth / 100;
    std::string bar = "\r[" + std::string(static_cast<std::size_t>(filled), '#') +
                      std::string(static_cast<std::size_t>(kBarWidth - filled), '.') + "] " + std::to_string(percent) +
                      "% " + note;
    // Pads to the previous bar's length, so a shorter redraw after '\r' covers what is left of the
    // old one.
    if (bar.size() < bar_.size())
        bar += std::string(bar_.size() - bar.size(), ' ');
    bar_ = bar;
    std::cerr << bar_ << std::flush;
}

void Console::clearProgress()
{
    std::lock_guard lock(mutex_);
    eraseBarLocked();
}

void Console::eraseBarLocked()
{
    if (bar_.empty())
        return;
    // Overwrites the bar with spaces and returns to column 0, leaving the line empty for the next
    // text.
    std::cerr << '\r' << std::string(bar_.size(), ' ') << '\r' << std::flush;
    bar_.clear();
}

jobs::Answer ConsolePrompt::ask(int stringId, const std::string& text, jobs::Buttons buttons)
{
    const std::string question = PlainText(stringId, text);
    const bool yes = console_.confirm(subject_.empty() ? question : subject_ + ": " + question);
    // YesNo buttons map to Yes/No; every other button set maps to Ok/Cancel.
    if (buttons == jobs::Buttons::YesNo)
        return yes ? jobs::Answer::Yes : jobs::Answer::No;
    return yes ? jobs::Answer::Ok : jobs::Answer::Cancel;
}

void ConsolePrompt::tell(int stringId, const std::string& text, jobs::Icon)
{
    const std::string plain = PlainText(stringId, text);
    console_.message(subject_.empty() ? plain : subject_ + ": " + plain);
}

void ConsolePrompt::tellFailure(int stringId, const std::string& text, jobs::Icon, const jobs::FailureDetail& detail)
{
    jobs::FailureDetail shown = detail;
    // A failure about an aliased path is told under the name the user knows.
    const auto alias = std::ranges::find(aliases_, detail.path, &Alias::path);
    if (alias != aliases_.end())
        shown.path = alias->shown;
    // The failure names its own file; the subject only when it does not.
    if (!shown.path.empty() || subject_.empty())
        console_.message(FailureText(stringId, text, shown));
    else
        console_.message(subject_ + ": " + FailureText(stringId, text, shown));
}

void ProgressBoard::update(std::size_t job, int percent)
{
    std::lock_guard lock(mutex_);
    // at() throws for a job index at or beyond the count given to the constructor.
    percents_.at(job) = percent;
    drawLocked();
}

void ProgressBoard::finish(std::size_t job)
{
    std::lock_guard lock(mutex_);
    // A finished job counts as 100 whatever it last reported. The bar is cleared once finished_
    // reaches the job count.
    percents_.at(job) = 100;
    ++finished_;
    drawLocked();
    if (finished_ == percents_.size())
        console_.clearProgress();
}

void ProgressBoard::drawLocked()
{
    // This is an average over all jobs, including those not yet started. For example, three jobs
    // at 100, 50 and 0 give 150 / 3 = 50.
    const int total = std::accumulate(percents_.begin(), percents_.end(), 0);
    const int percent = total / static_cast<int>(percents_.size());
    // Redraws only when the whole percent changes, so frequent reports do not flood the terminal.
    // While every job is finished, each call draws anyway.
    if (percent == shown_ && finished_ < percents_.size())
        return;
    shown_ = percent;
    // A note such as "2/5 done" appears only with more than one job.
    const std::string note = percents_.size() > 1
                                 ? std::to_string(finished_) + "/" + std::to_string(percents_.size()) + " done"
                                 : std::string();
    console_.showProgress(percent, note);
}

void BoardSink::report(const jobs::JobProgress& progress)
{
    switch (progress.phase) {
    case jobs::ProgressPhase::Start:
        // For FilePercent and FileIndex, Start's value is the file count. It is raised to at least
        // 1 so the divisions below never divide by zero.
        if (kind_ != ProgressKind::Percent)
            count_ = std::max<std::int64_t>(progress.value, 1);
        // For example, starting file index 2 of 4 shows 50%.
        if (kind_ == ProgressKind::FilePercent)
            board_.update(job_, static_cast<int>(progress.index * 100 / count_));
        break;
    case jobs::ProgressPhase::Progress: {
        std::int64_t percent = progress.value;
        if (kind_ == ProgressKind::FilePercent)
            percent = (progress.index * 100 + progress.value) / count_;
        else if (kind_ == ProgressKind::FileIndex)
            percent = progress.value * 100 / count_;
        // Clamping keeps an out-of-range report from pushing the board outside 0 to 100.
        board_.update(job_, static_cast<int>(std::clamp<std::int64_t>(percent, 0, 100)));
        break;
    }
    case jobs::ProgressPhase::End:
        // End marks this job finished on the board, whatever its last percent was.
        board_.finish(job_);
        break;
    }
}

} // namespace quillet::cli

/*
 * Test doubles for jobs. RecordingSink keeps every progress report for later queries, and
 * ScriptedPrompt replays queued answers and logs what it asked and told. FaultyFileSystem forwards
 * every call to the native file system but wraps opened files, so reads of one path, or writes to
 * any created file, fail once a byte budget is used up. Each wrapper owns the native file it
 * wraps.
 */
#include "JobDoubles.h"

namespace quillet::recorder::testing {

std::vector<std::int64_t> RecordingSink::values(ProgressPhase phase) const
{
    std::vector<std::int64_t> found;
    for (const JobProgress& report : reports)
        if (report.phase == phase)
            found.push_back(report.value);
    return found;
}

// Each report becomes one letter followed by its value, separated by spaces. The phase's integer
// value indexes "SPE", so Start, Progress and End must be 0, 1 and 2 for the letters to come out
// right.
std::string RecordingSink::trace() const
{
    std::string text;
    for (const JobProgress& report : reports) {
        if (!text.empty())
            text += ' ';
        text += "SPE"[static_cast<int>(report.phase)];
        text += std::to_string(report.value);
    }
    return text;
}

// Every question is logged before it is answered. Once the script runs out, Yes/No questions get
// No and any other button set gets Cancel, so a test that queues nothing declines every question.
Answer ScriptedPrompt::ask(int stringId, const std::string& text, Buttons buttons)
{
    asked.push_back({stringId, text});
    const Answer no = buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    if (answers.empty())
        return no;
    const Answer answer = answers.front();
    answers.pop_front();
    return answer;
}

// The icon is dropped; only the string id and text are recorded.
void ScriptedPrompt::tell(int stringId, const std::string& text, Icon)
{
    told.push_back({stringId, text});
}

std::vector<int> ScriptedPrompt::toldIds() const
{
    std::vector<int> ids;
    for (const Told& message : told)
        ids.push_back(message.id);
    return ids;
}

namespace {

std::error_code injectedFault()
{
    // Every injected failure reports io_error.
    return std::make_error_code(std::errc::io_error);
}

// Reads pass through until failAfter bytes have been delivered in total, with each read clipped to
// the bytes left. With a budget of 100 and 64-byte buffers, the calls give 64, then 36, then 0
// with the injected error.
class FailingInput : public platform::InputFile {
public:
    FailingInput(std::unique_ptr<platform::InputFile> inner, std::uint64_t failAfter)
        : inner_(std::move(inner)), left_(failAfter)
    {
    }
    std::size_t read(std::span<std::byte> buffer, std::error_code& error) override
    {
        if (left_ == 0) {
            error = injectedFault();
            return 0;
        }
        const std::size_t got = inner_->read(buffer.first(std::min<std::uint64_t>(buffer.size(), left_)), error);
        left_ -= got;
        return got;
    }

private:
    std::unique_ptr<platform::InputFile> inner_;
    std::uint64_t left_;
};

// A write that fits the remaining budget is forwarded whole. A write that does not fit passes only
// its first left_ bytes on and returns the fault; with a budget of 10, writes of 6 and 6 put 6
// bytes and then 4 bytes through, and the second write fails.
class FailingOutput : public platform::OutputFile {
public:
    FailingOutput(std::unique_ptr<platform::OutputFile> inner, std::uint64_t failAfter)
        : inner_(std::move(inner)), left_(failAfter)
    {
    }
    std::error_code write(std::span<const std::byte> data) override
    {
        if (data.size() > left_) {
            inner_->write(data.first(left_));
            left_ = 0;
            return injectedFault();
        }
        left_ -= data.size();
        return inner_->write(data);
    }
    // Close always reaches the inner file, even after an injected write fault.
    std::error_code close() override { return inner_->close(); }

private:
    std::unique_ptr<platform::OutputFile> inner_;
    std::uint64_t left_;
};

} // namespace

FaultyFileSystem::FaultyFileSystem() : native_(platform::makeNativeFileSystem()) {}

// The calls that open no file are forwarded unchanged, so faults only ever affect reads and
// writes.
platform::Result<std::vector<platform::FolderEntry>> FaultyFileSystem::listFolder(const std::string& folder)
{
    return native_->listFolder(folder);
}

platform::Result<platform::FileStatus> FaultyFileSystem::status(const std::string& path)
{
    return native_->status(path);
}

// Only a successful open whose path string equals failReadsOf is wrapped; failed opens and other
// paths come back as the native system returned them.
platform::Result<std::unique_ptr<platform::InputFile>> FaultyFileSystem::openRead(const std::string& path)
{
    auto opened = native_->openRead(path);
    if (opened && path == failReadsOf)
        opened.value = std::make_unique<FailingInput>(std::move(opened.value), readFailsAfter);
    return opened;
}

// While writeFailsAfter holds a value, every file created gets its own fresh budget of that many
// bytes; while it is empty, created files pass through unwrapped.
platform::Result<std::unique_ptr<platform::OutputFile>> FaultyFileSystem::create(const std::string& path,
                                                                                 platform::CreateMode mode)
{
    auto created = native_->create(path, mode);
    if (created && writeFailsAfter)
        created.value = std::make_unique<FailingOutput>(std::move(created.value), *writeFailsAfter);
    return created;
}

std::error_code FaultyFileSystem::rename(const std::string& from, const std::string& to)
{
    return native_->rename(from, to);
}

std::error_code FaultyFileSystem::remove(const std::string& path)
{
    return native_->remove(path);
}

std::error_code FaultyFileSystem::makeFolder(const std::string& path)
{
    return native_->makeFolder(path);
}

platform::Result<platform::VolumeSpace> FaultyFileSystem::space(const std::string& path)
{
    return native_->space(path);
}

} // namespace quillet::recorder::testing

#pragma once
// Stand-ins for the user interface around a job: a sink that records the
// progress reports (and can press Cancel at a chosen report), a prompt that
// answers from a script and records what it was told, and a file system that
// fails reads or writes part-way.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "recorder/Job.h"

namespace quillet::recorder::testing {

class RecordingSink : public ProgressSink {
public:
    void report(const JobProgress& progress) override
    {
        reports.push_back(progress);
        if (onReport)
            onReport(progress);
    }
    // The values of the reports of one phase, in order.
    std::vector<std::int64_t> values(ProgressPhase phase) const;
    // "S3 P40 P81 E0": the phases (Start, Progress, End) with their values.
    std::string trace() const;

    std::vector<JobProgress> reports;
    std::function<void(const JobProgress&)> onReport;
};

struct Told {
    int id;
    std::string text;
};

class ScriptedPrompt : public Prompt {
public:
    Answer ask(int stringId, const std::string& text, Buttons buttons) override;
    void tell(int stringId, const std::string& text, Icon icon) override;

    std::vector<int> toldIds() const;

    std::deque<Answer> answers; // an empty script answers "no"
    std::vector<Told> asked;
    std::vector<Told> told;
};

// Passes everything to the native file system, but lets reads of one file or
// writes of any file fail once a number of bytes went through.
class FaultyFileSystem : public platform::FileSystem {
public:
    FaultyFileSystem();

    std::string failReadsOf;             // path whose reads fail...
    std::uint64_t readFailsAfter = 0;    // ...after this many bytes
    std::optional<std::uint64_t> writeFailsAfter;

    platform::Result<std::vector<platform::FolderEntry>> listFolder(const std::string& folder) override;
    platform::Result<platform::FileStatus> status(const std::string& path) override;
    platform::Result<std::unique_ptr<platform::InputFile>> openRead(const std::string& path) override;
    platform::Result<std::unique_ptr<platform::OutputFile>> create(const std::string& path,
                                                                   platform::CreateMode mode) override;
    std::error_code rename(const std::string& from, const std::string& to) override;
    std::error_code remove(const std::string& path) override;
    std::error_code makeFolder(const std::string& path) override;
    platform::Result<platform::VolumeSpace> space(const std::string& path) override;

private:
    std::unique_ptr<platform::FileSystem> native_;
};

} // namespace quillet::recorder::testing

/*
 * Records every progress report and every prompt call for tests. The sink's report hook can set
 * the cancel flag, and the prompt answers from its queue first, then from a fixed answer, then
 * with a refusal.
 */
#include "jobs/testing/JobDoubles.h"

namespace quillet::jobs::testing {

void RecordingSink::report(const JobProgress& progress)
{
    reports.push_back(progress);
    // The hook runs after the report is stored, so a report that triggers cancelling is already in
    // the record.
    if (onReport)
        onReport(progress);
}

std::vector<std::int64_t> RecordingSink::values(ProgressPhase phase) const
{
    std::vector<std::int64_t> found;
    for (const JobProgress& report : reports)
        if (report.phase == phase)
            found.push_back(report.value);
    return found;
}

std::string RecordingSink::trace() const
{
    std::string text;
    for (const JobProgress& report : reports) {
        if (!text.empty())
            text += ' ';
        // Indexes "SPE" by the phase's value, 0 to 2, so a Start with value 3 prints "S3".
        text += "SPE"[static_cast<int>(report.phase)];
        text += std::to_string(report.value);
    }
    return text;
}

void RecordingSink::cancelAtPercent(CancelFlag& flag, std::int64_t percent)
{
    // Captures the flag by reference, so the flag must outlive any report the sink still receives.
    onReport = [&flag, percent](const JobProgress& progress) {
        if (progress.phase == ProgressPhase::Progress && progress.value >= percent)
            flag.store(true);
    };
}

Answer ScriptedPrompt::ask(int stringId, const std::string& text, Buttons buttons)
{
    asked.push_back({stringId, text});
    if (!answers.empty()) {
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    if (unscripted_)
        return *unscripted_;
    // Without a script or a fixed answer, YesNo gets No and any other button set gets Cancel, so
    // the job takes its refusing path.
    return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
}

void ScriptedPrompt::tell(int stringId, const std::string& text, Icon) { told.push_back({stringId, text}); }

void ScriptedPrompt::tellFailure(int stringId, const std::string& text, Icon icon, const FailureDetail& detail)
{
    tell(stringId, text, icon);
    failures.push_back(detail);
}

std::vector<int> ScriptedPrompt::toldIds() const
{
    std::vector<int> ids;
    for (const Told& message : told)
        ids.push_back(message.id);
    return ids;
}

} // namespace quillet::jobs::testing

#pragma once
// Stand-ins for the user interface around a job: a sink that records the
// progress reports (and can press Cancel at a chosen report), and a prompt
// that answers from a script and records what it was asked and told.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "jobs/Job.h"

namespace quillet::jobs::testing {

class RecordingSink final : public ProgressSink {
public:
    void report(const JobProgress& progress) override;
    // The values of the reports of one phase, in order.
    std::vector<std::int64_t> values(ProgressPhase phase) const;
    // "S3 P40 P81 E0": the phases (Start, Progress, End) with their values.
    std::string trace() const;
    // Sets `flag` once a progress report reaches `percent`.
    void cancelAtPercent(CancelFlag& flag, std::int64_t percent);

    std::vector<JobProgress> reports;
    std::function<void(const JobProgress&)> onReport;
};

struct Told {
    int id;
    std::string text;
};

class ScriptedPrompt final : public Prompt {
public:
    ScriptedPrompt() = default;
    // Gives `unscripted` to every question the script does not answer.
    explicit ScriptedPrompt(Answer unscripted) : unscripted_(unscripted) {}

    Answer ask(int stringId, const std::string& text, Buttons buttons) override;
    void tell(int stringId, const std::string& text, Icon icon) override;
    // Recorded in `told` too, so a failure reads like any message.
    void tellFailure(int stringId, const std::string& text, Icon icon, const FailureDetail& detail) override;

    std::vector<int> toldIds() const;

    std::deque<Answer> answers;
    std::vector<Told> asked;
    std::vector<Told> told;
    std::vector<FailureDetail> failures;

private:
    std::optional<Answer> unscripted_; // unset: "no" (No or Cancel, as the buttons offer)
};

} // namespace quillet::jobs::testing

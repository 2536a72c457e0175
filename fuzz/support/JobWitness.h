#pragma once
// Stands in for the user around a conversion job and checks the progress
// protocol the job promises: Start at most once and first, percents below 100
// that never fall, End exactly once and last, and a message to the user before
// every failure. It answers every question "no" and can press Cancel at a
// chosen progress report.

#include <cstdint>
#include <optional>

#include "jobs/Job.h"

namespace quillet::fuzz {

class JobWitness final : public jobs::ProgressSink, public jobs::Prompt {
public:
    // `cancelAtReport` counts the reports from 1; nothing: never cancel.
    explicit JobWitness(std::optional<int> cancelAtReport) : cancelAtReport_(cancelAtReport) {}

    jobs::CancelFlag& cancel() { return cancel_; }

    void report(const jobs::JobProgress& progress) override;
    jobs::Answer ask(int stringId, const std::string& text, jobs::Buttons buttons) override;
    void tell(int stringId, const std::string& text, jobs::Icon icon) override;

    // Aborts unless the job ended exactly once, with `returned`.
    void checkEnded(jobs::EndCode returned) const;

private:
    std::optional<int> cancelAtReport_;
    jobs::CancelFlag cancel_{false};
    int reports_ = 0;
    bool started_ = false;
    std::int64_t lastPercent_ = 0;
    int told_ = 0;
    std::optional<std::int64_t> ended_;
};

} // namespace quillet::fuzz

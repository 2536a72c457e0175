#pragma once
// A benchmark console reporter that also keeps each run's real time per
// iteration, so a benchmark program can print at the end how its runs compare
// (our job beside a plain copy, or beside another program). Of a benchmark
// repeated several times it keeps the median.

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quillet::jobs::testing {

class TimingReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                times_[name] = run.GetAdjustedRealTime();
                medians_.insert(name);
            } else if (run.run_type == Run::RT_Iteration && !medians_.contains(name)) {
                times_[name] = run.GetAdjustedRealTime();
            }
        }
    }

    // The time of the named run; nothing when it did not run or failed.
    std::optional<double> time(const std::string& name) const
    {
        const auto found = times_.find(name);
        return found == times_.end() ? std::nullopt : std::optional(found->second);
    }

    const std::map<std::string, double>& times() const { return times_; }

private:
    std::map<std::string, double> times_;
    std::set<std::string> medians_;
};

} // namespace quillet::jobs::testing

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

class TimingReporter : public benchmark::ConsoleReporter {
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

// Runs the benchmarks with the repetitions of every run in a random order, so
// that a slow spell of the machine or the disk falls on ours and on what they
// are compared with alike (the command line may still say otherwise).
inline void RunInterleaved(int argc, char** argv, TimingReporter& reporter)
{
    std::string interleaved = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> arguments(argv, argv + argc);
    arguments.insert(arguments.begin() + 1, interleaved.data());
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    benchmark::RunSpecifiedBenchmarks(&reporter);
}

} // namespace quillet::jobs::testing

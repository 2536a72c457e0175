// `qwf encode` of 40 recordings into CELP (mode 2) with one job and with two,
// as a person converts a folder: the whole program, wall-clock time. Prints
// how long two jobs take per second of one, and the memory the program
// peaks at with each, so that what one more job costs shows.

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "convert/WaveWriter.h"
#include "jobs/testing/TimingReporter.h"

namespace quillet::cli {
namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 40;

// Forty WAVE files of the codec vectors' six seconds of speech, in a scratch folder.
class Recordings {
public:
    Recordings() : folder_(fs::temp_directory_path() / ("quillet-batch-" + std::to_string(::getpid())))
    {
        fs::create_directories(folder_);
        std::ifstream in(std::string(QUILLET_VECTORS) + "/input/speech-a.raw", std::ios::binary);
        const std::vector<char> raw{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const auto samples = std::as_bytes(std::span(raw));
        const auto files = platform::MakeNativeFileSystem();
        for (int i = 0; i < kFiles; ++i) {
            paths_.push_back((folder_ / ("memo" + std::to_string(i) + ".wav")).string());
            convert::WaveWriter writer(*files);
            writer.WaveSetFormat(8000);
            if (raw.empty() || !writer.WaveCreate(paths_.back(), samples.size()) || !writer.WaveWrite(samples) ||
                !writer.WaveFinish())
                std::abort();
        }
    }
    ~Recordings() { fs::remove_all(folder_); }
    const std::vector<std::string>& paths() const { return paths_; }

private:
    fs::path folder_;
    std::vector<std::string> paths_;
};

const Recordings& Inputs()
{
    static const Recordings recordings;
    return recordings;
}

// Runs the program and waits for it; its peak resident memory in bytes, or
// nothing when it failed.
std::optional<double> RunForPeakMemory(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return static_cast<double>(usage.ru_maxrss) * 1024;
}

void QwfEncodeBatch(benchmark::State& state)
{
    const std::string jobs = std::to_string(state.range(0));
    std::vector<std::string> arguments = {QWF_PROGRAM, "encode", "--mode", "2", "--jobs", jobs, "--yes", "--quiet"};
    arguments.insert(arguments.end(), Inputs().paths().begin(), Inputs().paths().end());
    double peak = 0;
    for (auto _ : state) {
        const auto memory = RunForPeakMemory(arguments);
        if (!memory)
            return state.SkipWithError("qwf encode failed");
        peak = std::max(peak, *memory);
    }
    state.counters["peak_MB"] = peak / 1e6;
}
BENCHMARK(QwfEncodeBatch)
    ->ArgName("jobs")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly();

// Peak memory of each run, by the name its times are kept under.
class MemoryReporter final : public jobs::testing::TimingReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        TimingReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (const auto peak = run.counters.find("peak_MB"); peak != run.counters.end())
                peaks_[run.run_name.str()] = std::max(peaks_[run.run_name.str()], peak->second.value);
    }
    double peak(const std::string& name) const { return peaks_.contains(name) ? peaks_.at(name) : 0; }

private:
    std::map<std::string, double> peaks_;
};

void PrintBatchFigures(const MemoryReporter& reporter)
{
    const std::string one = "QwfEncodeBatch/jobs:1/repeats:5/real_time";
    const std::string two = "QwfEncodeBatch/jobs:2/repeats:5/real_time";
    const auto timeOne = reporter.time(one);
    const auto timeTwo = reporter.time(two);
    if (!timeOne || !timeTwo)
        return;
    std::printf("qwf encode of %d files, --jobs 2 / --jobs 1: %.2f\n", kFiles, *timeTwo / *timeOne);
    std::printf("peak memory: %.1f MB with one job, %.1f MB with two: %.1f MB for the second job\n", reporter.peak(one),
                reporter.peak(two), reporter.peak(two) - reporter.peak(one));
}

} // namespace
} // namespace quillet::cli

int main(int argc, char** argv)
{
    quillet::cli::MemoryReporter reporter;
    quillet::jobs::testing::RunInterleaved(argc, argv, reporter);
    quillet::cli::PrintBatchFigures(reporter);
    benchmark::Shutdown();
}

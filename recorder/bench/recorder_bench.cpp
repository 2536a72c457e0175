// What the recorder side of the window waits for: listing a full folder of 99 recordings with
// each file's status (the rows of the recorder list's refill, without the shell's icons), and
// downloads (one recording of 200 MB, and a full folder of 99 small ones) beside what `cp` and
// then fsync of the file and its folder do with the same files on the same disk: the download
// puts each file on the disk before it says done, so the copy it is measured against does too.
// Prints how long each download takes per second of its copy.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "recorder/RecorderFolders.h"
#include "recorder/Transfer.h"
#include "jobs/testing/QuietJob.h"
#include "jobs/testing/TimingReporter.h"

namespace quillet::recorder {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kDownloadBytes = 200u * 1024 * 1024;
constexpr std::size_t kSmallRecordingBytes = 400'000; // a few minutes of speech in a CELP mode

using jobs::testing::NoProgress;
using jobs::testing::PrintingPrompt;

// A recorder laid out under the build folder (the same disk as the PC folder beside it).
struct Scratch {
    fs::path root = fs::current_path() / "recorder_bench_scratch";
    fs::path recorder = root / "recorder";
    fs::path pc = root / "pc";
    Scratch()
    {
        fs::remove_all(root);
        fs::create_directories(recorder / "Voice" / "A");
        fs::create_directories(pc);
    }
    ~Scratch() { fs::remove_all(root); }
};

void WriteBytes(const fs::path& path, std::size_t size)
{
    std::ofstream out(path, std::ios::binary);
    std::string block(1 << 20, '\x5a');
    for (std::size_t left = size; left > 0;) {
        const std::size_t n = std::min(left, block.size());
        out.write(block.data(), static_cast<std::streamsize>(n));
        left -= n;
    }
}

void ListFullFolder(benchmark::State& state)
{
    Scratch scratch;
    for (int number = 1; number <= kMaxFilesPerFolder; ++number)
        WriteBytes(scratch.recorder / "Voice" / "A" / RecordingName('A', number, kVoiceExtension), 40'000);
    const auto files = platform::MakeNativeFileSystem();
    const RecorderLayout recorder(scratch.recorder.string());
    for (auto _ : state) {
        const auto rows = ListRecorderFolder(*files, recorder, 0);
        if (!rows || rows.value.size() != kMaxFilesPerFolder)
            state.SkipWithError("the folder was not listed whole");
        benchmark::DoNotOptimize(rows.value.data());
    }
}
BENCHMARK(ListFullFolder)->Unit(benchmark::kMicrosecond);

// The recordings a download takes from folder A, made once per benchmark.
std::vector<std::string> MakeRecordings(const Scratch& scratch, int count, std::size_t bytes)
{
    std::vector<std::string> names;
    for (int number = 1; number <= count; ++number) {
        names.push_back(RecordingName('A', number, kVoiceExtension));
        WriteBytes(scratch.recorder / "Voice" / "A" / names.back(), bytes);
    }
    return names;
}

void RemoveCopies(const Scratch& scratch, const std::vector<std::string>& names)
{
    for (const std::string& name : names)
        fs::remove(scratch.pc / name);
}

void Sync(const fs::path& path, int flags)
{
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0 || ::fsync(fd) != 0)
        std::abort();
    ::close(fd);
}

void DownloadRecordings(benchmark::State& state, int count, std::size_t bytes)
{
    Scratch scratch;
    const std::vector<std::string> names = MakeRecordings(scratch, count, bytes);
    const auto files = platform::MakeNativeFileSystem();
    const DownloadRequest request{RecorderLayout(scratch.recorder.string()), 0, names, scratch.pc.string()};
    NoProgress progress;
    PrintingPrompt prompt;
    const jobs::CancelFlag cancel{false};
    for (auto _ : state) {
        state.PauseTiming();
        RemoveCopies(scratch, names);
        state.ResumeTiming();
        if (Download(*files, request, progress, cancel, prompt) != jobs::EndCode::Done)
            state.SkipWithError("the download failed");
    }
}

// As `cp` and then fsync of each file and of its folder.
void CopyAndSyncRecordings(benchmark::State& state, int count, std::size_t bytes)
{
    Scratch scratch;
    const std::vector<std::string> names = MakeRecordings(scratch, count, bytes);
    for (auto _ : state) {
        state.PauseTiming();
        RemoveCopies(scratch, names);
        state.ResumeTiming();
        for (const std::string& name : names) {
            fs::copy_file(scratch.recorder / "Voice" / "A" / name, scratch.pc / name);
            Sync(scratch.pc / name, O_RDONLY);
            Sync(scratch.pc, O_RDONLY | O_DIRECTORY);
        }
    }
}

// Disk work: wall-clock time, the median of a few repetitions, as the disk's
// write-back and other work on the machine come and go.
constexpr int kRepetitions = 5;
void OnDisk(benchmark::internal::Benchmark* runs)
{
    runs->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1)
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly();
}
BENCHMARK_CAPTURE(DownloadRecordings, 200MB, 1, kDownloadBytes)->Apply(OnDisk);
BENCHMARK_CAPTURE(CopyAndSyncRecordings, 200MB, 1, kDownloadBytes)->Apply(OnDisk);
BENCHMARK_CAPTURE(DownloadRecordings, 99Small, kMaxFilesPerFolder, kSmallRecordingBytes)->Apply(OnDisk);
BENCHMARK_CAPTURE(CopyAndSyncRecordings, 99Small, kMaxFilesPerFolder, kSmallRecordingBytes)->Apply(OnDisk);

// How long each download takes per second of its copy.
void PrintDownloadRatios(const jobs::testing::TimingReporter& reporter)
{
    const std::string run = "/iterations:1/repeats:" + std::to_string(kRepetitions) + "/real_time";
    for (const char* what : {"200MB", "99Small"}) {
        const auto download = reporter.time(std::string("DownloadRecordings/") + what + run);
        const auto copy = reporter.time(std::string("CopyAndSyncRecordings/") + what + run);
        if (download && copy)
            std::printf("download / cp and fsync, %s: %.2f\n", what, *download / *copy);
    }
}

} // namespace
} // namespace quillet::recorder

int main(int argc, char** argv)
{
    quillet::jobs::testing::TimingReporter reporter;
    quillet::jobs::testing::RunInterleaved(argc, argv, reporter);
    quillet::recorder::PrintDownloadRatios(reporter);
    benchmark::Shutdown();
}

// What the recorder side of the window waits for: listing a full folder of 99 recordings with
// each file's status (the rows of the recorder list's refill, without the shell's icons), and a
// download of a 200 MB recording beside a plain copy of the same file on the same disk. Prints
// how long the download takes per second of the plain copy.

#include <benchmark/benchmark.h>

#include <cstdio>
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

void Download200MB(benchmark::State& state)
{
    Scratch scratch;
    WriteBytes(scratch.recorder / "Voice" / "A" / "IC_A0001.QWF", kDownloadBytes);
    const auto files = platform::MakeNativeFileSystem();
    const DownloadRequest request{RecorderLayout(scratch.recorder.string()), 0, {"IC_A0001.QWF"}, scratch.pc.string()};
    NoProgress progress;
    PrintingPrompt prompt;
    const jobs::CancelFlag cancel{false};
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(scratch.pc / "IC_A0001.QWF");
        state.ResumeTiming();
        if (Download(*files, request, progress, cancel, prompt) != jobs::EndCode::Done)
            state.SkipWithError("the download failed");
    }
}
BENCHMARK(Download200MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void PlainCopy200MB(benchmark::State& state)
{
    Scratch scratch;
    const fs::path source = scratch.recorder / "Voice" / "A" / "IC_A0001.QWF";
    WriteBytes(source, kDownloadBytes);
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(scratch.pc / "IC_A0001.QWF");
        state.ResumeTiming();
        fs::copy_file(source, scratch.pc / "IC_A0001.QWF");
    }
}
BENCHMARK(PlainCopy200MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// How long the download takes per second of the plain copy.
void PrintDownloadRatio(const jobs::testing::TimingReporter& reporter)
{
    const auto download = reporter.time("Download200MB/iterations:3/real_time");
    const auto copy = reporter.time("PlainCopy200MB/iterations:3/real_time");
    if (download && copy)
        std::printf("download / plain copy of 200 MB: %.2f\n", *download / *copy);
}

} // namespace
} // namespace quillet::recorder

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    quillet::jobs::testing::TimingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    quillet::recorder::PrintDownloadRatio(reporter);
    benchmark::Shutdown();
}

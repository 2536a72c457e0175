// The player's engine: seconds of a recording decoded and played at a speed
// per CPU second, from the file, for every mode and the fastest, normal and
// slowest speeds; and the time from opening a recording to its first block.

#include <filesystem>
#include <fstream>

#include "bench_support.h"
#include "playback/PlaybackEngine.h"

namespace {

using namespace quillet::playback;

// The speech vector of `mode` as a file to play.
std::string SpeechFile(unsigned mode)
{
    const auto path = std::filesystem::temp_directory_path() / ("quillet-bench-m" + std::to_string(mode) + ".qwf");
    std::ifstream in(qwfc::testing::VectorPath("expected/speech-a.m" + std::to_string(mode) + ".qwf"), std::ios::binary);
    std::ofstream(path, std::ios::binary) << in.rdbuf();
    return path.string();
}

std::unique_ptr<PlaybackEngine> Open(quillet::platform::FileSystem& files, const std::string& path)
{
    OpenedRecording opened = OpenRecording(files, path);
    return opened.recording ? std::make_unique<PlaybackEngine>(std::move(opened.recording)) : nullptr;
}

void DecodeAtSpeed(benchmark::State& state)
{
    const auto mode = static_cast<unsigned>(state.range(0));
    const auto speed = static_cast<std::size_t>(state.range(1));
    const auto files = quillet::platform::MakeNativeFileSystem();
    const std::string path = SpeechFile(mode);
    std::uint64_t length = 0;
    for (auto _ : state) {
        const auto engine = Open(*files, path);
        if (!engine) {
            state.SkipWithError("cannot open the recording");
            return;
        }
        engine->setSpeed(speed);
        Block block;
        while (engine->next(block))
            benchmark::DoNotOptimize(block.samples.data());
        length = engine->info().length;
    }
    qwfc::bench::ReportRealTime(state, length);
}

void OpenToFirstBlock(benchmark::State& state)
{
    const auto files = quillet::platform::MakeNativeFileSystem();
    const std::string path = SpeechFile(static_cast<unsigned>(state.range(0)));
    for (auto _ : state) {
        const auto engine = Open(*files, path);
        Block block;
        if (!engine || !engine->next(block))
            state.SkipWithError("cannot play the recording");
        benchmark::DoNotOptimize(block.samples.data());
    }
}

} // namespace

BENCHMARK(DecodeAtSpeed)
    ->ArgNames({"mode", "speed"})
    ->ArgsProduct({{0, 1, 2, 4, 5, 6}, {0, static_cast<long>(kNormalSpeed), static_cast<long>(kSpeeds.size() - 1)}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(OpenToFirstBlock)->ArgName("mode")->Arg(0)->Arg(6)->Unit(benchmark::kMicrosecond);

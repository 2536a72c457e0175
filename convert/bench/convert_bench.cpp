// Whole conversion jobs with their file work on ten minutes of speech, beside
// other programs doing the same: ADPCM decoding into a WAVE file beside sox
// decoding the same audio coded as IMA ADPCM (4 bits a sample, as mode 5),
// with and without the flush to the disk that our job does and sox does not;
// and G.723.1 at 6.3 kbit/s (mode 2) both ways beside ffmpeg's G.723.1 coder.
// Prints how long ours takes per second of theirs.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <span>
#include <string>
#include <system_error>
#include <vector>
#include <sys/resource.h>
#include <unistd.h>

#include "convert/Conversion.h"
#include "convert/WaveWriter.h"
#include "jobs/testing/QuietJob.h"
#include "jobs/testing/TimingReporter.h"

namespace quillet::convert {
namespace {

constexpr std::uint16_t kRate = 8000;
constexpr int kSeconds = 600;

using jobs::testing::NoProgress;
using jobs::testing::PrintingPrompt;

// Output files that skip the flush to the disk and pass everything else on.
// Only to show what the flush costs: the job itself always flushes.
class UnflushedOutput final : public platform::OutputFile {
public:
    explicit UnflushedOutput(std::unique_ptr<platform::OutputFile> inner) : inner_(std::move(inner)) {}
    std::error_code write(std::span<const std::byte> data) override { return inner_->write(data); }
    std::error_code flush() override { return {}; }
    std::error_code close() override { return inner_->close(); }

private:
    std::unique_ptr<platform::OutputFile> inner_;
};

class UnflushedFileSystem final : public platform::FileSystem {
public:
    explicit UnflushedFileSystem(platform::FileSystem& native) : native_(native) {}
    platform::Result<std::vector<platform::FolderEntry>> listFolder(const std::string& folder) override
    {
        return native_.listFolder(folder);
    }
    platform::Result<platform::FileStatus> status(const std::string& path) override { return native_.status(path); }
    platform::Result<std::unique_ptr<platform::InputFile>> openRead(const std::string& path) override
    {
        return native_.openRead(path);
    }
    platform::Result<std::unique_ptr<platform::OutputFile>> create(const std::string& path,
                                                                   platform::CreateMode mode) override
    {
        auto created = native_.create(path, mode);
        if (created)
            created.value = std::make_unique<UnflushedOutput>(std::move(created.value));
        return created;
    }
    std::error_code rename(const std::string& from, const std::string& to) override { return native_.rename(from, to); }
    std::error_code renameReplacing(const std::string& from, const std::string& to) override
    {
        return native_.renameReplacing(from, to);
    }
    platform::Result<platform::FileIdentity> identity(const std::string& path) override
    {
        return native_.identity(path);
    }
    std::error_code remove(const std::string& path) override { return native_.remove(path); }
    std::error_code makeFolder(const std::string& path) override { return native_.makeFolder(path); }
    platform::Result<platform::VolumeSpace> space(const std::string& path) override { return native_.space(path); }
    std::error_code setLastWrite(const std::string& path, platform::FileTime time) override
    {
        return native_.setLastWrite(path, time);
    }

private:
    platform::FileSystem& native_;
};

// Speech-like sound: voiced syllables of a gliding pitch with ten harmonics,
// short pauses between them, and a little noise throughout.
std::vector<std::int16_t> GeneratedSpeech(std::size_t samples)
{
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0.0, 150.0);
    std::vector<std::int16_t> out(samples);
    double phase = 0;
    for (std::size_t i = 0; i < samples; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double syllable = std::fmod(t, 0.25) / 0.25; // 4 syllables a second
        const double envelope = syllable < 0.8 ? std::sin(std::numbers::pi * syllable / 0.8) : 0.0;
        const double pitch = 120 + 60 * std::sin(2 * std::numbers::pi * 0.3 * t);
        phase += 2 * std::numbers::pi * pitch / kRate;
        double voiced = 0;
        for (int harmonic = 1; harmonic <= 10; ++harmonic)
            voiced += std::sin(harmonic * phase) / harmonic;
        const double value = 6000 * envelope * voiced + noise(random);
        out[i] = static_cast<std::int16_t>(std::clamp(value, -32768.0, 32767.0));
    }
    return out;
}

// The files both decoders start from, made once in a scratch folder.
class Material {
public:
    Material() : folder_(std::filesystem::temp_directory_path() / ("quillet-bench-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(folder_);
        const auto pcm = GeneratedSpeech(std::size_t{kRate} * kSeconds);
        const auto bytes = std::as_bytes(std::span(pcm));
        WaveWriter writer(*files_);
        writer.WaveSetFormat(kRate);
        if (!writer.WaveCreate(path("speech.wav"), bytes.size()) || !writer.WaveWrite(bytes) || !writer.WaveFinish())
            std::abort();
        for (const std::uint16_t mode : {2, 4, 5, 6})
            if (ConvertWaveToQwf({path("speech.wav"), qwf(mode)}, {kRate, mode}, context()) != jobs::EndCode::Done)
                std::abort();
        if (std::system(("sox '" + path("speech.wav") + "' -e ima-adpcm '" + path("ima.wav") + "'").c_str()) != 0)
            std::abort();
        ffmpegCoded_ = std::system(ffmpegEncodeCommand(path("g7231.tco")).c_str()) == 0;
    }
    ~Material() { std::filesystem::remove_all(folder_); }

    std::string path(const std::string& name) const { return (folder_ / name).string(); }
    std::string qwf(int mode) const { return path("speech-" + std::to_string(mode) + ".qwf"); }
    // Null when ffmpeg could not code the speech (it is not installed, say).
    const char* ffmpegMissing() const { return ffmpegCoded_ ? nullptr : "ffmpeg could not code G.723.1"; }
    std::string ffmpegEncodeCommand(const std::string& target) const
    {
        return "ffmpeg -nostdin -hide_banner -loglevel error -y -i '" + path("speech.wav") +
               "' -c:a g723_1 -b:a 6300 '" + target + "'";
    }
    ConversionContext context() { return {*files_, *coder_, progress_, cancel_, prompt_}; }
    ConversionContext unflushedContext() { return {unflushed_, *coder_, progress_, cancel_, prompt_}; }

private:
    std::filesystem::path folder_;
    std::unique_ptr<platform::FileSystem> files_ = platform::MakeNativeFileSystem();
    UnflushedFileSystem unflushed_{*files_};
    std::unique_ptr<StreamCoder> coder_ = MakeReentrantCoder();
    NoProgress progress_;
    PrintingPrompt prompt_;
    jobs::CancelFlag cancel_{false};
    bool ffmpegCoded_ = false;
};

Material& Files()
{
    static Material material;
    return material;
}

bool DecodeJob(int mode, bool flushed)
{
    const ConversionPaths paths{Files().qwf(mode), Files().path("decoded.wav")};
    return ConvertQwfToWave(paths, flushed ? Files().context() : Files().unflushedContext()) == jobs::EndCode::Done;
}

bool EncodeJob(std::uint16_t mode)
{
    const ConversionPaths paths{Files().path("speech.wav"), Files().path("encoded.qwf")};
    return ConvertWaveToQwf(paths, {kRate, mode}, Files().context()) == jobs::EndCode::Done;
}

bool RunProgram(const std::string& command) { return std::system(command.c_str()) == 0; }

std::string SoxDecodeCommand()
{
    return "sox '" + Files().path("ima.wav") + "' -e signed-integer '" + Files().path("sox-decoded.wav") + "'";
}

std::string FfmpegDecodeCommand()
{
    return "ffmpeg -nostdin -hide_banner -loglevel error -y -i '" + Files().path("g7231.tco") + "' -c:a pcm_s16le '" +
           Files().path("ffmpeg-decoded.wav") + "'";
}

template <typename Work>
void Timed(benchmark::State& state, Work work)
{
    for (auto _ : state)
        if (!work())
            state.SkipWithError("the job failed");
}

// Seconds of processor time this process and the programs it waited for have used.
double ProcessorSeconds()
{
    double seconds = 0;
    for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        getrusage(who, &usage);
        for (const timeval& t : {usage.ru_utime, usage.ru_stime})
            seconds += static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    }
    return seconds;
}

// Coding is processor work: on a machine busy with other work, its processor
// time holds still where the wall-clock time does not.
template <typename Work>
void TimedOnProcessor(benchmark::State& state, Work work)
{
    for (auto _ : state) {
        const double start = ProcessorSeconds();
        if (!work())
            state.SkipWithError("the job failed");
        state.SetIterationTime(ProcessorSeconds() - start);
    }
}

void QwfDecode(benchmark::State& state, bool flushed)
{
    Timed(state, [&] { return DecodeJob(static_cast<int>(state.range(0)), flushed); });
}

void SoxImaDecode(benchmark::State& state)
{
    Timed(state, [] { return RunProgram(SoxDecodeCommand()); });
}

void CelpDecode(benchmark::State& state)
{
    TimedOnProcessor(state, [&] { return DecodeJob(static_cast<int>(state.range(0)), true); });
}

void CelpEncode(benchmark::State& state)
{
    TimedOnProcessor(state, [&] { return EncodeJob(static_cast<std::uint16_t>(state.range(0))); });
}

void FfmpegG7231Encode(benchmark::State& state)
{
    if (const char* missing = Files().ffmpegMissing())
        return state.SkipWithError(missing);
    TimedOnProcessor(state, [] { return RunProgram(Files().ffmpegEncodeCommand(Files().path("ffmpeg-encoded.tco"))); });
}

void FfmpegG7231Decode(benchmark::State& state)
{
    if (const char* missing = Files().ffmpegMissing())
        return state.SkipWithError(missing);
    TimedOnProcessor(state, [] { return RunProgram(FfmpegDecodeCommand()); });
}

// Every run is a whole program's work (files, a process for the others): the
// median of a few repetitions, as other work on the machine and the disk's
// write-back come and go. The ADPCM jobs are timed by the wall clock, as
// waiting for the disk is a good part of them; the G.723.1 jobs by the
// processor time they and the programs they start use.
constexpr int kRepetitions = 5;
void AsWholeProgram(benchmark::internal::Benchmark* runs)
{
    runs->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly();
}
void OnWallClock(benchmark::internal::Benchmark* runs) { AsWholeProgram(runs->UseRealTime()); }
void OnProcessor(benchmark::internal::Benchmark* runs) { AsWholeProgram(runs->UseManualTime()); }

BENCHMARK_CAPTURE(QwfDecode, Flushed, true)->DenseRange(4, 6)->Apply(OnWallClock);
BENCHMARK_CAPTURE(QwfDecode, Unflushed, false)->DenseRange(4, 6)->Apply(OnWallClock);
BENCHMARK(SoxImaDecode)->Apply(OnWallClock);
BENCHMARK(CelpEncode)->Arg(2)->Apply(OnProcessor);
BENCHMARK(CelpDecode)->Arg(2)->Apply(OnProcessor);
BENCHMARK(FfmpegG7231Encode)->Apply(OnProcessor);
BENCHMARK(FfmpegG7231Decode)->Apply(OnProcessor);

// Each of our runs per second of the other program's.
void PrintRatios(const jobs::testing::TimingReporter& reporter)
{
    const std::string repeated = "/repeats:" + std::to_string(kRepetitions);
    struct Comparison {
        std::string ours; // benchmark names starting so
        std::string theirs;
        const char* what;
    };
    const Comparison comparisons[] = {
        {"QwfDecode/", "SoxImaDecode" + repeated + "/real_time", "sox IMA ADPCM decode"},
        {"CelpEncode/", "FfmpegG7231Encode" + repeated + "/manual_time", "ffmpeg G.723.1 encode (processor time)"},
        {"CelpDecode/", "FfmpegG7231Decode" + repeated + "/manual_time", "ffmpeg G.723.1 decode (processor time)"},
    };
    for (const Comparison& c : comparisons) {
        const auto theirs = reporter.time(c.theirs);
        if (!theirs)
            continue;
        for (const auto& [name, time] : reporter.times())
            if (name.starts_with(c.ours))
                std::printf("%s / %s: %.2f\n", name.c_str(), c.what, time / *theirs);
    }
}

} // namespace
} // namespace quillet::convert

int main(int argc, char** argv)
{
    quillet::jobs::testing::TimingReporter reporter;
    quillet::jobs::testing::RunInterleaved(argc, argv, reporter);
    quillet::convert::PrintRatios(reporter);
    benchmark::Shutdown();
}

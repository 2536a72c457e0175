// Decoding ten minutes of ADPCM speech into a WAVE file, the whole job with
// its file work, beside sox decoding the same audio coded as IMA ADPCM (4 bits
// a sample, as mode 5). Prints how long ours takes per second of sox's, with
// and without the flush to the disk that our job does and sox does not.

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
        for (const std::uint16_t mode : {4, 5, 6})
            if (ConvertWaveToQwf({path("speech.wav"), qwf(mode)}, {kRate, mode}, context()) != jobs::EndCode::Done)
                std::abort();
        if (std::system(("sox '" + path("speech.wav") + "' -e ima-adpcm '" + path("ima.wav") + "'").c_str()) != 0)
            std::abort();
    }
    ~Material() { std::filesystem::remove_all(folder_); }

    std::string path(const std::string& name) const { return (folder_ / name).string(); }
    std::string qwf(int mode) const { return path("speech-" + std::to_string(mode) + ".qwf"); }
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
};

Material& Files()
{
    static Material material;
    return material;
}

void QwfDecode(benchmark::State& state, bool flushed)
{
    const int mode = static_cast<int>(state.range(0));
    const ConversionPaths paths{Files().qwf(mode), Files().path("decoded.wav")};
    for (auto _ : state)
        if (ConvertQwfToWave(paths, flushed ? Files().context() : Files().unflushedContext()) != jobs::EndCode::Done)
            state.SkipWithError("the conversion failed");
}

void SoxImaDecode(benchmark::State& state)
{
    const std::string command =
        "sox '" + Files().path("ima.wav") + "' -e signed-integer '" + Files().path("sox-decoded.wav") + "'";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("sox failed");
}

// Both run as whole programs' work (files, a process for sox): wall-clock
// time, the median of a few repetitions, as other work on the machine and
// the disk's write-back come and go.
constexpr int kRepetitions = 5;
void AsWholeProgram(benchmark::internal::Benchmark* runs)
{
    runs->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(kRepetitions)->ReportAggregatesOnly();
}
BENCHMARK_CAPTURE(QwfDecode, Flushed, true)->DenseRange(4, 6)->Apply(AsWholeProgram);
BENCHMARK_CAPTURE(QwfDecode, Unflushed, false)->DenseRange(4, 6)->Apply(AsWholeProgram);
BENCHMARK(SoxImaDecode)->Apply(AsWholeProgram);

// Each of our runs per second of sox's.
void PrintRatiosToSox(const jobs::testing::TimingReporter& reporter)
{
    const auto sox = reporter.time("SoxImaDecode/repeats:" + std::to_string(kRepetitions) + "/real_time");
    if (!sox)
        return;
    for (const auto& [name, time] : reporter.times())
        if (name.starts_with("QwfDecode"))
            std::printf("%s / sox IMA ADPCM decode: %.2f\n", name.c_str(), time / *sox);
}

} // namespace
} // namespace quillet::convert

int main(int argc, char** argv)
{
    // The repetitions of every run in a random order, so that a slow spell of
    // the machine falls on ours and on sox's alike (the command line may still say otherwise).
    std::string interleaved = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> arguments(argv, argv + argc);
    arguments.insert(arguments.begin() + 1, interleaved.data());
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    quillet::jobs::testing::TimingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    quillet::convert::PrintRatiosToSox(reporter);
    benchmark::Shutdown();
}

// Decoding ten minutes of ADPCM speech into a WAVE file, the whole job with
// its file work, beside sox decoding the same audio coded as IMA ADPCM (4 bits
// a sample, as mode 5). Prints how long ours takes per second of sox's.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <numbers>
#include <random>
#include <string>
#include <vector>
#include <unistd.h>

#include "convert/Conversion.h"
#include "convert/WaveWriter.h"

namespace quillet::convert {
namespace {

constexpr std::uint16_t kRate = 8000;
constexpr int kSeconds = 600;

class NoProgress final : public jobs::ProgressSink {
public:
    void report(const jobs::JobProgress&) override {}
};

// Prints what a job tells, so a failed run is seen; answers yes.
class PrintingPrompt final : public jobs::Prompt {
public:
    jobs::Answer ask(int, const std::string&, jobs::Buttons) override { return jobs::Answer::Yes; }
    void tell(int, const std::string& text, jobs::Icon) override { std::fprintf(stderr, "%s\n", text.c_str()); }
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

private:
    std::filesystem::path folder_;
    std::unique_ptr<platform::FileSystem> files_ = platform::MakeNativeFileSystem();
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

void QwfDecode(benchmark::State& state)
{
    const int mode = static_cast<int>(state.range(0));
    const ConversionPaths paths{Files().qwf(mode), Files().path("decoded.wav")};
    for (auto _ : state)
        if (ConvertQwfToWave(paths, Files().context()) != jobs::EndCode::Done)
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

// Both run as whole programs' work (files, a process for sox): wall-clock time.
BENCHMARK(QwfDecode)->Arg(4)->Arg(5)->Arg(6)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SoxImaDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps each run's time per iteration, to print the ratios at the end.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred)
                seconds_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }

    void printRatios() const
    {
        const auto sox = seconds_.find("SoxImaDecode/real_time");
        if (sox == seconds_.end())
            return;
        for (const auto& [name, time] : seconds_)
            if (name.starts_with("QwfDecode"))
                std::printf("%s / sox IMA ADPCM decode: %.2f\n", name.c_str(), time / sox->second);
    }

private:
    std::map<std::string, double> seconds_;
};

} // namespace
} // namespace quillet::convert

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    quillet::convert::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
}

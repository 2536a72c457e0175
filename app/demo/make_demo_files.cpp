// Writes the demo recorder's recordings and a PC folder of WAVE and QWF files for `make run`.
// Every file goes through the program's own WAVE writer and WAVE-to-QWF conversion.
//
// Usage: quillet_demo_files RECORDER_FOLDER PC_FOLDER
#include "convert/Conversion.h"
#include "convert/StreamCoder.h"
#include "convert/WaveWriter.h"
#include "jobs/Job.h"
#include "platform/FileSystem.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <span>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace quillet;

namespace {

constexpr unsigned kRate = 8000;

// A few seconds of something voice-like: a gliding tone in syllable-long bursts.
std::vector<int16_t> Speechlike(double seconds, double pitch)
{
    const auto count = static_cast<size_t>(seconds * kRate);
    std::vector<int16_t> pcm(count);
    double phase = 0;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double glide = pitch * (1.0 + 0.15 * std::sin(2 * std::numbers::pi * 0.7 * t));
        phase += 2 * std::numbers::pi * glide / kRate;
        const double syllable = std::pow(std::sin(std::numbers::pi * std::fmod(t * 3.0, 1.0)), 2);
        const double voice = std::sin(phase) + 0.4 * std::sin(2 * phase) + 0.2 * std::sin(3 * phase);
        pcm[i] = static_cast<int16_t>(6000 * syllable * voice);
    }
    return pcm;
}

// The demo is written into fresh folders: nothing to report, nothing to ask.
class Unattended final : public jobs::ProgressSink, public jobs::Prompt {
public:
    void report(const jobs::JobProgress&) override {}
    jobs::Answer ask(int, const std::string&, jobs::Buttons) override { return jobs::Answer::No; }
    void tell(int, const std::string& text, jobs::Icon) override
    {
        std::fprintf(stderr, "quillet_demo_files: %s\n", text.c_str());
    }
};

class DemoWriter {
public:
    bool Wave(const fs::path& path, const std::vector<int16_t>& pcm)
    {
        convert::WaveWriter writer(*files_);
        writer.WaveSetFormat(kRate);
        const auto bytes = std::as_bytes(std::span(pcm));
        return writer.WaveCreate(path.string(), bytes.size()) && writer.WaveWrite(bytes) && writer.WaveFinish();
    }

    // Codes the signal through a WAVE file beside the target, as a user's conversion would.
    bool Qwf(const fs::path& path, const std::vector<int16_t>& pcm, uint16_t mode)
    {
        const fs::path wave = fs::path(path).replace_extension(".WAV");
        if (!Wave(wave, pcm))
            return false;
        const convert::ConversionContext context{*files_, *coder_, unattended_, cancel_, unattended_};
        const auto end = convert::ConvertWaveToQwf({wave.string(), path.string()}, {kRate, mode}, context);
        files_->remove(wave.string());
        return end == jobs::EndCode::Done;
    }

private:
    std::unique_ptr<platform::FileSystem> files_ = platform::MakeNativeFileSystem();
    std::unique_ptr<convert::StreamCoder> coder_ = convert::MakeReentrantCoder();
    Unattended unattended_;
    jobs::CancelFlag cancel_{false};
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: quillet_demo_files RECORDER_FOLDER PC_FOLDER\n");
        return 2;
    }
    const fs::path recorder = argv[1];
    const fs::path pc = argv[2];
    // Recordings per voice folder, numbered without gaps, in the recorder's qualities; C stays empty.
    const struct {
        char folder;
        std::vector<uint16_t> modes;
    } folders[] = {{'A', {4, 2, 0}}, {'B', {5}}, {'C', {}}, {'D', {2, 4}}};
    DemoWriter write;
    bool ok = true;
    double pitch = 110;
    for (const auto& f : folders) {
        const fs::path folder = recorder / "Voice" / std::string(1, f.folder);
        fs::create_directories(folder);
        for (size_t n = 0; n < f.modes.size(); ++n) {
            char name[16];
            std::snprintf(name, sizeof name, "IC_%c%04zu.QWF", f.folder, n + 1);
            ok &= write.Qwf(folder / name, Speechlike(3.0 + static_cast<double>(n), pitch), f.modes[n]);
            pitch += 23;
        }
    }
    fs::create_directories(recorder / "MUSIC");
    fs::create_directories(pc);
    ok &= write.Wave(pc / "meeting.wav", Speechlike(4.0, 120));
    ok &= write.Wave(pc / "dictation.wav", Speechlike(2.5, 180));
    ok &= write.Qwf(pc / "interview.QWF", Speechlike(3.0, 140), 2);
    ok &= write.Qwf(pc / "memo.QWF", Speechlike(1.5, 200), 5);
    if (!ok)
        std::fprintf(stderr, "quillet_demo_files: could not write every file\n");
    return ok ? 0 : 1;
}

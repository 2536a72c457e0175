// Writes the demo recorder's recordings and a PC folder of WAVE and QWF files, coded by our
// own codec, for `make run`.
//
// Usage: quillet_demo_files RECORDER_FOLDER PC_FOLDER
#include "qwfc/coder.h"
#include "qwfc/header.h"
#include "qwfc/modes.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace fs = std::filesystem;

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

bool WriteQwf(const fs::path& path, const std::vector<int16_t>& pcm, unsigned mode)
{
    const auto info = qwfc::findMode(mode);
    const auto made = qwfc::makeHeader(kRate, static_cast<uint16_t>(mode));
    auto encoder = qwfc::makeEncoder(mode);
    if (!info || made.result < 0 || !encoder)
        return false;
    std::ofstream out(path, std::ios::binary);
    uint8_t header[qwfc::kLongHeaderBytes];
    qwfc::writeLongHeader(made.header, header);
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    std::vector<int16_t> frame(info->pcmFrame);
    std::vector<uint8_t> coded(info->frameBytes);
    for (size_t at = 0; at < pcm.size(); at += info->pcmFrame) {
        std::fill(frame.begin(), frame.end(), int16_t{0});
        std::copy(pcm.begin() + static_cast<std::ptrdiff_t>(at),
                  pcm.begin() + static_cast<std::ptrdiff_t>(std::min(pcm.size(), at + info->pcmFrame)), frame.begin());
        encoder->encode(frame.data(), coded.data());
        out.write(reinterpret_cast<const char*>(coded.data()), static_cast<std::streamsize>(coded.size()));
    }
    return static_cast<bool>(out);
}

void Put32(std::ofstream& out, uint32_t v)
{
    const char bytes[] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    out.write(bytes, 4);
}

void Put16(std::ofstream& out, uint16_t v)
{
    const char bytes[] = {char(v), char(v >> 8)};
    out.write(bytes, 2);
}

bool WriteWave(const fs::path& path, const std::vector<int16_t>& pcm)
{
    std::ofstream out(path, std::ios::binary);
    const auto dataBytes = static_cast<uint32_t>(pcm.size() * 2);
    out.write("RIFF", 4);
    Put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, 1);
    Put32(out, kRate);
    Put32(out, kRate * 2);
    Put16(out, 2);
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, dataBytes);
    for (int16_t sample : pcm)
        Put16(out, static_cast<uint16_t>(sample));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: quillet_demo_files RECORDER_FOLDER PC_FOLDER\n");
        return 2;
    }
    const fs::path recorder = argv[1];
    const fs::path pc = argv[2];
    // Recordings per voice folder, numbered without gaps; C stays empty.
    const struct {
        char folder;
        int count;
        unsigned mode;
    } folders[] = {{'A', 3, 5}, {'B', 1, 4}, {'C', 0, 5}, {'D', 2, 6}};
    bool ok = true;
    double pitch = 110;
    for (const auto& f : folders) {
        const fs::path folder = recorder / "Voice" / std::string(1, f.folder);
        fs::create_directories(folder);
        for (int n = 1; n <= f.count; ++n) {
            char name[16];
            std::snprintf(name, sizeof name, "IC_%c%04d.QWF", f.folder, n);
            ok &= WriteQwf(folder / name, Speechlike(2.0 + n, pitch), f.mode);
            pitch += 23;
        }
    }
    fs::create_directories(recorder / "MUSIC");
    fs::create_directories(pc);
    ok &= WriteWave(pc / "meeting.wav", Speechlike(4.0, 120));
    ok &= WriteWave(pc / "dictation.wav", Speechlike(2.5, 180));
    ok &= WriteQwf(pc / "interview.QWF", Speechlike(3.0, 140), 5);
    ok &= WriteQwf(pc / "memo.QWF", Speechlike(1.5, 200), 6);
    if (!ok)
        std::fprintf(stderr, "quillet_demo_files: could not write every file\n");
    return ok ? 0 : 1;
}

// ADPCM coding speed as a real-time factor: seconds of 8 kHz audio coded per CPU second.

#include <benchmark/benchmark.h>

#include <vector>

#include "../tests/test_files.h"
#include "qwfc/coder.h"
#include "qwfc/modes.h"

namespace {

constexpr double kSampleRate = 8000;

std::vector<int16_t> speech() {
    return qwfc::testing::readPcm(std::string(QUILLET_VECTORS) + "/input/speech-a.raw");
}

void reportRealTime(benchmark::State& state, size_t samplesPerIteration) {
    state.counters["realtime_x"] = benchmark::Counter(
        static_cast<double>(samplesPerIteration) / kSampleRate, benchmark::Counter::kIsIterationInvariantRate);
}

void encode(benchmark::State& state) {
    const unsigned mode = static_cast<unsigned>(state.range(0));
    const auto info = *qwfc::findMode(mode);
    const std::vector<int16_t> input = speech();
    const size_t frames = input.size() / info.pcmFrame;
    std::vector<uint8_t> out(info.frameBytes);
    for (auto _ : state) {
        auto encoder = qwfc::makeEncoder(mode);
        for (size_t f = 0; f < frames; ++f) encoder->encode(input.data() + f * info.pcmFrame, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    reportRealTime(state, frames * info.pcmFrame);
}

void decode(benchmark::State& state) {
    const unsigned mode = static_cast<unsigned>(state.range(0));
    const auto info = *qwfc::findMode(mode);
    const std::vector<int16_t> input = speech();
    const size_t frames = input.size() / info.pcmFrame;
    std::vector<uint8_t> stream(frames * info.frameBytes);
    auto encoder = qwfc::makeEncoder(mode);
    for (size_t f = 0; f < frames; ++f)
        encoder->encode(input.data() + f * info.pcmFrame, stream.data() + f * info.frameBytes);
    std::vector<int16_t> pcm(info.pcmFrame);
    for (auto _ : state) {
        auto decoder = qwfc::makeDecoder(mode);
        for (size_t f = 0; f < frames; ++f) decoder->decode(stream.data() + f * info.frameBytes, pcm.data());
        benchmark::DoNotOptimize(pcm.data());
    }
    reportRealTime(state, frames * info.pcmFrame);
}

} // namespace

BENCHMARK(encode)->Arg(4)->Arg(5)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK(decode)->Arg(4)->Arg(5)->Arg(6)->Unit(benchmark::kMillisecond);

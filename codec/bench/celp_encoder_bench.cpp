// CELP encoding speed as a real-time factor: seconds of speech coded per CPU second.

#include <benchmark/benchmark.h>

#include <vector>

#include "../tests/test_files.h"
#include "qwfc/coder.h"
#include "qwfc/modes.h"

namespace {

constexpr double kSampleRate = 8000;

void encodeCelp(benchmark::State& state) {
    const unsigned mode = static_cast<unsigned>(state.range(0));
    const auto info = *qwfc::findMode(mode);
    const std::vector<int16_t> input = qwfc::testing::readPcm(std::string(QUILLET_VECTORS) + "/input/speech-a.raw");
    const size_t frames = input.size() / info.pcmFrame;
    std::vector<uint8_t> out(info.frameBytes);
    for (auto _ : state) {
        auto encoder = qwfc::makeEncoder(mode);
        for (size_t f = 0; f < frames; ++f) encoder->encode(input.data() + f * info.pcmFrame, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["realtime_x"] = benchmark::Counter(static_cast<double>(frames * info.pcmFrame) / kSampleRate,
                                                      benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(encodeCelp)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

#pragma once
// What the codec benchmarks share: the speech they run on, the real-time
// factor they report, and the encoding run every mode is measured with.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "../tests/test_files.h"
#include "qwfc/coder.h"
#include "qwfc/modes.h"

namespace qwfc::bench {

constexpr double kSampleRate = 8000;

// The 8 kHz speech every benchmark runs on.
inline std::vector<int16_t> Speech() { return testing::ReadPcm(testing::VectorPath("input/speech-a.raw")); }

// Reports "realtime_x": seconds of 8 kHz audio handled per CPU second.
inline void ReportRealTime(benchmark::State& state, size_t samplesPerIteration)
{
    state.counters["realtime_x"] = benchmark::Counter(static_cast<double>(samplesPerIteration) / kSampleRate,
                                                      benchmark::Counter::kIsIterationInvariantRate);
}

// Encodes the speech in mode state.range(0), with a fresh encoder each time.
inline void EncodeSpeech(benchmark::State& state)
{
    const unsigned mode = static_cast<unsigned>(state.range(0));
    const auto info = *FindMode(mode);
    const std::vector<int16_t> input = Speech();
    const size_t frames = input.size() / info.pcmFrame;
    std::vector<uint8_t> out(info.frameBytes);
    for (auto _ : state) {
        auto encoder = MakeEncoder(mode);
        for (size_t f = 0; f < frames; ++f)
            encoder->encode(input.data() + f * info.pcmFrame, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    ReportRealTime(state, frames * info.pcmFrame);
}

} // namespace qwfc::bench

// ADPCM coding speed as a real-time factor: seconds of 8 kHz audio coded per CPU second.

#include <vector>

#include "bench_support.h"

namespace {

using namespace qwfc::bench;

void encode(benchmark::State& state) { encodeSpeech(state); }

void decode(benchmark::State& state)
{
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
        for (size_t f = 0; f < frames; ++f)
            decoder->decode(stream.data() + f * info.frameBytes, pcm.data());
        benchmark::DoNotOptimize(pcm.data());
    }
    reportRealTime(state, frames * info.pcmFrame);
}

} // namespace

BENCHMARK(encode)->Arg(4)->Arg(5)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK(decode)->Arg(4)->Arg(5)->Arg(6)->Unit(benchmark::kMillisecond);

// ADPCM coding speed as a real-time factor: seconds of 8 kHz audio coded per CPU second.

#include <vector>

#include "bench_support.h"

namespace {

using namespace qwfc::bench;

void Encode(benchmark::State& state) { EncodeSpeech(state); }

// Encodes the whole speech once before the timed loop, so each iteration measures decoding alone,
// with a fresh decoder each time.
void Decode(benchmark::State& state)
{
    const unsigned mode = static_cast<unsigned>(state.range(0));
    const auto info = *qwfc::FindMode(mode);
    const std::vector<int16_t> input = Speech();
    // Only whole frames are coded: with 240-sample frames, 1000 samples give 4 frames and the last
    // 40 are dropped.
    const size_t frames = input.size() / info.pcmFrame;
    std::vector<uint8_t> stream(frames * info.frameBytes);
    auto encoder = qwfc::MakeEncoder(mode);
    for (size_t f = 0; f < frames; ++f)
        encoder->encode(input.data() + f * info.pcmFrame, stream.data() + f * info.frameBytes);
    // Holds one frame of output and is overwritten by every decode call.
    std::vector<int16_t> pcm(info.pcmFrame);
    for (auto _ : state) {
        auto decoder = qwfc::MakeDecoder(mode);
        for (size_t f = 0; f < frames; ++f)
            decoder->decode(stream.data() + f * info.frameBytes, pcm.data());
        benchmark::DoNotOptimize(pcm.data());
    }
    ReportRealTime(state, frames * info.pcmFrame);
}

} // namespace

// Each Arg is the mode, read back through state.range(0).
BENCHMARK(Encode)->Arg(4)->Arg(5)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK(Decode)->Arg(4)->Arg(5)->Arg(6)->Unit(benchmark::kMillisecond);

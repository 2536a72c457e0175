// CELP decoding speed as a real-time factor: seconds of 8 kHz speech decoded per CPU second.

#include <string>
#include <vector>

#include "bench_support.h"

namespace {

using namespace qwfc::bench;

constexpr size_t HeaderBytes = 16;

void DecodeSpeech(benchmark::State& state)
{
    const unsigned mode = static_cast<unsigned>(state.range(0));
    const auto info = *qwfc::FindMode(mode);
    const std::vector<uint8_t> stream =
        qwfc::testing::ReadBytes(qwfc::testing::VectorPath("expected/speech-a.m" + std::to_string(mode) + ".qwf"));
    // Frames follow a 16-byte header: 2416 bytes with 24-byte frames give 100 frames, and a stream
    // no longer than the header gives none.
    const size_t frames = stream.size() > HeaderBytes ? (stream.size() - HeaderBytes) / info.frameBytes : 0;
    if (frames == 0) {
        // Stops this mode's run rather than report a rate for zero work.
        state.SkipWithError("no speech stream for this mode");
        return;
    }
    std::vector<int16_t> pcm(info.pcmFrame);
    for (auto _ : state) {
        // A fresh decoder per iteration makes each pass start from the same state.
        auto decoder = qwfc::MakeDecoder(mode);
        for (size_t f = 0; f < frames; ++f)
            decoder->decode(stream.data() + HeaderBytes + f * info.frameBytes, pcm.data());
        benchmark::DoNotOptimize(pcm.data());
    }
    ReportRealTime(state, frames * info.pcmFrame);
}

} // namespace

// Modes 0 to 2 each read their own expected stream file.
BENCHMARK(DecodeSpeech)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Speed changer cost as a real-time factor: seconds of 8 kHz input audio processed
// per CPU second, at fast, normal and slow steps and with the effects.

#include <vector>

#include "bench_support.h"
#include "speed_changer.h"

namespace {

using namespace qwfc::bench;

constexpr int kFrame = 240;

void Process(benchmark::State& state)
{
    const int flags = static_cast<int>(state.range(0));
    const std::vector<int16_t> input = Speech();
    const size_t frames = input.size() / kFrame;
    std::vector<int16_t> out(2 * kFrame);
    qwfc::SpeedChanger changer;
    for (auto _ : state) {
        changer.reset(flags);
        for (size_t f = 0; f < frames; ++f)
            changer.process(flags, input.data() + f * kFrame, kFrame, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    ReportRealTime(state, frames * kFrame);
}

} // namespace

BENCHMARK(Process)
    ->ArgName("flags")
    ->Arg(0x00) // 2x
    ->Arg(0x02) // 1.33x
    ->Arg(0x04) // normal
    ->Arg(0x08) // 0.67x
    ->Arg(0x0C) // 0.5x
    ->Arg(0x85) // pitch step 1 and vibrato
    ->Arg(0x9E) // pitch step 7 and short echo
    ->Unit(benchmark::kMillisecond);

// CELP encoding speed as a real-time factor: seconds of speech coded per CPU second.

#include "bench_support.h"

namespace {

void encodeCelp(benchmark::State& state) { qwfc::bench::encodeSpeech(state); }

} // namespace

BENCHMARK(encodeCelp)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

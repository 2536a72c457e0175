// CELP encoding speed as a real-time factor: seconds of speech coded per CPU second.

#include "bench_support.h"

namespace {

void EncodeCelp(benchmark::State& state) { qwfc::bench::EncodeSpeech(state); }

} // namespace

BENCHMARK(EncodeCelp)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

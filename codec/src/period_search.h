#pragma once
// Pitch period searches: the lag at which a signal best repeats itself,
// measured as the smallest sum of absolute differences.

#include <cstdint>

namespace qwfc {

// Speed change: lags 16 to 120 over a window of 120 samples. Reads 240 samples
// from `x`. The first (smallest) lag wins a tie.
int FindSpeechPeriod(const int16_t* x);

// Pitch shift: lags 16 to 64 over a window of 64 samples, each difference
// wrapped to 16 bits. Reads 128 samples from `x`. The first lag wins a tie.
int FindShiftPeriod(const int16_t* x);

} // namespace qwfc

#pragma once
// 6.3 kbit/s fixed codebook: multipulse search with maximum-likelihood
// quantization of the common pulse amplitude.

#include "frame.h"
#include "kernels.h"

namespace qwfc::celp {

// Finds the pulses for the target, optionally as a train repeated at the
// pitch lag, stores them in params and writes the excitation to excitation
// (which may be the target).
void SearchMultipulse(const Kernels& kernels, Word16* excitation, const Word16* target, const Word16* impulse,
                      Word16 openLoopLag, int sfc, SubframeParams& params);

} // namespace qwfc::celp

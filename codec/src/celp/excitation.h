#pragma once
// Excitation reconstruction shared by the coder and the decoder.

#include "frame.h"
#include "kernels.h"

namespace qwfc::celp {

// The adaptive codebook contribution of one subframe. pastExcitation points
// PitchMax samples before the subframe start.
void DecodeAdaptiveCodebook(const Kernels& kernels, Word16 out[SubFrLen], const Word16* pastExcitation,
                            Word16 openLoopLag, Word16 lagOffset, Word16 gainIndex, Rate rate);

// The past excitation around the lag, extended periodically: SubFrLen + ClPitchOrd - 1 samples.
void PitchResidual(Word16* out, const Word16* pastExcitation, Word16 lag);

// The pitch gain codebook entry (ClPitchOrd taps followed by their products).
const Word16* PitchGainEntry(Rate rate, Word16 openLoopLag, Word16 gainIndex);

// The fixed codebook excitation of one subframe from its parameters.
void DecodeFixedCodebook(Word16 out[SubFrLen], const SubframeParams& params, Word16 openLoopLag, int subframe,
                         Rate rate);

// Repeats the pulses of src every lag samples into dst (src and dst may be the same).
void PulseTrain(Word16* dst, const Word16* src, Word16 lag);

} // namespace qwfc::celp

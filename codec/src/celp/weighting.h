#pragma once
// Perceptual weighting, open-loop pitch estimation and harmonic noise shaping.

#include "constants.h"
#include "kernels.h"

namespace qwfc::celp {

// Per subframe: LpcOrder zero coefficients, then LpcOrder pole coefficients.
inline constexpr int WeightsPerSubframe = 2 * LpcOrder;

void PerceptualWeights(const Word16 lpc[SubFrames * LpcOrder], Word16 weights[SubFrames * WeightsPerSubframe]);

// The pole-zero weighting filter, run over a whole frame in place.
class WeightingFilter {
public:
    void apply(Word16* frame, const Word16* weights);

private:
    Word16 firDelay_[LpcOrder] = {};
    Word16 iirDelay_[LpcOrder] = {};
};

// Best pitch lag for the 120 samples at speech[start], searched over the
// lags PitchMin .. PitchMax - 3 into the past.
Word16 EstimatePitch(const Kernels& kernels, const Word16* speech, int start);

// One-tap harmonic noise-shaping filter of a subframe.
struct HarmonicShaper {
    Word16 lag = 0;
    Word16 gain = 0;
};

// Picks the shaping lag around the open-loop lag for the subframe at speech[start].
HarmonicShaper FindHarmonicShaper(const Kernels& kernels, const Word16* speech, int start, Word16 openLoopLag);

// Shapes the subframe at start into out; speech holds PitchMax samples of
// past weighted speech ahead of the frame.
void ApplyHarmonicShaper(Word16* out, const Word16* speech, int start, HarmonicShaper shaper);

} // namespace qwfc::celp

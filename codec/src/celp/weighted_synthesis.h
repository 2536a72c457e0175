#pragma once
// The cascade the analysis-by-synthesis searches work through: LPC synthesis
// filter, perceptual weighting filter and harmonic noise shaper. It keeps the
// filter memories between subframes so their ringing can be taken off the
// next subframe's target.

#include "constants.h"
#include "weighting.h"

namespace qwfc::celp {

// The memories of the cascade: the synthesis filter's past outputs, which the
// weighting filter's zeros read too, and the weighting filter's past outputs.
struct CascadeMemories {
    Word16 fir[LpcOrder] = {};
    Word16 iir[LpcOrder] = {};
};

class WeightedSynthesis {
public:
    // Response of the cascade to a unit pulse, from rest.
    static void impulseResponse(Word16* response, const Word16* lpc, const Word16* weights, HarmonicShaper shaper);

    // Removes the zero-input response of the cascade from the target.
    void subtractRinging(Word16* target, const Word16* lpc, const Word16* weights, HarmonicShaper shaper) const;

    // Runs the subframe's excitation through the cascade to advance the memories.
    void update(const Word16* excitation, const Word16* lpc, const Word16* weights);

private:
    CascadeMemories memories_;
    Word16 weightedError_[PitchMax] = {};
};

} // namespace qwfc::celp

#pragma once
// 5.3 kbit/s fixed codebook: four signed pulses on interleaved tracks,
// searched under a budget that carries over from subframe to subframe.

#include "frame.h"
#include "kernels.h"

namespace qwfc::celp {

class AlgebraicSearch {
public:
    // Gives the search its per-frame starting budget.
    void startFrame() { extra_ = FrameBudget; }

    // Finds the codeword for the target, stores it in params and writes the
    // gain-scaled, pitch-sharpened excitation to excitation (which may be the
    // target). lag and gainIndex are the subframe's adaptive codebook choice.
    void search(const Kernels& kernels, Word16* excitation, const Word16* target, const Word16* impulse, Word16 lag,
                Word16 gainIndex, SubframeParams& params);

    static constexpr Word16 FrameBudget = 120;

private:
    Word16 extra_ = FrameBudget;
};

} // namespace qwfc::celp

#pragma once
// The decoder's post-filters: the pitch post-filter that sharpens the
// excitation's periodicity, and the formant post-filter with its gain control.

#include "constants.h"
#include "kernels.h"

namespace qwfc::celp {

struct PitchFilter {
    Word16 lag = 0; // negative: backward, positive: forward, 0: off
    Word16 gain = 0;
    Word16 scale = MaxWord16;
};

// Chooses the pitch post-filter of one subframe. excitation holds PitchMax
// samples of history and the frame.
PitchFilter ChoosePitchFilter(const Word16* excitation, Word16 openLoopLag, int subframe, Rate rate);

// Applies it to the subframe of excitation, writing the subframe of out.
// The filter's scale and gain are never negative.
void ApplyPitchFilter(Word16* out, const Word16* excitation, const PitchFilter& filter, int subframe);

// The formant post-filter and the gain control that follows it, with the
// state both carry from subframe to subframe.
class FormantPostFilter {
public:
    explicit FormantPostFilter(const Kernels& kernels) : kernels_(kernels) {}

    // Filters one subframe of synthesized speech in place, then restores its energy.
    void run(Word16 speech[SubFrLen], const Word16 lpc[LpcOrder]);

    // The two halves, exposed so each can be checked on its own.
    Word32 filter(Word16 speech[SubFrLen], const Word16 lpc[LpcOrder]);
    void scale(Word16 speech[SubFrLen], Word32 inputEnergy);

private:
    struct Input {
        Word32 energy;
        Word16 tilt; // weight of the previous output in the tilt compensation
    };
    // The input's energy, and the tilt compensation its spectral slope calls for.
    Input measure(const Word16 speech[SubFrLen]);

    const Kernels& kernels_;
    Word16 firDelay_[LpcOrder] = {};
    Word16 iirDelay_[LpcOrder] = {};
    Word16 reflection_ = 0; // smoothed first reflection coefficient
    Word16 gain_ = 0x1000;  // smoothed gain, Q12
};

} // namespace qwfc::celp

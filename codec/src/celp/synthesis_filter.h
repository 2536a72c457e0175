#pragma once
// The decoder's LPC synthesis filter, with the memory it carries from
// subframe to subframe. Its output is half the speech level, which the
// post-filter's gain control restores.

#include "constants.h"
#include "kernels.h"

namespace qwfc::celp {

class SynthesisFilter {
public:
    explicit SynthesisFilter(const Kernels& kernels) : kernels_(kernels) {}

    // Filters one subframe of excitation into speech, in place.
    void run(Word16 speech[SubFrLen], const Word16 lpc[LpcOrder]);

private:
    const Kernels& kernels_;
    Word16 delay_[LpcOrder] = {};
};

} // namespace qwfc::celp

#pragma once
// Closed-loop search of the 5-tap adaptive codebook, and the taming
// procedure that keeps the long-term predictor from building up an unstable
// excitation.

#include "frame.h"
#include "kernels.h"

namespace qwfc::celp {

// Tracks the worst-case excitation error energy per 30-sample block of the
// past, and limits the pitch gain entries the search may use.
class Taming {
public:
    Taming();
    // How far the gain codebook may be opened for lags lag1 .. lag2; not at
    // all on a tone, where the pitch loop is at its most fragile.
    Word16 allowance(Word16 lag1, Word16 lag2, bool tone) const;
    // Takes the subframe's final lag and gain entry into the error history.
    void update(Word16 openLoopLag, Word16 lagOffset, Word16 gainIndex, Rate rate);

    const Word32* errors() const { return err_; }
    static constexpr int Blocks = 5;

private:
    Word32 err_[Blocks];
};

// Chooses lag offset and gain entry for subframe sfc, stores them (and, for
// subframes 0 and 2, the refined lag) in params, and removes the adaptive
// contribution from the target. pastExcitation holds PitchMax samples; tone
// (a pure tone at the input) keeps the gain codebooks at their smallest.
void SearchAdaptiveCodebook(const Kernels& kernels, Word16* target, const Word16* impulse, const Word16* pastExcitation,
                            FrameParams& params, int sfc, Rate rate, const Taming& taming, bool tone);

} // namespace qwfc::celp

#pragma once
// Encoder front end: DC removal, per-subframe LPC analysis, LPC to LSP
// conversion and the split vector quantization of the LSP vector.

#include "constants.h"
#include "kernels.h"

namespace qwfc::celp {

// First-order DC-removing filter run on the input before any analysis.
class HighPassFilter {
public:
    void apply(Word16* samples, int count);

private:
    Word16 zeroDelay_ = 0;
    Word32 poleDelay_ = 0;
};

// Windowed autocorrelation and Levinson-Durbin recursion, one LPC set per
// subframe, over a window reaching 120 samples back into the previous frame.
class LpcAnalyzer {
public:
    void analyze(const Kernels& kernels, const Word16* frame, Word16 lpc[SubFrames * LpcOrder]);
    // True while the input looks like a pure tone.
    bool toneDetected() const { return sineHistory_ < 0; }
    // Keeps the frame's tail for the next analysis and delays the frame by
    // half a subframe pair so the later stages see the window's centre.
    void delayFrame(Word16* frame);

    static constexpr int History = LpcFrame - SubFrLen;

private:
    Word16 history_[History] = {};
    Word16 sineHistory_ = 0; // one bit per subframe, newest lowest; top bit: tone
};

// Finds the line spectral pairs of one LPC set; keeps prevLsp when the root
// search fails to find all of them.
void LpcToLsp(const Word16* lpc, const Word16* prevLsp, Word16* lsp);

// Quantizes lsp (overwritten by the prediction residual) against the previous
// frame's decoded LSP; returns the three band indices, band 0 on top.
Word32 QuantizeLsp(Word16* lsp, const Word16* prevLsp);

} // namespace qwfc::celp

#pragma once
// LSP decoding shared by the coder and the decoder: inverse quantization,
// per-subframe interpolation and conversion to LPC coefficients.

#include "constants.h"

namespace qwfc::celp {

// Decodes the 24-bit index against the previous frame's LSP vector. An erased
// frame is predicted from the previous vector alone, with wider spacing.
void InverseQuantizeLsp(Word16 lsp[LpcOrder], const Word16 prevLsp[LpcOrder], Word32 lspIndex, bool erased);

// Interpolates between the previous and the current LSP vector for each
// subframe and converts each to Q13 LPC coefficients (SubFrames x LpcOrder).
void InterpolateLsp(Word16 lpc[SubFrames * LpcOrder], const Word16 currLsp[LpcOrder], const Word16 prevLsp[LpcOrder]);

// Converts an LSP vector to Q13 LPC coefficients in place.
void LspToLpc(Word16 lsp[LpcOrder]);

} // namespace qwfc::celp

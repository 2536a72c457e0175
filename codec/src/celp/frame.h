#pragma once
// The coded parameters of one G.723.1 frame and their QWF byte layout.

#include "constants.h"

#include <cstdint>

namespace qwfc::celp {

struct SubframeParams {
    Word16 lagOffset = 0; // 0..3 around the open-loop lag; 1 for subframes 0 and 2
    Word16 gainIndex = 0; // adaptive codebook gain entry
    Word16 gainLevel = 0; // fixed codebook gain level, 0..23
    Word16 train = 0;     // 6.3 kbit/s: pulse train repeated at the pitch lag
    Word16 grid = 0;      // odd or even pulse grid
    Word32 pulsePositions = 0;
    Word16 pulseSigns = 0;
};

struct FrameParams {
    Word32 lspIndex = 0;                          // three 8-bit vector quantizer indices
    Word16 openLoopLag[2] = {PitchMin, PitchMin}; // subframes 0-1 and 2-3
    SubframeParams sub[SubFrames];
};

// Writes FrameBytes(rate) bytes.
void Pack(const FrameParams& params, Rate rate, uint8_t* frame);

// Reads FrameBytes(rate) bytes. Returns true when the frame fails the validity
// tests and must be concealed; reading stops at the first failing test.
bool Unpack(const uint8_t* frame, Rate rate, FrameParams& params);

} // namespace qwfc::celp

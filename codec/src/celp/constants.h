#pragma once
// Frame geometry and fixed parameters of the G.723.1 coder.

#include "basic_ops.h"

#include "celp.h"

namespace qwfc::celp {

inline constexpr int Frame = 240; // samples per frame
inline constexpr int SubFrames = 4;
inline constexpr int SubFrLen = Frame / SubFrames;
inline constexpr int LpcOrder = 10;
inline constexpr int LpcFrame = 180; // LPC analysis window

inline constexpr int PitchMin = 18;
inline constexpr int PitchMax = PitchMin + 127;
inline constexpr int ClPitchOrd = 5; // taps of the adaptive codebook predictor
inline constexpr int Pstep = 1;
inline constexpr int NbFilt085 = 85;     // entries of the small pitch gain codebook
inline constexpr int NbFilt170 = 170;    // entries of the large pitch gain codebook
inline constexpr int AcbkGainEntry = 20; // values per pitch gain codebook entry
inline constexpr int NumOfGainLev = 24;

inline constexpr int LspQntBands = 3;
inline constexpr int LspCbSize = 256;
inline constexpr int CosineTableSize = 512;
inline constexpr Word16 LspPred0 = 12288; // LSP predictor of a good frame
inline constexpr Word16 LspPred1 = 23552; // LSP predictor of an erased frame

inline constexpr int MaxPulseNum = 6; // 6.3 kbit/s multipulse
inline constexpr int Sgrid = 2;
inline constexpr int NumPulses53 = 4; // 5.3 kbit/s algebraic codebook

inline constexpr int ErrMaxNum = 3; // erased frames after which the output is muted

// Largest 6.3 kbit/s train-flagged open-loop lag.
inline constexpr int TrainLagLimit = SubFrLen - 2;

inline constexpr int RateIndex(Rate rate) { return rate == Rate::Rate63 ? 0 : 1; }
inline constexpr int FrameBytes(Rate rate) { return rate == Rate::Rate63 ? 24 : 20; }

} // namespace qwfc::celp

#pragma once
// What the flags of the speed changer ask for.

#include "qwfc/speed_changer.h"
#include "time_stretcher.h"

namespace qwfc {

// What the low byte of a flags argument asks for.
struct SpeedFlags {
    bool rejected = false;    // bits 6 and 7 both set
    bool effectsMode = false; // bit 7: normal speed with effects
    int step = kNormalSpeedStep;
    int pitchStep = 0; // 0 (none) to 7, effects mode only
    VoiceEffect effect = VoiceEffect::None;
};
SpeedFlags DecodeSpeedFlags(int flags);

} // namespace qwfc

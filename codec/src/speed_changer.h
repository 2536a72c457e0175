#pragma once
// Playback post-processing of decoded frames: a speed change that keeps the
// pitch, and at normal speed the voice effects (pitch shift, vibrato, echoes).

#include <cstdint>

#include "pitch_shift.h"
#include "time_stretcher.h"
#include "voice_effects.h"

namespace qwfc {

enum class VoiceEffect { None, Vibrato, ShortEcho, LongEcho };

// What the low byte of a flags argument asks for.
struct SpeedFlags {
    bool rejected = false;    // bits 6 and 7 both set
    bool effectsMode = false; // bit 7: normal speed with effects
    int step = TimeStretcher::kNormalStep;
    int pitchStep = 0; // 0 (none) to 7, effects mode only
    VoiceEffect effect = VoiceEffect::None;
};
SpeedFlags DecodeSpeedFlags(int flags);

// A new changer runs at normal speed with a silent history, as after reset(4).
class SpeedChanger {
public:
    static constexpr int kRejected = -1;

    // Starts over at the flags' step with a silent history and fresh effects.
    // Returns 0, or kRejected (changing nothing) for the flags byte 0xC0.
    int reset(int flags);

    // Processes one frame of `frameLength` samples (240 or 320) into `out`, which
    // holds 2 * frameLength samples. Returns the number of samples written, or
    // kRejected (changing nothing) for the flags byte 0xC0 or another frame length.
    int process(int flags, const int16_t* in, int frameLength, int16_t* out);

private:
    void applyEffects(const SpeedFlags& flags, int16_t* samples, int count);

    TimeStretcher stretcher_;
    PitchShifter pitchShifter_;
    Vibrato vibrato_;
    Echo echo_;
};

} // namespace qwfc

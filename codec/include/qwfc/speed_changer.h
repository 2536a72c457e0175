#pragma once
// Playback post-processing of decoded frames: a speed change in 13 steps that
// keeps the pitch, and at normal speed the voice effects (pitch shift, vibrato,
// echoes). Each changer owns its whole state, so players of several streams
// may each keep one.

#include <cstdint>
#include <memory>

namespace qwfc {

enum class VoiceEffect { None, Vibrato, ShortEcho, LongEcho };

inline constexpr int kFastestSpeedStep = 0; // 2x
inline constexpr int kNormalSpeedStep = 4;
inline constexpr int kSlowestSpeedStep = 12; // 0.5x
inline constexpr int kPitchShiftSteps = 7;   // 1-3 lower the pitch, 4-7 raise it

// A changer starts from this many silent samples of history, and at normal
// speed holds back as many: its output is its input that much later.
inline constexpr int kSpeedChangerHistory = 240;

// The flags that play at speed step `step` (0-12).
constexpr int SpeedStepFlags(int step) { return step; }

// The flags that play at normal speed with a pitch shift (0 for none, 1-7) and an effect.
constexpr int VoiceEffectFlags(int pitchStep, VoiceEffect effect)
{
    return 0x80 | pitchStep << 2 | static_cast<int>(effect);
}

// Output samples per frame of `frameLength` samples at speed step `step`.
constexpr int SpeedOutputCount(int step, int frameLength) { return frameLength * (step + 4) / 8; }

// A new changer runs at normal speed with a silent history, as after reset(4).
class SpeedChanger {
public:
    static constexpr int kRejected = -1;

    SpeedChanger();
    ~SpeedChanger();
    SpeedChanger(const SpeedChanger&) = delete;
    SpeedChanger& operator=(const SpeedChanger&) = delete;

    // Starts over at the flags' step with a silent history and fresh effects.
    // Returns 0, or kRejected (changing nothing) for the flags byte 0xC0.
    int reset(int flags);

    // Processes one frame of `frameLength` samples (240 or 320) into `out`, which
    // holds 2 * frameLength samples. Returns the number of samples written, or
    // kRejected (changing nothing) for the flags byte 0xC0 or another frame length.
    int process(int flags, const int16_t* in, int frameLength, int16_t* out);

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

} // namespace qwfc

/*
 * Runs the speed changer's stages for one frame. The low byte of the flags is decoded into
 * SpeedFlags. The time stretcher always runs; in effects mode a full-length result then goes
 * through the pitch shifter and at most one voice effect. The stages live behind one
 * heap-allocated Parts, so their state lasts across frames until reset.
 */
#include "speed_changer.h"

#include <algorithm>

#include "pitch_shift.h"
#include "voice_effects.h"

namespace qwfc {

namespace {

constexpr int kEffectsModeBit = 0x80;
constexpr int kRejectedBits = 0xC0;

bool IsSupportedFrame(int frameLength) { return frameLength == 240 || frameLength == 320; }

} // namespace

struct SpeedChanger::Parts {
    TimeStretcher stretcher;
    PitchShifter pitchShifter;
    Vibrato vibrato;
    Echo echo;

    void applyEffects(const SpeedFlags& flags, int16_t* samples, int count);
};

SpeedFlags DecodeSpeedFlags(int flags)
{
    // For example 0xC5 is rejected, and 0x85 is effects mode with pitch step (0x85 >> 2) & 7 = 1
    // and effect 0x85 & 3 = 1.
    const int byte = flags & 0xFF;
    SpeedFlags decoded;
    if ((byte & kRejectedBits) == kRejectedBits) {
        decoded.rejected = true;
        return decoded;
    }
    if (byte & kEffectsModeBit) {
        decoded.effectsMode = true;
        decoded.pitchStep = (byte >> 2) & 7;
        decoded.effect = static_cast<VoiceEffect>(byte & 3);
    } else {
        // With bit 7 clear, bit 6 is ignored and the speed step is clamped, e.g. 0x4F gives
        // min(15, kMaxStep).
        decoded.step = std::min(byte & 0x0F, TimeStretcher::kMaxStep);
    }
    return decoded;
}

SpeedChanger::SpeedChanger() : parts_(std::make_unique<Parts>()) {}

SpeedChanger::~SpeedChanger() = default;

int SpeedChanger::reset(int flags)
{
    const SpeedFlags decoded = DecodeSpeedFlags(flags);
    if (decoded.rejected)
        return kRejected;
    // Clears the stretcher's history and sets its starting step.
    parts_->stretcher.reset(decoded.step);
    // A new recording must not hear the echo or vibrato of the last one.
    parts_->pitchShifter.reset();
    parts_->vibrato.reset();
    parts_->echo.reset();
    return 0;
}

int SpeedChanger::process(int flags, const int16_t* in, int frameLength, int16_t* out)
{
    const SpeedFlags decoded = DecodeSpeedFlags(flags);
    if (decoded.rejected || !IsSupportedFrame(frameLength))
        return kRejected;
    const int written = parts_->stretcher.process(decoded.step, in, frameLength, out);
    // A call that changes step returns only the flushed samples, and those get no effects.
    if (decoded.effectsMode && written == frameLength)
        parts_->applyEffects(decoded, out, written);
    return written;
}

void SpeedChanger::Parts::applyEffects(const SpeedFlags& flags, int16_t* samples, int count)
{
    // Pitch step 0 leaves the samples to the effect alone.
    if (flags.pitchStep != 0)
        pitchShifter.apply(flags.pitchStep, samples, count);
    switch (flags.effect) {
    case VoiceEffect::None:
        break;
    case VoiceEffect::Vibrato:
        vibrato.apply(samples, count);
        break;
    case VoiceEffect::ShortEcho:
        echo.apply(samples, count, EchoLength::Short);
        break;
    case VoiceEffect::LongEcho:
        echo.apply(samples, count, EchoLength::Long);
        break;
    }
}

} // namespace qwfc

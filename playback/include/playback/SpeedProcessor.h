#pragma once
// Decoded frames played at one of the speeds or with voice effects, through
// the codec's speed changer. At normal speed the output is the input itself,
// sample for sample: the changer's silent lead-in is dropped and the samples
// it holds back come out at the end. At other speeds it is exactly what the
// changer gives, followed by what two silent frames push out of it, so the
// last words of a recording are heard too.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "convert/Conversion.h"
#include "playback/Speeds.h"
#include "qwfc/speed_changer.h"

namespace quillet::playback {

class SpeedProcessor final : public convert::SampleFilter {
public:
    static constexpr int kTailFrames = 2;

    explicit SpeedProcessor(std::size_t speed = kNormalSpeed, VoiceEffects effects = {});

    // Take effect from the next frame on; the changer passes from one setting to
    // the other without a gap, and starts with it before the first frame.
    // Effects are heard at normal speed only.
    void setSpeed(std::size_t speed);
    void setEffects(VoiceEffects effects);
    std::size_t speed() const { return speed_; }
    const VoiceEffects& effects() const { return effects_; }

    // Starts over as at the start of a recording.
    void restart();

    // The output for `inputSamples` samples in frames of `frameLength`, all
    // played with the present settings from a restart.
    std::uint64_t outputLength(std::uint64_t inputSamples, int frameLength) const override;
    // Takes one frame of 240 or 320 samples.
    void process(std::span<const std::int16_t> frame, std::vector<std::int16_t>& out) override;
    // Gives what the changer still holds; restart() before the next frame.
    void finish(std::vector<std::int16_t>& out) override;

private:
    int flags() const;
    int run(std::span<const std::int16_t> frame);

    qwfc::SpeedChanger changer_;
    std::size_t speed_;
    VoiceEffects effects_;
    int changerStep_ = qwfc::kNormalSpeedStep; // of the last frame given
    int frameLength_ = 0;                      // 0 until a frame was given
    int leadInLeft_ = 0;
    std::vector<std::int16_t> output_;
};

} // namespace quillet::playback

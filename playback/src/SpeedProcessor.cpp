/*
 * Feeds frames through qwfc::SpeedChanger, whose flags come from the speed and effects on every
 * frame, and appends what it writes to `out`. restart resets the changer and, at the normal step,
 * arms leadInLeft_ to drop kSpeedChangerHistory samples of lead-in. finish pushes silent frames
 * through to get out what the changer holds.
 */
#include "playback/SpeedProcessor.h"

#include <algorithm>

namespace quillet::playback {
namespace {

constexpr int kLongestFrame = 320;

} // namespace

SpeedProcessor::SpeedProcessor(std::size_t speed, VoiceEffects effects)
    : speed_(speed), effects_(effects), output_(2 * kLongestFrame)
{
    restart();
}

int SpeedProcessor::flags() const
{
    // Any speed other than normal takes speed flags and ignores the effects. Normal speed with
    // effects takes effect flags.
    if (speed_ != kNormalSpeed)
        return qwfc::SpeedStepFlags(kSpeeds[speed_].changerStep);
    if (effects_.any())
        return qwfc::VoiceEffectFlags(effects_.pitchStep, effects_.effect);
    return qwfc::SpeedStepFlags(qwfc::kNormalSpeedStep);
}

void SpeedProcessor::setSpeed(std::size_t speed)
{
    speed_ = speed;
    // Before the first frame the changer restarts with the new setting; after it, flags() on the
    // next run picks the change up.
    if (frameLength_ == 0)
        restart();
}

void SpeedProcessor::setEffects(VoiceEffects effects)
{
    effects_ = effects;
    if (frameLength_ == 0)
        restart();
}

void SpeedProcessor::restart()
{
    changer_.reset(flags());
    changerStep_ = kSpeeds[speed_].changerStep;
    frameLength_ = 0;
    // Only at the normal step is there a lead-in to drop; other speeds pass the changer's output
    // through as given.
    leadInLeft_ = changerStep_ == qwfc::kNormalSpeedStep ? qwfc::kSpeedChangerHistory : 0;
}

std::uint64_t SpeedProcessor::outputLength(std::uint64_t inputSamples, int frameLength) const
{
    const int step = kSpeeds[speed_].changerStep;
    // Otherwise each frame, rounded up, plus two tail frames yields SpeedOutputCount samples. For
    // example, 1000 samples in 240-sample frames is 5 + 2 = 7 times that count.
    if (inputSamples == 0 || step == qwfc::kNormalSpeedStep)
        return inputSamples;
    const std::uint64_t frames = (inputSamples + frameLength - 1) / frameLength + kTailFrames;
    return frames * static_cast<std::uint64_t>(qwfc::SpeedOutputCount(step, frameLength));
}

int SpeedProcessor::run(std::span<const std::int16_t> frame)
{
    const int written = changer_.process(flags(), frame.data(), static_cast<int>(frame.size()), output_.data());
    // Recorded so that finish knows which setting the last frame was played with.
    changerStep_ = kSpeeds[speed_].changerStep;
    // A negative count from the changer is taken as no output.
    return std::max(written, 0);
}

void SpeedProcessor::process(std::span<const std::int16_t> frame, std::vector<std::int16_t>& out)
{
    frameLength_ = static_cast<int>(frame.size());
    const int written = run(frame);
    // The lead-in comes out whole with the first frame: a frame is never shorter.
    const int dropped = std::min(leadInLeft_, written);
    leadInLeft_ -= dropped;
    out.insert(out.end(), output_.begin() + dropped, output_.begin() + written);
}

void SpeedProcessor::finish(std::vector<std::int16_t>& out)
{
    if (frameLength_ == 0)
        return;
    const std::vector<std::int16_t> silence(static_cast<std::size_t>(frameLength_));
    // Both the last frame and the present setting must be at the normal step. Otherwise the tail
    // is flushed with two silent frames.
    const bool normal = changerStep_ == qwfc::kNormalSpeedStep && speed_ == kNormalSpeed;
    if (normal) {
        // What it holds back, and none of the silence behind it.
        run(silence);
        // Only the first kSpeedChangerHistory samples of the silent frame's output are kept: the
        // samples held back from the last real frame.
        out.insert(out.end(), output_.begin(), output_.begin() + qwfc::kSpeedChangerHistory);
    } else {
        for (int i = 0; i < kTailFrames; ++i)
            out.insert(out.end(), output_.begin(), output_.begin() + run(silence));
    }
    // Zeroing frameLength_ makes a second finish do nothing until another frame is given.
    frameLength_ = 0;
}

} // namespace quillet::playback

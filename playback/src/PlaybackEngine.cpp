#include "playback/PlaybackEngine.h"

#include <algorithm>

#include "qwfc/modes.h"

namespace quillet::playback {

PlaybackEngine::PlaybackEngine(std::unique_ptr<Recording> recording)
    : recording_(std::move(recording)), frame_(info().frameLength * info().channels)
{
    const RecordingInfo& recorded = info();
    const bool changerFrame = recorded.frameLength == 240 || recorded.frameLength == 320;
    if (recorded.channels == 1 && qwfc::IsSupportedRate(recorded.sampleRate) && changerFrame)
        processor_.emplace();
}

bool PlaybackEngine::setSpeed(std::size_t speed)
{
    if (!processor_ || speed >= kSpeeds.size())
        return false;
    processor_->setSpeed(speed);
    remainder_ = 0;
    return true;
}

bool PlaybackEngine::setEffects(VoiceEffects effects)
{
    if (!processor_ || effects.pitchStep < 0 || effects.pitchStep > qwfc::kPitchShiftSteps)
        return false;
    processor_->setEffects(effects);
    return true;
}

std::uint64_t PlaybackEngine::seek(std::uint64_t position)
{
    position_ = recording_->seek(position);
    remainder_ = 0;
    padding_ = 0;
    ended_ = false;
    if (processor_)
        processor_->restart();
    return position_;
}

bool PlaybackEngine::next(Block& block)
{
    if (ended_)
        return false;
    const std::uint16_t channels = info().channels;
    // A sample frame at the least, whatever rate a file claims.
    const std::size_t wanted = std::max<std::size_t>(info().sampleRate / kBlocksPerSecond, 1) * channels;
    block.samples.clear();
    block.sourceStart = position_;
    while (block.samples.size() < wanted) {
        const std::size_t got = recording_->read(frame_);
        if (got == 0) {
            finish(block);
            break;
        }
        if (!processor_) {
            block.samples.insert(block.samples.end(), frame_.begin(), frame_.begin() + got * channels);
            continue;
        }
        // The changer takes whole frames: the end of a WAVE file is made one with silence.
        padding_ = frame_.size() - got;
        std::fill(frame_.begin() + got, frame_.end(), 0);
        processor_->process(frame_, block.samples);
    }
    advance(block, block.samples.size() / channels);
    return !(ended_ && block.samples.empty());
}

void PlaybackEngine::advance(Block& block, std::uint64_t frames)
{
    // A speed plays (step + 4) / 8 of a second of output for every second of recording.
    const std::uint64_t parts = static_cast<std::uint64_t>(kSpeeds[speed()].changerStep) + 4;
    const std::uint64_t eighths = frames * 8 + remainder_;
    position_ = std::min(position_ + eighths / parts, info().length);
    remainder_ = eighths % parts;
    block.sourceEnd = position_;
}

void PlaybackEngine::finish(Block& block)
{
    ended_ = true;
    if (!processor_)
        return;
    processor_->finish(block.samples);
    // At normal speed the output is the input sample for sample, so the silence
    // that made the last frame whole is the end of it.
    if (processor_->speed() == kNormalSpeed)
        block.samples.resize(block.samples.size() - std::min(padding_, block.samples.size()));
}

} // namespace quillet::playback

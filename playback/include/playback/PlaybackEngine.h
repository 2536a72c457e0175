#pragma once
// A recording turned into blocks of samples for an audio output: read from
// any position, at any of the 13 speeds or with voice effects. The speed and
// the effects can change while it plays; the blocks made afterwards have them.
// Used from one thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "playback/AudioOutput.h"
#include "playback/Recording.h"
#include "playback/SpeedProcessor.h"
#include "playback/Speeds.h"

namespace quillet::playback {

struct Block {
    std::vector<std::int16_t> samples; // whole sample frames, channels interleaved
    std::uint64_t sourceStart = 0;     // the part of the recording it plays, in sample frames
    std::uint64_t sourceEnd = 0;
};

class PlaybackEngine {
public:
    // Blocks a second of output is cut into, roughly.
    static constexpr std::size_t kBlocksPerSecond = 10;

    explicit PlaybackEngine(std::unique_ptr<Recording> recording);

    const RecordingInfo& info() const { return recording_->info(); }
    AudioFormat outputFormat() const { return {info().sampleRate, info().channels}; }

    // The speed changer takes mono sound at the rates recordings have (8000,
    // 12000 and 16000 Hz); other sound plays at normal speed without effects.
    bool canChangeSpeed() const { return processor_.has_value(); }
    // False, and nothing changed, when the recording plays at normal speed only
    // or the setting is none of the speeds or pitch shifts.
    bool setSpeed(std::size_t speed);
    bool setEffects(VoiceEffects effects);
    std::size_t speed() const { return processor_ ? processor_->speed() : kNormalSpeed; }
    VoiceEffects effects() const { return processor_ ? processor_->effects() : VoiceEffects{}; }

    // Plays on from `position`, or from the start of its frame in a QWF
    // recording: the position it plays on from.
    std::uint64_t seek(std::uint64_t position);

    // The next block; false once the end of what can be played was given.
    bool next(Block& block);

    // Why playing stopped before the end of the recording, once it has.
    const std::optional<PlaybackProblem>& problem() const { return recording_->problem(); }

private:
    void advance(Block& block, std::uint64_t frames);
    void finish(Block& block);

    std::unique_ptr<Recording> recording_;
    std::optional<SpeedProcessor> processor_;
    std::vector<std::int16_t> frame_;
    std::uint64_t position_ = 0;  // of the recording, where the next block starts
    std::uint64_t remainder_ = 0; // of the last advance, in parts of a sample frame
    std::size_t padding_ = 0;     // silence after the last samples to make a whole frame
    bool ended_ = false;
};

} // namespace quillet::playback

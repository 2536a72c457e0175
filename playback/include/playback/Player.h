#pragma once
// Plays one recording at a time through an audio output: play, pause, stop,
// seek and steps, the speed and the voice effects, a few seconds back on every
// resume from a pause, and the place where each file was left. Used from one
// thread, the one that drives the output: the output's `wake` tells it, from
// the audio system's thread, to call refill() when a block has been played.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "playback/AudioOutput.h"
#include "playback/PlaybackEngine.h"
#include "playback/PositionMemory.h"
#include "platform/FileSystem.h"

namespace quillet::playback {

class PlaybackTimeline;

enum class PlayerState {
    Empty,   // no file open
    Playing, // or waiting for the sound device to take it
    Paused,
    Ended, // played to the end of what could be played
};

class Player {
public:
    // Blocks kept queued at the output: four tenths of a second.
    static constexpr std::size_t kQueuedBlocks = 4;
    static constexpr std::chrono::milliseconds kDefaultAutoRewind{2000};

    Player(AudioOutput& output, PositionMemory& memory, std::function<void()> wake);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Closes the file playing and plays `path` from its start at once. False
    // when the file cannot be played: problem() tells why, and no file is
    // open. When no sound device takes it, the file opens paused and
    // deviceError() tells why; play() asks the device again.
    bool open(platform::FileSystem& files, const std::string& path);
    // Remembers where the file was left, or forgets it once played to the end.
    void close();

    // From a pause: from as many seconds earlier as the auto-rewind says; after
    // the end: from the start.
    void play();
    void pause();
    void togglePlay();
    // Paused at the start.
    void stop();
    // To `position` (sample frames), or the start of its frame in a QWF
    // recording; playing or paused as before, paused after the end.
    void seek(std::uint64_t position);
    // Back (negative) or forward from the position, within the recording.
    void skip(std::chrono::milliseconds delta);

    // How far a resume from a pause goes back; 0 turns it off.
    void setAutoRewind(std::chrono::milliseconds rewind) { autoRewind_ = rewind; }
    // Kept for the files opened later too; false when the file open plays at
    // normal speed only (canChangeSpeed()).
    bool setSpeed(std::size_t speed);
    bool setEffects(VoiceEffects effects);
    // What the file open plays with, or the files opened later.
    std::size_t speed() const { return engine_ ? engine_->speed() : speed_; }
    VoiceEffects effects() const { return engine_ ? engine_->effects() : effects_; }
    bool canChangeSpeed() const { return engine_ && engine_->canChangeSpeed(); }

    // Queues what the output has room for; the answer to `wake`.
    void refill();

    PlayerState state() const { return state_; }
    // Sample frames of the recording: where it plays now, and its length.
    std::uint64_t position();
    std::uint64_t length() const { return engine_ ? engine_->info().length : 0; }
    // The file open; null when none is.
    const RecordingInfo* recording() const { return engine_ ? &engine_->info() : nullptr; }
    const std::string& path() const { return path_; }
    // Where the file open was left the last time, to offer going on from there.
    std::optional<std::chrono::milliseconds> rememberedPosition() const { return remembered_; }
    // Why the last file could not be played, or stopped before its end.
    const std::optional<PlaybackProblem>& problem() const { return problem_; }
    // Why the sound device did not take the file open; empty when it did.
    std::error_code deviceError() const { return deviceError_; }

private:
    bool openOutput();
    void startAt(std::uint64_t position);
    void fill();
    void deviceFailed(std::error_code error);

    AudioOutput& output_;
    PositionMemory& memory_;
    std::function<void()> wake_;
    std::unique_ptr<PlaybackEngine> engine_;
    std::unique_ptr<PlaybackTimeline> timeline_;
    Block block_;
    std::string path_;
    std::uint64_t fileSize_ = 0;
    std::optional<std::chrono::milliseconds> remembered_;
    std::optional<PlaybackProblem> problem_;
    std::error_code deviceError_;
    PlayerState state_ = PlayerState::Empty;
    bool outputOpen_ = false;
    bool engineDone_ = false;
    bool rewindPending_ = false;
    std::chrono::milliseconds autoRewind_ = kDefaultAutoRewind;
    std::size_t speed_ = kNormalSpeed;
    VoiceEffects effects_;
};

} // namespace quillet::playback

/*
 * Plays one open recording through an AudioOutput. open builds a PlaybackEngine; startAt seeks it
 * and calls fill, which queues engine blocks while recording each in the timeline. refill drops
 * played segments and queues more. The position is mapped from the output's played count through
 * the timeline, so it follows what was heard, not what was decoded. Speed and effects are kept
 * between files and handed to each new engine.
 */
#include "playback/Player.h"

#include <algorithm>

#include "PlaybackTimeline.h"

namespace quillet::playback {

Player::Player(AudioOutput& output, PositionMemory& memory, std::function<void()> wake)
    : output_(output), memory_(memory), wake_(std::move(wake)), timeline_(std::make_unique<PlaybackTimeline>())
{}

Player::~Player() { close(); }

bool Player::open(platform::FileSystem& files, const std::string& path)
{
    close();
    problem_.reset();
    OpenedRecording opened = OpenRecording(files, path);
    if (!opened.recording) {
        problem_ = opened.problem;
        return false;
    }
    const auto status = files.status(path);
    engine_ = std::make_unique<PlaybackEngine>(std::move(opened.recording));
    // The engine refuses both settings when it has no speed processor; the chosen values stay kept
    // for later files either way.
    engine_->setSpeed(speed_);
    engine_->setEffects(effects_);
    path_ = path;
    // A failed status leaves the size 0, and recall then matches only a position remembered with
    // size 0.
    fileSize_ = status ? status.value.size : 0;
    remembered_ = memory_.recall(path_, fileSize_);
    // When the device cannot be opened, the file still opens, paused, with deviceError_ holding
    // why; play() tries the device again.
    state_ = openOutput() ? PlayerState::Playing : PlayerState::Paused;
    startAt(0);
    return true;
}

void Player::close()
{
    if (!engine_)
        return;
    // A file opened and left at once keeps the place it was left at before.
    const std::uint64_t at = position();
    // A file played to its end is forgotten, so it starts over next time. A position of 0 stores
    // nothing and leaves any earlier entry.
    if (state_ == PlayerState::Ended)
        memory_.forget(path_);
    else if (at > 0)
        memory_.remember(path_, fileSize_, engine_->info().time(at));
    if (outputOpen_)
        output_.close();
    outputOpen_ = false;
    engine_.reset();
    state_ = PlayerState::Empty;
    path_.clear();
    remembered_.reset();
    deviceError_.clear();
}

bool Player::openOutput()
{
    deviceError_ = output_.open(engine_->outputFormat(), wake_);
    outputOpen_ = !deviceError_;
    return outputOpen_;
}

void Player::deviceFailed(std::error_code error)
{
    // The position is taken before the device closes, while played() still counts. The timeline
    // restarts there, so a later play() reopens the device and resumes at that point.
    const std::uint64_t at = position();
    output_.close();
    outputOpen_ = false;
    deviceError_ = error;
    state_ = PlayerState::Paused;
    timeline_->restart(at);
}

void Player::startAt(std::uint64_t position)
{
    // The engine may land earlier than asked (the start of a QWF frame), and the timeline starts
    // from where it landed.
    const std::uint64_t from = engine_->seek(position);
    if (outputOpen_)
        output_.reset();
    timeline_->restart(from);
    engineDone_ = false;
    fill();
}

void Player::fill()
{
    if (!outputOpen_)
        return;
    const std::uint16_t channels = engine_->info().channels;
    // Blocks are queued until the output holds kQueuedBlocks of them or the engine has no more;
    // empty blocks are not queued.
    while (!engineDone_ && output_.pending() < kQueuedBlocks) {
        if (!engine_->next(block_)) {
            engineDone_ = true;
            break;
        }
        if (block_.samples.empty())
            continue;
        if (const std::error_code error = output_.queue(block_.samples)) {
            deviceFailed(error);
            return;
        }
        timeline_->add(block_.samples.size() / channels, block_.sourceStart, block_.sourceEnd);
    }
    // Ended is set only once the output has drained, and only while playing; a player paused at
    // the end stays Paused.
    if (engineDone_ && state_ == PlayerState::Playing && output_.pending() == 0) {
        output_.pause();
        state_ = PlayerState::Ended;
        // Told once what could be played has been heard.
        if (engine_->problem())
            problem_ = engine_->problem();
    }
}

void Player::refill()
{
    if (!engine_ || !outputOpen_)
        return;
    // Dropping the played segments first keeps the timeline to the blocks still queued.
    timeline_->forgetBefore(output_.played());
    fill();
}

std::uint64_t Player::position()
{
    if (!engine_)
        return 0;
    // With no device, played is taken as 0. That maps to the first kept segment's start or, after
    // a restart, the restart position.
    return timeline_->position(outputOpen_ ? output_.played() : 0);
}

void Player::play()
{
    if (!engine_ || state_ == PlayerState::Playing)
        return;
    const std::uint64_t at = position();
    // Three cases: reopen the device at the current position, start over after the end, or rewind
    // after a pause.
    if (!outputOpen_) {
        if (!openOutput())
            return;
        startAt(at);
    } else if (state_ == PlayerState::Ended) {
        startAt(0);
    } else if (rewindPending_) {
        // For example, 2000 ms at 8000 Hz rewinds 16000 sample frames, clamped at the start.
        const std::uint64_t rewind =
            static_cast<std::uint64_t>(autoRewind_.count()) * engine_->info().sampleRate / 1000;
        startAt(at - std::min(at, rewind));
    }
    rewindPending_ = false;
    state_ = PlayerState::Playing;
    output_.resume();
    fill();
}

void Player::pause()
{
    if (state_ != PlayerState::Playing)
        return;
    output_.pause();
    state_ = PlayerState::Paused;
    // Only a pause from playing with an auto-rewind set arms the rewind; a seek clears it.
    rewindPending_ = autoRewind_.count() > 0;
}

void Player::togglePlay()
{
    if (state_ == PlayerState::Playing)
        pause();
    else
        play();
}

void Player::stop()
{
    if (!engine_)
        return;
    pause();
    // When Ended, pause() does nothing, and seek() turns the state to Paused.
    seek(0);
}

void Player::seek(std::uint64_t position)
{
    if (!engine_)
        return;
    if (state_ == PlayerState::Ended)
        state_ = PlayerState::Paused;
    rewindPending_ = false;
    startAt(std::min(position, length()));
}

void Player::skip(std::chrono::milliseconds delta)
{
    if (!engine_)
        return;
    const std::int64_t at = static_cast<std::int64_t>(position());
    // For example, -5000 ms at 8000 Hz is -40000 sample frames. A negative result clamps to 0, and
    // seek clamps past the length.
    const std::int64_t by = delta.count() * static_cast<std::int64_t>(engine_->info().sampleRate) / 1000;
    seek(static_cast<std::uint64_t>(std::max<std::int64_t>(0, at + by)));
}

bool Player::setSpeed(std::size_t speed)
{
    // The index is checked even with no file open, so a bad speed is never kept.
    if (speed >= kSpeeds.size() || (engine_ && !engine_->setSpeed(speed)))
        return false;
    speed_ = speed;
    return true;
}

bool Player::setEffects(VoiceEffects effects)
{
    // With no engine the effects are kept unchecked; the next open hands them over.
    if (engine_ && !engine_->setEffects(effects))
        return false;
    effects_ = effects;
    return true;
}

} // namespace quillet::playback

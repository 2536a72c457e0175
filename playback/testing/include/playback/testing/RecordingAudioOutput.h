#pragma once
// An audio output that plays nothing aloud: it records what was asked of it
// and plays its queued blocks when a test says so, as a device would, calling
// `blockDone` for each.

#include <deque>
#include <string>
#include <system_error>
#include <vector>

#include "playback/AudioOutput.h"

namespace quillet::playback::testing {

class RecordingAudioOutput final : public AudioOutput {
public:
    std::error_code open(const AudioFormat& format, std::function<void()> blockDone) override;
    std::error_code queue(std::span<const std::int16_t> samples) override;
    void pause() override;
    void resume() override;
    void reset() override;
    std::uint64_t played() override { return played_; }
    std::size_t pending() override { return blocks_.size(); }
    void setVolume(double level) override;
    void close() override;

    // Opens fail with `error` from now on (none: they succeed again).
    void failOpens(std::error_code error) { openError_ = error; }
    // Queues fail with `error` from now on.
    void failQueues(std::error_code error) { queueError_ = error; }

    // Plays `frames` sample frames of the queued blocks, calling `blockDone`
    // for each block played through. A paused or closed output plays nothing.
    void play(std::uint64_t frames);
    // Plays whole blocks.
    void playBlocks(std::size_t count);

    // What was asked, in order: "open 8000x1", "queue 800", "pause", "resume",
    // "reset", "volume 50" (in percent), "close".
    std::vector<std::string> calls;
    // Every sample played, in order, since the test began: what was heard.
    std::vector<std::int16_t> heard;

    const AudioFormat& format() const { return format_; }
    bool isOpen() const { return open_; }
    bool isPaused() const { return paused_; }
    double volume() const { return volume_; }

private:
    std::deque<std::vector<std::int16_t>> blocks_;
    std::size_t playedOfFront_ = 0; // samples of the first block played
    std::uint64_t played_ = 0;
    AudioFormat format_;
    std::function<void()> blockDone_;
    std::error_code openError_;
    std::error_code queueError_;
    double volume_ = 1.0;
    bool open_ = false;
    bool paused_ = false;
};

} // namespace quillet::playback::testing

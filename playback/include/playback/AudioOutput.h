#pragma once
// Where played samples go: a sound device (waveOut in the program), or a
// recording of what was asked of it in tests. Samples are 16-bit, channels
// interleaved.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <system_error>

namespace quillet::playback {

struct AudioFormat {
    std::uint32_t sampleRate = 0;
    std::uint16_t channels = 1;
    bool operator==(const AudioFormat&) const = default;
};

class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // Opens the device for `format`, closing what was open; the device's own
    // reason when it cannot. `blockDone` is called, on the audio system's
    // thread, each time a queued block has been played through: it may only
    // post or signal to the thread that drives the output.
    virtual std::error_code open(const AudioFormat& format, std::function<void()> blockDone) = 0;
    // Queues a copy of `samples` (whole sample frames) behind what is queued.
    virtual std::error_code queue(std::span<const std::int16_t> samples) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    // Silences at once what is queued and drops it; the position played starts
    // again from 0. A paused output stays paused.
    virtual void reset() = 0;
    // Sample frames played since the output was opened or last reset.
    virtual std::uint64_t played() = 0;
    // Blocks queued and not yet played through.
    virtual std::size_t pending() = 0;
    // From 0 (silent) to 1 (as recorded), kept for the devices opened later.
    virtual void setVolume(double level) = 0;
    virtual void close() = 0;
};

} // namespace quillet::playback

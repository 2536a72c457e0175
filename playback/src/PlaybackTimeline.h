#pragma once
// Which part of the recording the output is playing: each queued block's
// length at the output beside the part of the recording it plays.

#include <cstdint>
#include <deque>

namespace quillet::playback {

class PlaybackTimeline {
public:
    // The output starts again from nothing, at `position` of the recording.
    void restart(std::uint64_t position);
    // A block of `outputFrames` (at least one) behind those added.
    void add(std::uint64_t outputFrames, std::uint64_t sourceStart, std::uint64_t sourceEnd);
    // The position in the recording once `played` sample frames of the output were played.
    std::uint64_t position(std::uint64_t played) const;
    // Drops the blocks played through.
    void forgetBefore(std::uint64_t played);

private:
    struct Segment {
        std::uint64_t outputStart, outputEnd;
        std::uint64_t sourceStart, sourceEnd;
    };

    std::deque<Segment> segments_;
    std::uint64_t queued_ = 0;  // output frames added since the restart
    std::uint64_t lastEnd_ = 0; // of the recording, where the blocks added end
};

} // namespace quillet::playback

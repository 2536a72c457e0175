/*
 * Maps sample frames played at the output back to positions in the recording. Each added block
 * becomes a segment at the end of the output. A position inside a segment is interpolated linearly
 * between that segment's source start and end.
 */
#include "PlaybackTimeline.h"

#include <algorithm>

namespace quillet::playback {

void PlaybackTimeline::restart(std::uint64_t position)
{
    segments_.clear();
    lastEnd_ = position;
    queued_ = 0;
}

void PlaybackTimeline::add(std::uint64_t outputFrames, std::uint64_t sourceStart, std::uint64_t sourceEnd)
{
    segments_.push_back({queued_, queued_ + outputFrames, sourceStart, sourceEnd});
    queued_ += outputFrames;
    lastEnd_ = sourceEnd;
}

std::uint64_t PlaybackTimeline::position(std::uint64_t played) const
{
    // Segments lie in output order, so the first one ending after `played` holds it. Past all of
    // them, the recording is where the last added block ended.
    const auto playing = std::ranges::find_if(segments_, [played](const Segment& s) { return played < s.outputEnd; });
    if (playing == segments_.end())
        return lastEnd_;
    // For example, output 0 to 400 playing source 1000 to 1200: played 100 gives 1000 + 100 * 200
    // / 400 = 1050. Output before the first kept segment counts as its start.
    const std::uint64_t into = std::max(played, playing->outputStart) - playing->outputStart;
    const std::uint64_t span = playing->sourceEnd - playing->sourceStart;
    return playing->sourceStart + into * span / (playing->outputEnd - playing->outputStart);
}

void PlaybackTimeline::forgetBefore(std::uint64_t played)
{
    while (!segments_.empty() && segments_.front().outputEnd <= played)
        segments_.pop_front();
}

} // namespace quillet::playback

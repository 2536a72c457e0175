/*
 * Records every call to the output as a line in `calls`, keeps queued sample blocks in a deque,
 * and plays them only when a test calls `play` or `playBlocks`. Played samples go to `heard`, and
 * the `blockDone` callback given to `open` runs each time a block is used up. `open` must come
 * first: a closed or paused output plays nothing, and `close` drops whatever is still queued.
 */
#include "playback/testing/RecordingAudioOutput.h"

#include <algorithm>
#include <cmath>

namespace quillet::playback::testing {

std::error_code RecordingAudioOutput::open(const AudioFormat& format, std::function<void()> blockDone)
{
    // An output that is already open is closed first, so its unplayed blocks are dropped and
    // "close" is logged before this "open".
    close();
    calls.push_back("open " + std::to_string(format.sampleRate) + "x" + std::to_string(format.channels));
    if (openError_)
        return openError_;
    format_ = format;
    blockDone_ = std::move(blockDone);
    open_ = true;
    paused_ = false;
    played_ = 0;
    return {};
}

std::error_code RecordingAudioOutput::queue(std::span<const std::int16_t> samples)
{
    calls.push_back("queue " + std::to_string(samples.size()));
    if (queueError_)
        return queueError_;
    blocks_.emplace_back(samples.begin(), samples.end());
    return {};
}

void RecordingAudioOutput::pause()
{
    calls.push_back("pause");
    paused_ = true;
}

void RecordingAudioOutput::resume()
{
    calls.push_back("resume");
    paused_ = false;
}

void RecordingAudioOutput::reset()
{
    calls.push_back("reset");
    blocks_.clear();
    playedOfFront_ = 0;
    played_ = 0;
}

void RecordingAudioOutput::setVolume(double level)
{
    calls.push_back("volume " + std::to_string(std::lround(level * 100)));
    volume_ = level;
}

void RecordingAudioOutput::close()
{
    if (!open_)
        return;
    calls.push_back("close");
    blocks_.clear();
    playedOfFront_ = 0;
    open_ = false;
}

void RecordingAudioOutput::play(std::uint64_t frames)
{
    if (!open_ || paused_)
        return;
    const std::size_t channels = format_.channels;
    while (frames > 0 && !blocks_.empty()) {
        const std::vector<std::int16_t>& block = blocks_.front();
        // Counts in samples and takes no more than the front block has left: with 2 channels, 100
        // frames ask for 200 samples, and a block with 150 left gives 150, which is 75 frames.
        const std::size_t take = std::min<std::uint64_t>(frames * channels, block.size() - playedOfFront_);
        heard.insert(heard.end(), block.begin() + playedOfFront_, block.begin() + playedOfFront_ + take);
        playedOfFront_ += take;
        played_ += take / channels;
        frames -= take / channels;
        if (playedOfFront_ == block.size()) {
            blocks_.pop_front();
            playedOfFront_ = 0;
            blockDone_();
        }
    }
}

void RecordingAudioOutput::playBlocks(std::size_t count)
{
    for (std::size_t i = 0; i < count && !blocks_.empty() && open_ && !paused_; ++i)
        play((blocks_.front().size() - playedOfFront_) / format_.channels);
}

} // namespace quillet::playback::testing

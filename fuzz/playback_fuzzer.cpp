// The player's engine on a file of the fuzzer's bytes, as QWF recording or
// WAVE file, at the speed and with the read failure the bytes choose: played
// to the end, sought into, and played to the end again.

#include <fuzzer/FuzzedDataProvider.h>

#include "Require.h"
#include "playback/PlaybackEngine.h"
#include "platform/testing/MemoryFileSystem.h"

using namespace quillet;
using fuzz::Require;

namespace {

// Plays to the end: the blocks follow one another within the recording.
std::uint64_t PlayToEnd(playback::PlaybackEngine& engine, std::uint64_t from)
{
    const playback::RecordingInfo& info = engine.info();
    playback::Block block;
    std::uint64_t samples = 0;
    while (engine.next(block)) {
        // from is 0 or the seek's result, so the first block must begin exactly there and each
        // later one at the previous block's end.
        Require(block.sourceStart == from, "a block starts where the last one ended");
        Require(block.sourceStart <= block.sourceEnd && block.sourceEnd <= info.length,
                "a block lies in the recording");
        // samples holds interleaved values, so its size must be a multiple of channels.
        Require(block.samples.size() % info.channels == 0, "a block holds whole sample frames");
        from = block.sourceEnd;
        // Counts values, not frames: a stereo frame adds two.
        samples += block.samples.size();
    }
    // next is called once more after returning false, which must not start the recording again.
    Require(!engine.next(block), "the end stays the end");
    return samples;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    // An index into kSpeeds; the range keeps it valid whatever the bytes.
    const auto speed = input.ConsumeIntegralInRange<std::size_t>(0, playback::kSpeeds.size() - 1);
    const auto seekTo = input.ConsumeIntegral<std::uint32_t>();
    // Zero leaves reads working; any other value goes to failReadsAfter.
    const auto readable = input.ConsumeIntegral<std::uint32_t>();
    const platform::testing::Bytes content = platform::testing::ToBytes(input.ConsumeRemainingBytes<std::uint8_t>());

    platform::testing::MemoryFileSystem files;
    files.put("/rec/IC_A0001.QWF", content);
    if (readable != 0)
        files.failReadsAfter(readable);
    {
        // Scoped so the recording and engine are gone before the check that no file stays open.
        playback::OpenedRecording opened = playback::OpenRecording(files, "/rec/IC_A0001.QWF");
        // A file that doesn't open as a recording ends the run without a check.
        if (!opened.recording)
            return 0;
        playback::PlaybackEngine engine(std::move(opened.recording));
        const playback::RecordingInfo info = engine.info();
        Require(info.sampleRate > 0 && (info.channels == 1 || info.channels == 2), "a playable format");
        // setSpeed must succeed exactly when the engine can change speed, whatever speed was
        // chosen.
        Require(engine.setSpeed(speed) == engine.canChangeSpeed(), "speeds change for changer sound only");

        const std::uint64_t whole = PlayToEnd(engine, 0);
        // Another speed changes the number of values, so the total is checked only at normal speed
        // or where speed can't change; a problem met while playing, such as a read failure, waives
        // it.
        if (speed == playback::kNormalSpeed || !engine.canChangeSpeed())
            Require(whole == (engine.problem() ? whole : info.length * info.channels),
                    "at normal speed the whole recording plays, sample for sample");
        // seekTo may lie past the end, so the landing point is bounded by both it and the length.
        const std::uint64_t from = engine.seek(seekTo);
        Require(from <= std::min<std::uint64_t>(seekTo, info.length), "a seek lands at or before its position");
        PlayToEnd(engine, from);
    }
    Require(files.openFiles() == 0, "the recording is closed");
    Require(*files.find("/rec/IC_A0001.QWF") == content, "playing never changes the file");
    return 0;
}

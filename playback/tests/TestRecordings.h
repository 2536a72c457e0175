#pragma once
// Helpers of the player's tests: the codec's vectors as files to play, and
// what the decoder and the speed changer give for them, worked out with the
// codec's own objects.

#include <cstdint>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "playback/PlaybackEngine.h"
#include "playback/Speeds.h"

namespace quillet::playback::testing {

using convert::testing::Bytes;
using Samples = std::vector<std::int16_t>;

// A file of the codec vectors, by its path below their folder.
Bytes VectorFile(const std::string& relative);
// The speech vector coded in `mode`, with the header's rate set to `sampleRate`
// (the frames code the same samples at any rate).
Bytes SpeechRecording(unsigned mode, std::uint16_t sampleRate = 8000);
// What decoding the speech vector of `mode` gives.
Samples DecodedSpeech(unsigned mode);

// The speed changer's own output for `input` (whole frames of `frameLength`)
// at `speed`, from a reset, and two silent frames after it.
Samples ChangerOutput(const Samples& input, int frameLength, std::size_t speed);
// The effects over `input` at normal speed: the changer's output without its
// silent lead-in, as long as the input.
Samples EffectsOutput(const Samples& input, int frameLength, VoiceEffects effects);

// Every block the engine gives from where it is to the end, one after the other.
Samples PlayToEnd(PlaybackEngine& engine);

// Little-endian 16-bit samples.
Bytes ToBytes(const Samples& samples);

} // namespace quillet::playback::testing

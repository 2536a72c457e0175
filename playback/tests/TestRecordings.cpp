/*
 * Builds test inputs and expected outputs from the codec's vector files: the bytes of a coded
 * recording with its rate patched into the header, the PCM its decoding gives, and what a freshly
 * reset speed changer produces for given samples. Both changer runs share one helper that feeds
 * whole frames followed by trailing silence; the effects variant then cuts away the changer's
 * lead-in. PlayToEnd drains an engine block by block, and ToBytes turns samples into little-endian
 * bytes.
 */
#include "TestRecordings.h"

#include <algorithm>

#include "qwfc/speed_changer.h"
#include "test_files.h"

namespace quillet::playback::testing {

Bytes VectorFile(const std::string& relative)
{
    const std::vector<std::uint8_t> bytes = qwfc::testing::ReadBytes(qwfc::testing::VectorPath(relative));
    Bytes out(bytes.size());
    std::transform(bytes.begin(), bytes.end(), out.begin(), [](std::uint8_t b) { return std::byte{b}; });
    return out;
}

Bytes SpeechRecording(unsigned mode, std::uint16_t sampleRate)
{
    Bytes qwf = VectorFile("expected/speech-a.m" + std::to_string(mode) + ".qwf");
    // Bytes 4 and 5 carry the rate little-endian: 8000 (0x1F40) is written 0x40 then 0x1F.
    qwf[4] = std::byte(sampleRate & 0xFF);
    qwf[5] = std::byte(sampleRate >> 8);
    return qwf;
}

Samples DecodedSpeech(unsigned mode)
{
    return qwfc::testing::ReadPcm(qwfc::testing::VectorPath("expected/speech-a.m" + std::to_string(mode) + ".dec.raw"));
}

namespace {

// Runs `input` and then `silentFrames` frames of silence through a changer reset with `flags`.
Samples ThroughChanger(const Samples& input, int frameLength, int flags, int silentFrames)
{
    qwfc::SpeedChanger changer;
    changer.reset(flags);
    Samples padded = input;
    // resize pads with zeros, so the changer gets silentFrames frames of silence after the input;
    // the input must be whole frames for each step of the loop below to stay inside.
    padded.resize(input.size() + static_cast<std::size_t>(silentFrames * frameLength));
    Samples out;
    // Room for twice a frame per call; only the first `written` samples of it are kept.
    Samples frameOut(2 * static_cast<std::size_t>(frameLength));
    for (std::size_t at = 0; at < padded.size(); at += frameLength) {
        const int written = changer.process(flags, padded.data() + at, frameLength, frameOut.data());
        out.insert(out.end(), frameOut.begin(), frameOut.begin() + written);
    }
    return out;
}

} // namespace

Samples ChangerOutput(const Samples& input, int frameLength, std::size_t speed)
{
    return ThroughChanger(input, frameLength, qwfc::SpeedStepFlags(kSpeeds[speed].changerStep), 2);
}

Samples EffectsOutput(const Samples& input, int frameLength, VoiceEffects effects)
{
    const Samples out =
        ThroughChanger(input, frameLength, qwfc::VoiceEffectFlags(effects.pitchStep, effects.effect), 1);
    // The first kSpeedChangerHistory samples are the changer's lead-in; the next input.size()
    // samples line up with the input.
    const auto start = out.begin() + qwfc::kSpeedChangerHistory;
    return Samples(start, start + static_cast<std::ptrdiff_t>(input.size()));
}

Samples PlayToEnd(PlaybackEngine& engine)
{
    Samples out;
    Block block;
    // next fills the block and returns false once nothing is left, which ends the loop.
    while (engine.next(block))
        out.insert(out.end(), block.samples.begin(), block.samples.end());
    return out;
}

Bytes ToBytes(const Samples& samples)
{
    Bytes out;
    out.reserve(samples.size() * 2);
    for (const std::int16_t s : samples) {
        // The cast keeps the bit pattern: -1 becomes 0xFFFF and is written FF FF; 0x1234 is
        // written 34 then 12.
        const auto value = static_cast<std::uint16_t>(s);
        out.push_back(std::byte(value & 0xFF));
        out.push_back(std::byte(value >> 8));
    }
    return out;
}

} // namespace quillet::playback::testing

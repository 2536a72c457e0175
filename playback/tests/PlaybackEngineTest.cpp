// The engine against the codec's vectors: every mode and rate at normal speed
// gives the decoder's output, every speed the speed changer's, seeks go on
// with what the decoder gives there; WAVE files play as they are; damaged
// files play what they can and say where they stopped, others say why not.

#include "playback/PlaybackEngine.h"

#include <gtest/gtest.h>

#include "TestRecordings.h"
#include "platform/testing/FaultyFileSystem.h"
#include "qwfc/modes.h"

namespace quillet::playback::testing {
namespace {

using convert::testing::Le16;
using convert::testing::Le32;
using convert::testing::MonoWave;
using convert::testing::PcmFormat;
using convert::testing::RiffBuilder;
using convert::testing::TempFolder;
using convert::testing::WriteAll;

// The coding modes the mode-by-mode tests go through; the values are passed to `SpeechRecording`,
// `DecodedSpeech` and `qwfc::FindMode`.
constexpr std::array<unsigned, 6> kModes = {0, 1, 2, 4, 5, 6};
// Indices into `kSpeeds`, as `setSpeed` takes them.
constexpr std::size_t kSlowest = 0;
constexpr std::size_t kTwoThirds = 4; // 0.67x
constexpr std::size_t kFastest = 12;

class PlaybackEngineTest : public ::testing::Test {
protected:
    // The engine of a file holding `content`.
    std::unique_ptr<PlaybackEngine> engineOf(const Bytes& content, const std::string& name = "memo.qwf")
    {
        // The file is written through `files_`, so faults set on that file system apply when the
        // engine reads it.
        const std::string path = folder_.path(name);
        WriteAll(files_, path, content);
        OpenedRecording opened = OpenRecording(files_, path);
        // A failed open is reported with its problem text, and the null result lets the caller's
        // `ASSERT_TRUE(engine)` stop the case.
        EXPECT_TRUE(opened.recording) << ProblemText(opened.problem, name);
        return opened.recording ? std::make_unique<PlaybackEngine>(std::move(opened.recording)) : nullptr;
    }

    PlaybackProblem problemOf(const Bytes& content, const std::string& name = "memo.qwf")
    {
        WriteAll(files_, folder_.path(name), content);
        OpenedRecording opened = OpenRecording(files_, folder_.path(name));
        EXPECT_FALSE(opened.recording);
        return opened.problem;
    }

    platform::testing::FaultyFileSystem files_;
    TempFolder folder_;
};

TEST_F(PlaybackEngineTest, EveryModeAndRateAtNormalSpeedGivesTheDecodersOutput)
{
    for (const unsigned mode : kModes) {
        for (const std::uint16_t rate : {8000, 16000}) {
            SCOPED_TRACE("mode " + std::to_string(mode) + " at " + std::to_string(rate));
            const auto engine = engineOf(SpeechRecording(mode, rate));
            ASSERT_TRUE(engine);
            const Samples decoded = DecodedSpeech(mode);
            EXPECT_EQ(engine->outputFormat(), (AudioFormat{rate, 1}));
            EXPECT_EQ(engine->info().length, decoded.size());
            EXPECT_TRUE(engine->canChangeSpeed());

            Samples played;
            Block block;
            std::uint64_t end = 0;
            while (engine->next(block)) {
                // At normal speed each block must start where the last one ended, and cover
                // exactly as many source samples as it holds.
                EXPECT_EQ(block.sourceStart, end) << "blocks follow one another";
                EXPECT_EQ(block.sourceEnd - block.sourceStart, block.samples.size());
                end = block.sourceEnd;
                played.insert(played.end(), block.samples.begin(), block.samples.end());
            }
            EXPECT_EQ(played, decoded);
            EXPECT_EQ(end, decoded.size());
            EXPECT_FALSE(engine->problem());
        }
    }
}

TEST_F(PlaybackEngineTest, EverySpeedGivesTheSpeedChangersOutput)
{
    // Each speed is checked in two modes, which may differ in `pcmFrame`.
    for (const unsigned mode : {0u, 5u}) {
        const Samples decoded = DecodedSpeech(mode);
        const int frameLength = qwfc::FindMode(mode)->pcmFrame;
        for (std::size_t speed = 0; speed < kSpeeds.size(); ++speed) {
            // Normal speed is covered by the mode-by-mode test above.
            if (speed == kNormalSpeed)
                continue;
            SCOPED_TRACE(std::string(kSpeeds[speed].name) + " in mode " + std::to_string(mode));
            const auto engine = engineOf(SpeechRecording(mode));
            ASSERT_TRUE(engine->setSpeed(speed));
            const Samples played = PlayToEnd(*engine);
            // The expected frame count is the whole frames of the decoded speech plus
            // `SpeedProcessor::kTailFrames`; each frame gives `SpeedOutputCount` samples for that
            // speed's changer step.
            const std::size_t frames = decoded.size() / frameLength + SpeedProcessor::kTailFrames;
            EXPECT_EQ(played.size(), frames * qwfc::SpeedOutputCount(kSpeeds[speed].changerStep, frameLength));
            EXPECT_EQ(played, ChangerOutput(decoded, frameLength, speed));
        }
    }
}

TEST_F(PlaybackEngineTest, EffectsAreTheChangersWithoutItsDelay)
{
    const Samples decoded = DecodedSpeech(2);
    for (const VoiceEffects effects :
         {VoiceEffects{0, qwfc::VoiceEffect::Vibrato}, VoiceEffects{0, qwfc::VoiceEffect::LongEcho},
          VoiceEffects{3, qwfc::VoiceEffect::None}, VoiceEffects{7, qwfc::VoiceEffect::ShortEcho}}) {
        SCOPED_TRACE(std::to_string(effects.pitchStep) + " " + std::string(EffectName(effects.effect)));
        const auto engine = engineOf(SpeechRecording(2));
        ASSERT_TRUE(engine->setEffects(effects));
        // A pitch step one past `qwfc::kPitchShiftSteps` and a speed index one past the end of
        // `kSpeeds` are both refused, and neither refusal changes the effects already set.
        EXPECT_FALSE(engine->setEffects({qwfc::kPitchShiftSteps + 1, qwfc::VoiceEffect::None}));
        EXPECT_FALSE(engine->setSpeed(kSpeeds.size()));
        EXPECT_EQ(engine->effects(), effects);
        // Mode 2 is compared frame by frame with 240-sample frames.
        EXPECT_EQ(PlayToEnd(*engine), EffectsOutput(decoded, 240, effects));
    }
}

TEST_F(PlaybackEngineTest, SeeksGoOnWithTheDecodersOutputFromTheStartOfAFrame)
{
    for (const unsigned mode : kModes) {
        const Samples decoded = DecodedSpeech(mode);
        const std::size_t frameLength = qwfc::FindMode(mode)->pcmFrame;
        const auto engine = engineOf(SpeechRecording(mode));
        // Beyond the end, far into the recording, back to within the first
        // frames, and forward by less than a frame.
        for (const std::uint64_t position : {decoded.size() + 5, std::uint64_t{24817}, std::uint64_t{frameLength + 17},
                                             std::uint64_t{frameLength + 19}, std::uint64_t{0}}) {
            SCOPED_TRACE("mode " + std::to_string(mode) + " at " + std::to_string(position));
            // The expected start clamps the position to the length, then rounds it down to a frame
            // start: with 240-sample frames, 257 and 259 both give 240, so the second seek stays
            // in the same frame.
            const std::uint64_t start = std::min<std::uint64_t>(position, decoded.size()) / frameLength * frameLength;
            EXPECT_EQ(engine->seek(position), start);
            EXPECT_EQ(PlayToEnd(*engine), Samples(decoded.begin() + static_cast<std::ptrdiff_t>(start), decoded.end()));
        }
    }
}

TEST_F(PlaybackEngineTest, SpeedChangesWhilePlayingLoseNothing)
{
    const Samples decoded = DecodedSpeech(4);
    const auto engine = engineOf(SpeechRecording(4));
    Samples played;
    Block block;
    const auto playBlocks = [&](int count) {
        for (int i = 0; i < count && engine->next(block); ++i)
            played.insert(played.end(), block.samples.begin(), block.samples.end());
    };
    // The first three blocks play at normal speed; they must match the start of the decoded
    // speech.
    playBlocks(3);
    const Samples before = played;
    // Five blocks at each speed in turn, ending back at normal speed for the rest of the
    // recording.
    for (const std::size_t speed : {kTwoThirds, kFastest, kSlowest, kNormalSpeed}) {
        ASSERT_TRUE(engine->setSpeed(speed));
        playBlocks(5);
    }
    playBlocks(1000);
    EXPECT_EQ(before, Samples(decoded.begin(), decoded.begin() + static_cast<std::ptrdiff_t>(before.size())));
    // Back at normal speed it plays the recording where it is, to its last sample.
    const std::size_t tail = 16000;
    ASSERT_GT(played.size(), tail);
    EXPECT_EQ(Samples(played.end() - tail, played.end()), Samples(decoded.end() - tail, decoded.end()));
}

TEST_F(PlaybackEngineTest, WaveFilesPlayAsTheyAre)
{
    const Bytes samples = convert::testing::TestSamples(8000 * 2 + 77, 5);
    Samples asWritten(samples.size() / 2);
    // Samples are read low byte first, two bytes each; an odd trailing byte is dropped by the
    // halving.
    for (std::size_t i = 0; i < asWritten.size(); ++i)
        asWritten[i] = static_cast<std::int16_t>(std::to_integer<int>(samples[2 * i]) |
                                                 std::to_integer<int>(samples[2 * i + 1]) << 8);
    Bytes eightBit;
    Samples eightBitPlayed;
    for (int i = 0; i < 1000; ++i) {
        eightBit.push_back(std::byte(i * 7 % 256));
        // 8-bit data is unsigned around 128 and is expected scaled by 256: the byte 7 plays as (7
        // - 128) * 256 = -30976.
        eightBitPlayed.push_back(static_cast<std::int16_t>((i * 7 % 256 - 128) * 256));
    }
    struct Case {
        const char* name;
        Bytes file;
        AudioFormat format;
        Samples played;
    };
    for (const Case& c : {
             Case{"the program's own", MonoWave(8000, samples), {8000, 1}, asWritten},
             Case{"stereo",
                  RiffBuilder().chunk("fmt ", PcmFormat(2, 44100, 16)).chunk("data", samples).build(),
                  {44100, 2},
                  Samples(asWritten.begin(), asWritten.end() - 1)},
             Case{"8-bit",
                  RiffBuilder().chunk("fmt ", PcmFormat(1, 22050, 8)).chunk("data", eightBit).build(),
                  {22050, 1},
                  eightBitPlayed},
             Case{"a few hertz",
                  RiffBuilder().chunk("fmt ", PcmFormat(1, 5, 16)).chunk("data", samples).build(),
                  {5, 1},
                  asWritten},
         }) {
        SCOPED_TRACE(c.name);
        const auto engine = engineOf(c.file, "sound.wav");
        ASSERT_TRUE(engine);
        EXPECT_EQ(engine->outputFormat(), c.format);
        // `length` counts frames, not samples, hence the division by the channel count.
        EXPECT_EQ(engine->info().length, c.played.size() / c.format.channels);
        // Only the 8000 Hz cases may change speed; elsewhere `setSpeed` must fail and the speed
        // stays normal.
        EXPECT_EQ(engine->canChangeSpeed(), c.format.sampleRate == 8000);
        EXPECT_EQ(engine->setSpeed(kTwoThirds), engine->canChangeSpeed());
        EXPECT_EQ(engine->speed(), engine->canChangeSpeed() ? kTwoThirds : kNormalSpeed);
        engine->setSpeed(kNormalSpeed);
        EXPECT_EQ(PlayToEnd(*engine), c.played);
    }

    // At another speed the end is made a whole frame with silence first.
    const auto engine = engineOf(MonoWave(8000, samples), "sound.wav");
    engine->setSpeed(kTwoThirds);
    Samples padded = asWritten;
    // The length is rounded up to whole 240-sample frames with zeros: 8038 samples become 34
    // frames, 8160 samples.
    padded.resize((asWritten.size() + 239) / 240 * 240);
    EXPECT_EQ(PlayToEnd(*engine), ChangerOutput(padded, 240, kTwoThirds));
}

TEST_F(PlaybackEngineTest, DamagedFilesPlayWhatCanBeDecodedAndSayWhereTheyStopped)
{
    const Bytes qwf = SpeechRecording(5);
    const Samples decoded = DecodedSpeech(5);
    // The test takes a mode 5 file as a 16-byte header followed by 120-byte frames, each decoding
    // to 240 samples.
    const std::size_t header = 16;
    const std::size_t frameBytes = 120;
    const auto framesOf = [&](std::size_t frames) {
        return Samples(decoded.begin(), decoded.begin() + static_cast<std::ptrdiff_t>(frames * 240));
    };
    const Bytes samples = convert::testing::TestSamples(3000, 9);
    const Bytes wave = MonoWave(8000, samples);
    // The undamaged WAVE file's own playback is the reference the damaged WAVE cases are cut from.
    const Samples waveSamples = [&] {
        const auto engine = engineOf(wave, "whole.wav");
        return PlayToEnd(*engine);
    }();
    const auto waveFirst = [&](std::size_t count) {
        return Samples(waveSamples.begin(), waveSamples.begin() + static_cast<std::ptrdiff_t>(count));
    };

    struct Case {
        const char* name;
        std::string file;
        Bytes content;
        std::uint64_t readableBytes; // reads beyond fail; all when 0
        ProblemKind kind;
        Samples played;
    };
    const Case cases[] = {
        {"QWF cut within a frame", "memo.qwf", Bytes(qwf.begin(), qwf.begin() + header + 30 * frameBytes + 7), 0,
         ProblemKind::Truncated, framesOf(30)},
        {"QWF unreadable midway", "memo.qwf", qwf, header + 40 * frameBytes + 5, ProblemKind::ReadFailed, framesOf(40)},
        {"WAVE cut short", "sound.wav", Bytes(wave.begin(), wave.begin() + 44 + 2001), 0, ProblemKind::Truncated,
         waveFirst(1000)},
        {"WAVE unreadable midway", "sound.wav", wave, 44 + 2 * 2400 + 1, ProblemKind::ReadFailed, waveFirst(2400)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's read fault so that it cannot carry over to this file.
        files_.clearFaults();
        if (c.readableBytes != 0)
            files_.failReadsOf(folder_.path(c.file), c.readableBytes);
        const auto engine = engineOf(c.content, c.file);
        ASSERT_TRUE(engine);
        EXPECT_EQ(PlayToEnd(*engine), c.played);
        ASSERT_TRUE(engine->problem());
        EXPECT_EQ(engine->problem()->kind, c.kind);
        // The position reported is the time of the last sample played.
        EXPECT_EQ(engine->problem()->position, engine->info().time(c.played.size()));
        // An error code comes only with a failed read, not with a file that is cut short.
        EXPECT_EQ(static_cast<bool>(engine->problem()->error), c.kind == ProblemKind::ReadFailed);
        // Sought back, the file plays again as far as before.
        engine->seek(0);
        EXPECT_FALSE(engine->problem());
        EXPECT_EQ(PlayToEnd(*engine), c.played);
    }
}

TEST_F(PlaybackEngineTest, FilesThatCannotBePlayedSayWhy)
{
    Bytes unknownMode = SpeechRecording(5);
    // The byte at offset 6 is set to 3; the case expects `UnknownCoding`.
    unknownMode[6] = std::byte{3};
    Bytes longHeader = SpeechRecording(5);
    // Truncated to 30 bytes, with byte 12 changed to 40; the case expects `Damaged`.
    longHeader.resize(30);
    longHeader[12] = std::byte{40};
    const Bytes wave24 = RiffBuilder().chunk("fmt ", PcmFormat(1, 8000, 24)).chunk("data", Bytes(300)).build();
    const Bytes noData = RiffBuilder().chunk("fmt ", PcmFormat(1, 8000, 16)).build();
    // `makeFolder` returns an empty error code on success; the folder's name ends in .qwf, so
    // opening it must fail as `CannotOpen`.
    ASSERT_FALSE(files_.makeFolder(folder_.path("folder.qwf")));

    struct Case {
        std::string name;
        Bytes content; // none: the file is not written
        ProblemKind kind;
        std::string text;
    };
    const Case cases[] = {
        {"missing.qwf", {}, ProblemKind::CannotOpen, ""},
        {"folder.qwf", {}, ProblemKind::CannotOpen, ""},
        {"notes.txt", Bytes(40, std::byte{'x'}), ProblemKind::NotARecording,
         "notes.txt is neither a QWF recording nor a WAVE file."},
        {"mode3.qwf", unknownMode, ProblemKind::UnknownCoding, ""},
        {"short.qwf", longHeader, ProblemKind::Damaged, "short.qwf is damaged: it holds no sound that can be played."},
        {"deep.wav", wave24, ProblemKind::UnsupportedWave,
         "deep.wav holds mono, 8000 Hz, 24-bit sound; the player plays WAVE files of 8-bit or 16-bit PCM, mono or "
         "stereo."},
        {"nodata.wav", noData, ProblemKind::Damaged, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder_.path(c.name);
        // Empty content leaves nothing written: missing.qwf stays absent and folder.qwf stays a
        // folder.
        if (!c.content.empty())
            WriteAll(files_, path, c.content);
        const OpenedRecording opened = OpenRecording(files_, path);
        EXPECT_FALSE(opened.recording);
        EXPECT_EQ(opened.problem.kind, c.kind);
        // An error code comes only with `CannotOpen`; the other kinds come from what the file
        // holds.
        EXPECT_EQ(static_cast<bool>(opened.problem.error), c.kind == ProblemKind::CannotOpen);
        // An empty expected text means the wording is not checked for that case.
        if (!c.text.empty()) {
            EXPECT_EQ(ProblemText(opened.problem, c.name), c.text);
        }
    }
}

TEST(ProblemText, TellsWhereAndWhy)
{
    using namespace std::chrono_literals;
    // Times are cut down to whole seconds: 75.999 s is 75 s, shown as 1:15.
    EXPECT_EQ(ProblemText({ProblemKind::Truncated, {}, {}, 75'999ms}, "a.qwf"),
              "a.qwf is cut short: it plays up to 1:15.");
    // 4506 s is shown as 75:06; minutes go on past 59 and do not become hours.
    EXPECT_EQ(
        ProblemText({ProblemKind::ReadFailed, std::make_error_code(std::errc::io_error), {}, 4'506'000ms}, "a.qwf"),
        "a.qwf could not be read beyond 75:06: " + std::make_error_code(std::errc::io_error).message() + ".");
    EXPECT_EQ(TimeText(0ms), "0:00");
    EXPECT_EQ(TimeText(9'999ms), "0:09");
}

TEST(RecordingTypeText, NamesTheQualityOrTheWaveFormat)
{
    const struct {
        RecordingInfo info;
        const char* text;
    } cases[] = {
        {{RecordingKind::Qwf, 8000, 1, 4}, "SP, 8 kHz"},
        {{RecordingKind::Qwf, 16000, 1, 4}, "HQ, 16 kHz"},
        {{RecordingKind::Qwf, 12000, 1, 0}, "SLP, 12 kHz"},
        {{RecordingKind::Qwf, 8000, 1, 6}, "QWF mode 6, 8 kHz"},
        {{RecordingKind::Wave, 8000, 1}, "WAVE, 8 kHz mono"},
        {{RecordingKind::Wave, 44100, 2}, "WAVE, 44.1 kHz stereo"},
        {{RecordingKind::Wave, 22050, 1}, "WAVE, 22.05 kHz mono"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecordingTypeText(c.info), c.text);
}

} // namespace
} // namespace quillet::playback::testing

#include "convert/Conversion.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/testing/DeepFolders.h"
#include "platform/testing/FaultyFileSystem.h"
#include "qwfc/coder.h"
#include "qwfc/header.h"
#include "qwfc/modes.h"
#include "recorder/Strings.h"
#include "recorder/testing/JobDoubles.h"

namespace quillet::convert {
namespace {

using namespace testing;
using platform::testing::FaultyFileSystem;
using recorder::EndCode;
using recorder::ProgressPhase;
using recorder::testing::RecordingSink;
using recorder::testing::ScriptedPrompt;
namespace text = recorder::text;

// A QWF stream coded straight with the codec's own objects, and the samples
// decoding it gives: what the conversions must reproduce.
struct QwfStream {
    Bytes header;
    Bytes frames;
    Bytes decoded; // little-endian samples
};

QwfStream encodeStream(std::uint16_t rate, std::uint16_t mode, const Bytes& samples)
{
    const auto info = *qwfc::findMode(mode);
    auto encoder = qwfc::makeEncoder(mode);
    auto decoder = qwfc::makeDecoder(mode);
    QwfStream stream;
    const auto made = qwfc::makeHeader(rate, mode);
    stream.header.resize(qwfc::kLongHeaderBytes);
    qwfc::writeLongHeader(made.header, reinterpret_cast<std::uint8_t*>(stream.header.data()));
    const std::size_t frameSamples = info.pcmFrame;
    std::vector<std::int16_t> pcm(frameSamples);
    std::vector<std::uint8_t> frame(info.frameBytes);
    for (std::size_t at = 0; at < samples.size(); at += frameSamples * 2) {
        std::fill(pcm.begin(), pcm.end(), 0);
        for (std::size_t i = 0; i < frameSamples && at + 2 * i + 1 < samples.size(); ++i)
            pcm[i] = static_cast<std::int16_t>(std::to_integer<int>(samples[at + 2 * i]) |
                                               std::to_integer<int>(samples[at + 2 * i + 1]) << 8);
        encoder->encode(pcm.data(), frame.data());
        for (auto b : frame)
            stream.frames.push_back(std::byte{b});
        decoder->decode(frame.data(), pcm.data());
        for (auto s : pcm) {
            const Bytes sample = le16(static_cast<std::uint16_t>(s));
            stream.decoded.insert(stream.decoded.end(), sample.begin(), sample.end());
        }
    }
    return stream;
}

class ConversionTest : public ::testing::Test {
protected:
    FaultyFileSystem files_;
    TempFolder folder_;
    std::unique_ptr<StreamCoder> coder_ = makeReentrantCoder();
    ScriptedPrompt prompt_{recorder::Answer::Yes};
    RecordingSink progress_;
    recorder::CancelFlag cancel_{false};
    ConversionContext context_{files_, *coder_, progress_, cancel_, prompt_};
    ConversionPaths toWave_{folder_.path("memo.qwf"), folder_.path("memo.WAV")};
    // Names apart from toWave_'s even where letter case does not count.
    ConversionPaths toQwf_{folder_.path("speech.wav"), folder_.path("speech.QWF")};

    void expectFailure(EndCode code, int toldId, const std::string& target)
    {
        EXPECT_EQ(code, EndCode::Failed);
        ASSERT_EQ(prompt_.told.size(), 1u);
        EXPECT_EQ(prompt_.told[0].id, toldId);
        EXPECT_EQ(prompt_.told[0].text, recorder::textOf(toldId));
        EXPECT_FALSE(exists(files_, target)) << "a failed conversion leaves no target";
        expectEndedWith(EndCode::Failed);
    }

    void expectEndedWith(EndCode code)
    {
        ASSERT_FALSE(progress_.reports.empty());
        EXPECT_EQ(progress_.reports.back().phase, ProgressPhase::End);
        EXPECT_EQ(progress_.reports.back().value, static_cast<int>(code));
        for (std::size_t i = 0; i + 1 < progress_.reports.size(); ++i)
            EXPECT_NE(progress_.reports[i].phase, ProgressPhase::End) << "End comes once, last";
    }
};

std::vector<std::int64_t> oneToNinetyNine()
{
    std::vector<std::int64_t> out;
    for (int p = 1; p <= 99; ++p)
        out.push_back(p);
    return out;
}

// ---- QWF to WAVE

class QwfToWaveModes : public ConversionTest, public ::testing::WithParamInterface<std::uint16_t> {};

TEST_P(QwfToWaveModes, HundredFramesGiveTheDecodedSamples)
{
    const std::uint16_t mode = GetParam();
    const auto info = *qwfc::findMode(mode);
    const QwfStream stream = encodeStream(8000, mode, testSamples(100 * info.pcmFrame));
    ASSERT_EQ(stream.frames.size(), 100u * info.frameBytes);
    writeAll(files_, toWave_.source, stream.header + stream.frames);

    EXPECT_EQ(convertQwfToWave(toWave_, context_), EndCode::Done);

    const auto wave = readAll(files_, toWave_.target);
    ASSERT_TRUE(wave);
    const std::uint32_t dataBytes = 100u * info.pcmFrame * 2;
    EXPECT_EQ(*wave, tag("RIFF") + le32(38 + dataBytes) + tag("WAVE") + tag("fmt ") + le32(18) + le16(1) + le16(1) +
                         le32(8000) + le32(16000) + le16(2) + le16(16) + le16(0) + tag("data") + le32(dataBytes) +
                         stream.decoded);
    EXPECT_EQ(progress_.reports.front().phase, ProgressPhase::Start);
    EXPECT_EQ(progress_.values(ProgressPhase::Progress), oneToNinetyNine());
    expectEndedWith(EndCode::Done);
    EXPECT_TRUE(prompt_.told.empty());
}

INSTANTIATE_TEST_SUITE_P(Adpcm, QwfToWaveModes, ::testing::Values(4, 5, 6));

TEST_F(ConversionTest, QwfToWaveReadsFramesAfterAShortHeader)
{
    const QwfStream stream = encodeStream(12000, 5, testSamples(3 * 240));
    // Mode 5 at 12000 Hz in the 4-byte form: the type byte holds the rate code 1.
    const Bytes shortHeader = {std::byte{'Q'}, std::byte{'W'}, std::byte{'F'}, std::byte{0x15}};
    writeAll(files_, toWave_.source, shortHeader + stream.frames);

    EXPECT_EQ(convertQwfToWave(toWave_, context_), EndCode::Done);
    const auto wave = readAll(files_, toWave_.target);
    ASSERT_TRUE(wave);
    ASSERT_EQ(wave->size(), 46u + stream.decoded.size());
    EXPECT_EQ(Bytes(wave->begin() + 24, wave->begin() + 28), le32(12000));
    EXPECT_EQ(Bytes(wave->begin() + 46, wave->end()), stream.decoded);
}

TEST_F(ConversionTest, QwfToWaveHonoursALongerHeaderAndDropsAPartialFrame)
{
    const QwfStream stream = encodeStream(16000, 4, testSamples(4 * 240));
    Bytes header = stream.header;
    header[12] = std::byte{40}; // header_length: the frames start at offset 40
    writeAll(files_, toWave_.source, header + Bytes(24, std::byte{0x5A}) + stream.frames + Bytes(89, std::byte{7}));

    EXPECT_EQ(convertQwfToWave(toWave_, context_), EndCode::Done);
    const auto wave = readAll(files_, toWave_.target);
    ASSERT_TRUE(wave);
    EXPECT_EQ(Bytes(wave->begin() + 46, wave->end()), stream.decoded);
}

TEST_F(ConversionTest, QwfToWaveRefusesWhatIsNoQwfStream)
{
    struct Case {
        const char* name;
        Bytes content;
    };
    const Bytes valid = encodeStream(8000, 5, testSamples(240)).header;
    Bytes badMagic = valid;
    badMagic[0] = std::byte{'X'};
    Bytes wrongFrameBytes = valid;
    wrongFrameBytes[10] = std::byte{24};
    for (const Case& c : {Case{"shorter than a header", Bytes(valid.begin(), valid.begin() + 10)},
                          Case{"bad magic", badMagic}, Case{"frame size not the mode's", wrongFrameBytes}}) {
        SCOPED_TRACE(c.name);
        prompt_.told.clear();
        progress_.reports.clear();
        writeAll(files_, toWave_.source, c.content);
        expectFailure(convertQwfToWave(toWave_, context_), text::kCannotConvert, toWave_.target);
    }
}

TEST_F(ConversionTest, QwfToWaveReportsAMissingSource)
{
    expectFailure(convertQwfToWave(toWave_, context_), text::kFileOpenFailed, toWave_.target);
}

TEST_F(ConversionTest, QwfToWaveCancelledMidwayLeavesNoWave)
{
    const QwfStream stream = encodeStream(8000, 6, testSamples(100 * 240));
    writeAll(files_, toWave_.source, stream.header + stream.frames);
    progress_.cancelAtPercent(cancel_, 50);

    EXPECT_EQ(convertQwfToWave(toWave_, context_), EndCode::Cancelled);
    EXPECT_FALSE(exists(files_, toWave_.target));
    EXPECT_EQ(progress_.values(ProgressPhase::Progress).back(), 50);
    EXPECT_TRUE(prompt_.told.empty());
    expectEndedWith(EndCode::Cancelled);
}

TEST_F(ConversionTest, QwfToWaveStopsOnAFailingWriteAndRemovesTheWave)
{
    const QwfStream stream = encodeStream(8000, 5, testSamples(50 * 240));
    writeAll(files_, toWave_.source, stream.header + stream.frames);
    // Inside the WAVE header, and among the samples.
    for (const std::uint64_t fits : {20, 46 + 10 * 480}) {
        SCOPED_TRACE(fits);
        prompt_.told.clear();
        progress_.reports.clear();
        files_.failWritesAfter(fits);
        expectFailure(convertQwfToWave(toWave_, context_), text::kFileOpenFailed, toWave_.target);
    }
}

TEST_F(ConversionTest, QwfToWaveStopsOnAFailingRead)
{
    const QwfStream stream = encodeStream(8000, 5, testSamples(50 * 240));
    writeAll(files_, toWave_.source, stream.header + stream.frames);
    files_.failReadsAfter(16 + 20 * 120);
    expectFailure(convertQwfToWave(toWave_, context_), text::kFileOpenFailed, toWave_.target);
}

// ---- WAVE to QWF

class WaveToQwfModes : public ConversionTest, public ::testing::WithParamInterface<std::uint16_t> {};

TEST_P(WaveToQwfModes, CodesEveryFrameOfTheData)
{
    const std::uint16_t mode = GetParam();
    const auto info = *qwfc::findMode(mode);
    const Bytes samples = testSamples(24000); // 48,000 bytes: 100 frames of 240 samples
    writeAll(files_, toQwf_.source, monoWave(8000, samples));

    EXPECT_EQ(convertWaveToQwf(toQwf_, {8000, mode}, context_), EndCode::Done);

    const QwfStream expected = encodeStream(8000, mode, samples);
    const auto qwf = readAll(files_, toQwf_.target);
    ASSERT_TRUE(qwf);
    EXPECT_EQ(qwf->size(), 16u + 100u * info.frameBytes);
    EXPECT_EQ(*qwf, expected.header + expected.frames);
    EXPECT_EQ(progress_.values(ProgressPhase::Progress), oneToNinetyNine());
    expectEndedWith(EndCode::Done);
}

INSTANTIATE_TEST_SUITE_P(Adpcm, WaveToQwfModes, ::testing::Values(4, 5, 6));

TEST_F(ConversionTest, WaveToQwfPadsTheLastFrameWithSilence)
{
    const Bytes samples = testSamples(24050); // 48,100 bytes: 101 frames
    writeAll(files_, toQwf_.source, monoWave(8000, samples));
    EXPECT_EQ(convertWaveToQwf(toQwf_, {8000, 4}, context_), EndCode::Done);
    const QwfStream expected = encodeStream(8000, 4, samples);
    const auto qwf = readAll(files_, toQwf_.target);
    ASSERT_TRUE(qwf);
    EXPECT_EQ(qwf->size(), 16u + 101u * 90u);
    EXPECT_EQ(*qwf, expected.header + expected.frames);
}

TEST_F(ConversionTest, WaveToQwfCodesOnlyTheDataChunk)
{
    const Bytes samples = testSamples(2000);
    const QwfStream expected = encodeStream(8000, 5, samples);
    const Bytes list = tag("INFO") + tag("ICMT") + le32(600) + Bytes(600, std::byte{0x7F});
    const Bytes fmt = pcmFormat(1, 8000, 16);
    struct Case {
        const char* name;
        Bytes file;
    };
    for (const Case& c : {
             Case{"chunk after the data",
                  RiffBuilder().chunk("fmt ", fmt).chunk("data", samples).chunk("LIST", list).build()},
             Case{"chunk between format and data",
                  RiffBuilder().chunk("fmt ", fmt).chunk("LIST", list).chunk("data", samples).build()},
             Case{"data claiming more than the file holds",
                  RiffBuilder().chunk("fmt ", fmt).chunkClaiming("data", 1'000'000, samples).build()},
         }) {
        SCOPED_TRACE(c.name);
        writeAll(files_, toQwf_.source, c.file);
        EXPECT_EQ(convertWaveToQwf(toQwf_, {8000, 5}, context_), EndCode::Done);
        EXPECT_EQ(readAll(files_, toQwf_.target), expected.header + expected.frames);
        ASSERT_FALSE(files_.remove(toQwf_.target));
    }
}

TEST_F(ConversionTest, WaveToQwfTakesTheRateOfTheCodingNotOfTheFile)
{
    writeAll(files_, toQwf_.source, monoWave(16000, testSamples(480)));
    EXPECT_EQ(convertWaveToQwf(toQwf_, {8000, 6}, context_), EndCode::Done);
    const auto qwf = readAll(files_, toQwf_.target);
    ASSERT_TRUE(qwf);
    EXPECT_EQ(Bytes(qwf->begin() + 4, qwf->begin() + 6), le16(8000));
}

TEST_F(ConversionTest, WaveToQwfRefusesUnsupportedWaves)
{
    const Bytes samples = testSamples(480);
    struct Case {
        const char* name;
        Bytes file;
    };
    for (const Case& c : {
             Case{"stereo", RiffBuilder().chunk("fmt ", pcmFormat(2, 8000, 16)).chunk("data", samples).build()},
             Case{"8 bits at 16 kHz",
                  RiffBuilder().chunk("fmt ", pcmFormat(1, 16000, 8)).chunk("data", samples).build()},
             Case{"11025 Hz", monoWave(11025, samples)},
             Case{"12000 Hz", monoWave(12000, samples)},
             Case{"no samples", monoWave(8000, {})},
             Case{"data chunk missing", RiffBuilder().chunk("fmt ", pcmFormat(1, 8000, 16)).build()},
             Case{"data chunk claiming bytes the file lacks",
                  RiffBuilder().chunk("fmt ", pcmFormat(1, 8000, 16)).chunkClaiming("data", 100, {}).build()},
             Case{"no WAVE file", tag("MThd") + le32(6) + Bytes(6)},
         }) {
        SCOPED_TRACE(c.name);
        prompt_.told.clear();
        progress_.reports.clear();
        writeAll(files_, toQwf_.source, c.file);
        expectFailure(convertWaveToQwf(toQwf_, {8000, 4}, context_), text::kWaveFormatUnsupported, toQwf_.target);
        EXPECT_EQ(progress_.reports.size(), 1u) << "no Start for a refused input";
    }
}

TEST_F(ConversionTest, WaveToQwfCancelledMidwayLeavesNoQwf)
{
    writeAll(files_, toQwf_.source, monoWave(8000, testSamples(24000)));
    progress_.cancelAtPercent(cancel_, 30);
    EXPECT_EQ(convertWaveToQwf(toQwf_, {8000, 5}, context_), EndCode::Cancelled);
    EXPECT_FALSE(exists(files_, toQwf_.target));
    EXPECT_EQ(progress_.values(ProgressPhase::Progress).back(), 30);
    expectEndedWith(EndCode::Cancelled);
}

TEST_F(ConversionTest, WaveToQwfStopsOnAFailingWriteAndRemovesTheQwf)
{
    writeAll(files_, toQwf_.source, monoWave(8000, testSamples(24000)));
    files_.failWritesAfter(16 + 30 * 120);
    expectFailure(convertWaveToQwf(toQwf_, {8000, 5}, context_), text::kFileOpenFailed, toQwf_.target);
}

TEST_F(ConversionTest, WaveToQwfStopsOnAFailingRead)
{
    writeAll(files_, toQwf_.source, monoWave(8000, testSamples(24000)));
    files_.failReadsAfter(44 + 10 * 480);
    expectFailure(convertWaveToQwf(toQwf_, {8000, 5}, context_), text::kFileOpenFailed, toQwf_.target);
}

TEST_F(ConversionTest, WaveToQwfWithTheQualityAnswers)
{
    if (!qwfc::makeEncoder(0) || !qwfc::makeEncoder(2))
        GTEST_SKIP() << "this codec build has no CELP coders yet";
    struct Case {
        const char* answer;
        std::uint16_t mode;
        std::size_t size;
    };
    // 48,000 bytes: 100 frames of 240 samples for "SP", 75 of 320 for "LP".
    for (const Case& c : {Case{"SP", 2, 16 + 100 * 24}, Case{"LP", 0, 16 + 75 * 20}}) {
        SCOPED_TRACE(c.answer);
        writeAll(files_, toQwf_.source, monoWave(8000, testSamples(24000)));
        EXPECT_EQ(convertWaveToQwf(toQwf_, *codingForType(c.answer), context_), EndCode::Done);
        const auto qwf = readAll(files_, toQwf_.target);
        ASSERT_TRUE(qwf);
        EXPECT_EQ(qwf->size(), c.size);
        EXPECT_EQ(Bytes(qwf->begin() + 4, qwf->begin() + 8), le16(8000) + le16(c.mode));
    }
}

// A codec build without a coder for the mode asked for.
class CoderlessBuild final : public StreamCoder {
public:
    int openEncode(std::uint16_t, std::uint16_t, QwfHeader&, std::span<std::uint8_t, qwfc::kLongHeaderBytes>) override
    {
        return kNoCoderForMode;
    }
    int openDecode(std::span<const std::uint8_t, qwfc::kLongHeaderBytes>, QwfHeader&) override
    {
        return kNoCoderForMode;
    }
    void encode(const std::int16_t*, std::uint8_t*) override { ADD_FAILURE() << "coded without a coder"; }
    void decode(const std::uint8_t*, std::int16_t*) override { ADD_FAILURE() << "decoded without a coder"; }
};

TEST_F(ConversionTest, ModesWithoutACoderAreRefusedCleanly)
{
    CoderlessBuild coderless;
    const ConversionContext context{files_, coderless, progress_, cancel_, prompt_};
    writeAll(files_, toQwf_.source, monoWave(8000, testSamples(480)));
    expectFailure(convertWaveToQwf(toQwf_, {8000, 2}, context), text::kCannotConvert, toQwf_.target);

    prompt_.told.clear();
    progress_.reports.clear();
    writeAll(files_, toWave_.source, encodeStream(8000, 5, testSamples(480)).header + Bytes(240));
    expectFailure(convertQwfToWave(toWave_, context), text::kCannotConvert, toWave_.target);
}

TEST_F(ConversionTest, QualityAnswersNameTheirCoding)
{
    EXPECT_EQ(codingForType("LP")->mode, 0);
    EXPECT_EQ(codingForType("SP")->mode, 2);
    EXPECT_EQ(codingForType("LP")->sampleRate, 8000);
    EXPECT_EQ(codingForType("SP")->sampleRate, 8000);
    EXPECT_FALSE(codingForType("HQ"));
}

// ---- Both ways, in a folder deeper than the old 260-character limit

TEST_F(ConversionTest, ConvertsInFoldersOfAnyDepth)
{
    std::string deep = folder_.root();
    std::vector<std::string> made;
    while (deep.size() < 400) {
        deep = platform::joinPath(deep, std::string(60, 'f'));
        ASSERT_FALSE(files_.makeFolder(deep)) << deep;
        made.push_back(deep);
    }
    const Bytes samples = testSamples(2400);
    const ConversionPaths toQwf{platform::joinPath(deep, "memo.wav"), platform::joinPath(deep, "memo.QWF")};
    const ConversionPaths toWave{toQwf.target, platform::joinPath(deep, "decoded.WAV")};
    writeAll(files_, toQwf.source, monoWave(8000, samples));
    EXPECT_EQ(convertWaveToQwf(toQwf, {8000, 6}, context_), EndCode::Done);
    EXPECT_EQ(convertQwfToWave(toWave, context_), EndCode::Done);
    const auto wave = readAll(files_, toWave.target);
    ASSERT_TRUE(wave);
    EXPECT_EQ(Bytes(wave->begin() + 46, wave->end()), encodeStream(8000, 6, samples).decoded);

    for (const auto& file : {toQwf.source, toQwf.target, toWave.target})
        EXPECT_FALSE(files_.remove(file));
    platform::testing::removeFoldersDeepestFirst(made);
}

// ---- The starter's checks

TEST_F(ConversionTest, TargetNamesFollowTheSourceName)
{
    struct Case {
        const char* name;
        Direction direction;
        std::optional<std::string> target;
    };
    for (const Case& c : {
             Case{"memo.qwf", Direction::ToWave, "memo.WAV"},
             Case{"IC_A0001.QWF", Direction::ToWave, "IC_A0001.WAV"},
             Case{"AUDIO.wav", Direction::ToQwf, "AUDIO.QWF"},
             Case{"v1.2.Wav", Direction::ToQwf, "v1.2.QWF"},
             Case{"memo.wav", Direction::ToWave, std::nullopt},
             Case{"memo.qwf", Direction::ToQwf, std::nullopt},
             Case{"song.mp3", Direction::ToWave, std::nullopt},
             Case{"qwf", Direction::ToWave, std::nullopt},
         }) {
        EXPECT_EQ(targetNameFor(c.name, c.direction), c.target) << c.name;
    }
}

TEST_F(ConversionTest, StarterAsksBeforeReplacingATarget)
{
    writeAll(files_, folder_.path("memo.qwf"), Bytes(20));
    writeAll(files_, folder_.path("memo.WAV"), Bytes(7));

    ScriptedPrompt no(recorder::Answer::No);
    EXPECT_FALSE(prepareConversion(files_, no, folder_.root(), "memo.qwf", Direction::ToWave));
    ASSERT_EQ(no.asked.size(), 1u);
    EXPECT_EQ(no.asked[0].id, text::kOverwriteQuestion);
    const std::string question = "\"" + folder_.path("memo.WAV")
                                            .append("\" already exists. It will be overwritten.\n"
                                                    "Do you want to continue?");
    EXPECT_EQ(no.asked[0].text, question);
    EXPECT_EQ(readAll(files_, folder_.path("memo.WAV")), Bytes(7));

    ScriptedPrompt yes(recorder::Answer::Yes);
    const auto paths = prepareConversion(files_, yes, folder_.root(), "memo.qwf", Direction::ToWave);
    ASSERT_TRUE(paths);
    EXPECT_EQ(paths->source, folder_.path("memo.qwf"));
    EXPECT_EQ(paths->target, folder_.path("memo.WAV"));
    EXPECT_FALSE(exists(files_, paths->target));
}

TEST_F(ConversionTest, StarterRefusesAWrongExtension)
{
    EXPECT_FALSE(prepareConversion(files_, prompt_, folder_.root(), "song.mp3", Direction::ToWave));
    ASSERT_EQ(prompt_.told.size(), 1u);
    EXPECT_EQ(prompt_.told[0].id, text::kCannotConvert);
    EXPECT_TRUE(prompt_.asked.empty());
}

} // namespace
} // namespace quillet::convert

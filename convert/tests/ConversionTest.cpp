/*
 * Tests the QWF and WAVE conversions, the wave adapter and the starter's checks, all through a
 * FaultyFileSystem that can fail reads, writes and flushes when asked. Expected bytes come from
 * EncodeStream, which drives the codec's own encoder and decoder directly, so each result is
 * compared with it byte for byte. The fixture records every progress report, message and question.
 * Each conversion must end with exactly one End report, and each failure must leave either no
 * target or the old target untouched.
 */
#include "convert/Conversion.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <numbers>

#include "TestSupport.h"
#include "convert/WaveAdapter.h"
#include "jobs/Strings.h"
#include "jobs/testing/JobDoubles.h"
#include "platform/testing/DeepFolders.h"
#include "platform/testing/FaultyFileSystem.h"
#include "qwfc/coder.h"
#include "qwfc/header.h"
#include "qwfc/modes.h"

namespace quillet::convert {
namespace {

using namespace testing;
using jobs::EndCode;
using jobs::ProgressPhase;
using jobs::testing::RecordingSink;
using jobs::testing::ScriptedPrompt;
using platform::testing::FaultyFileSystem;
namespace text = jobs::text;

// A QWF stream coded straight with the codec's own objects, and the samples
// decoding it gives: what the conversions must reproduce.
struct QwfStream {
    // This holds the long-form header that MakeHeader gives for the rate and mode.
    Bytes header;
    Bytes frames;
    Bytes decoded; // little-endian samples
};

// Cuts the samples into frames of pcmFrame samples, zero-fills the last frame and ignores an odd
// trailing byte. Each coded frame is decoded at once, so decoded carries both the codec's loss and
// the padding: 250 samples in 240-sample frames give 2 frames and 480 decoded samples.
QwfStream EncodeStream(std::uint16_t rate, std::uint16_t mode, const Bytes& samples)
{
    const auto info = *qwfc::FindMode(mode);
    auto encoder = qwfc::MakeEncoder(mode);
    auto decoder = qwfc::MakeDecoder(mode);
    QwfStream stream;
    const auto made = qwfc::MakeHeader(rate, mode);
    stream.header.resize(qwfc::kLongHeaderBytes);
    qwfc::WriteLongHeader(made.header, reinterpret_cast<std::uint8_t*>(stream.header.data()));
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
            const Bytes sample = Le16(static_cast<std::uint16_t>(s));
            stream.decoded.insert(stream.decoded.end(), sample.begin(), sample.end());
        }
    }
    return stream;
}

class ConversionTest : public ::testing::Test {
protected:
    FaultyFileSystem files_;
    TempFolder folder_;
    std::unique_ptr<StreamCoder> coder_ = MakeReentrantCoder();
    // Every question is answered Yes unless a test builds a prompt of its own.
    ScriptedPrompt prompt_{jobs::Answer::Yes};
    RecordingSink progress_;
    jobs::CancelFlag cancel_{false};
    // context_ refers to the members above it, and the language builds members in declaration
    // order, so they exist first.
    ConversionContext context_{files_, *coder_, progress_, cancel_, prompt_};
    ConversionPaths toWave_{folder_.path("memo.qwf"), folder_.path("memo.WAV")};
    // Names apart from toWave_'s even where letter case does not count.
    ConversionPaths toQwf_{folder_.path("speech.wav"), folder_.path("speech.QWF")};

    // A failure tells the user exactly one message, whose text is the text of its id, leaves no
    // target and closes the progress with Failed.
    void expectFailure(EndCode code, int toldId, const std::string& target)
    {
        EXPECT_EQ(code, EndCode::Failed);
        ASSERT_EQ(prompt_.told.size(), 1u);
        EXPECT_EQ(prompt_.told[0].id, toldId);
        EXPECT_EQ(prompt_.told[0].text, jobs::TextOf(toldId));
        EXPECT_FALSE(Exists(files_, target)) << "a failed conversion leaves no target";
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

// These are the Progress values a complete conversion reports: each percentage from 1 to 99, once
// and in order.
std::vector<std::int64_t> OneToNinetyNine()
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
    const auto info = *qwfc::FindMode(mode);
    const QwfStream stream = EncodeStream(8000, mode, TestSamples(100 * info.pcmFrame));
    ASSERT_EQ(stream.frames.size(), 100u * info.frameBytes);
    WriteAll(files_, toWave_.source, stream.header + stream.frames);

    EXPECT_EQ(ConvertQwfToWave(toWave_, context_), EndCode::Done);

    const auto wave = ReadAll(files_, toWave_.target);
    ASSERT_TRUE(wave);
    // The data is 100 frames of pcmFrame samples at two bytes each.
    const std::uint32_t dataBytes = 100u * info.pcmFrame * 2;
    // The header is 46 bytes: a RIFF size of 38 + dataBytes, an 18-byte fmt record for 16-bit mono
    // PCM at 8000 Hz and 16000 bytes a second, and then the data chunk.
    EXPECT_EQ(*wave, Tag("RIFF") + Le32(38 + dataBytes) + Tag("WAVE") + Tag("fmt ") + Le32(18) + Le16(1) + Le16(1) +
                         Le32(8000) + Le32(16000) + Le16(2) + Le16(16) + Le16(0) + Tag("data") + Le32(dataBytes) +
                         stream.decoded);
    EXPECT_EQ(progress_.reports.front().phase, ProgressPhase::Start);
    EXPECT_EQ(progress_.values(ProgressPhase::Progress), OneToNinetyNine());
    expectEndedWith(EndCode::Done);
    EXPECT_TRUE(prompt_.told.empty());
}

// Every QwfToWaveModes test runs once for each of modes 4, 5 and 6.
INSTANTIATE_TEST_SUITE_P(Adpcm, QwfToWaveModes, ::testing::Values(4, 5, 6));

TEST_F(ConversionTest, QwfToWaveReadsFramesAfterAShortHeader)
{
    const QwfStream stream = EncodeStream(12000, 5, TestSamples(3 * 240));
    // Mode 5 at 12000 Hz in the 4-byte form: the type byte holds the rate code 1.
    const Bytes shortHeader = {std::byte{'Q'}, std::byte{'W'}, std::byte{'F'}, std::byte{0x15}};
    WriteAll(files_, toWave_.source, shortHeader + stream.frames);

    EXPECT_EQ(ConvertQwfToWave(toWave_, context_), EndCode::Done);
    const auto wave = ReadAll(files_, toWave_.target);
    ASSERT_TRUE(wave);
    // The rate sits at offset 24: the fmt record starts at 20, and its rate is 4 bytes in.
    ASSERT_EQ(wave->size(), 46u + stream.decoded.size());
    EXPECT_EQ(Bytes(wave->begin() + 24, wave->begin() + 28), Le32(12000));
    EXPECT_EQ(Bytes(wave->begin() + 46, wave->end()), stream.decoded);
}

TEST_F(ConversionTest, QwfToWaveHonoursALongerHeaderAndDropsAPartialFrame)
{
    const QwfStream stream = EncodeStream(16000, 4, TestSamples(4 * 240));
    Bytes header = stream.header;
    header[12] = std::byte{40}; // header_length: the frames start at offset 40
    // After the 16-byte header, 24 filler bytes bring the frames to offset 40. The 89 trailing
    // bytes are less than one 90-byte frame of mode 4, so they must be dropped.
    WriteAll(files_, toWave_.source, header + Bytes(24, std::byte{0x5A}) + stream.frames + Bytes(89, std::byte{7}));

    EXPECT_EQ(ConvertQwfToWave(toWave_, context_), EndCode::Done);
    const auto wave = ReadAll(files_, toWave_.target);
    ASSERT_TRUE(wave);
    EXPECT_EQ(Bytes(wave->begin() + 46, wave->end()), stream.decoded);
}

TEST_F(ConversionTest, QwfToWaveRefusesWhatIsNoQwfStream)
{
    struct Case {
        const char* name;
        Bytes content;
    };
    // This is a valid long header for mode 5 at 8000 Hz; each case below damages one part of it.
    const Bytes valid = EncodeStream(8000, 5, TestSamples(240)).header;
    Bytes badMagic = valid;
    badMagic[0] = std::byte{'X'};
    Bytes wrongFrameBytes = valid;
    // Byte 10 is set to 24, a frame size that is not mode 5's.
    wrongFrameBytes[10] = std::byte{24};
    // Ten bytes are fewer than the 16-byte header.
    for (const Case& c : {Case{"shorter than a header", Bytes(valid.begin(), valid.begin() + 10)},
                          Case{"bad magic", badMagic}, Case{"frame size not the mode's", wrongFrameBytes}}) {
        SCOPED_TRACE(c.name);
        prompt_.told.clear();
        progress_.reports.clear();
        WriteAll(files_, toWave_.source, c.content);
        expectFailure(ConvertQwfToWave(toWave_, context_), text::kCannotConvert, toWave_.target);
    }
}

TEST_F(ConversionTest, QwfToWaveReportsAMissingSource)
{
    // The source was never written, so opening it fails.
    expectFailure(ConvertQwfToWave(toWave_, context_), text::kFileOpenFailed, toWave_.target);
}

TEST_F(ConversionTest, QwfToWaveCancelledMidwayLeavesNoWave)
{
    // With 100 frames, 50 percent falls in the middle of the frames.
    const QwfStream stream = EncodeStream(8000, 6, TestSamples(100 * 240));
    WriteAll(files_, toWave_.source, stream.header + stream.frames);
    progress_.cancelAtPercent(cancel_, 50);

    EXPECT_EQ(ConvertQwfToWave(toWave_, context_), EndCode::Cancelled);
    EXPECT_FALSE(Exists(files_, toWave_.target));
    // Cancelling at 50 percent leaves 50 as the last Progress value, and no message reaches the
    // user.
    EXPECT_EQ(progress_.values(ProgressPhase::Progress).back(), 50);
    EXPECT_TRUE(prompt_.told.empty());
    expectEndedWith(EndCode::Cancelled);
}

TEST_F(ConversionTest, QwfToWaveStopsOnAFailingWriteAndRemovesTheWave)
{
    // 50 frames give 24000 bytes of wave data, so both cut points below fall before the end.
    const QwfStream stream = EncodeStream(8000, 5, TestSamples(50 * 240));
    WriteAll(files_, toWave_.source, stream.header + stream.frames);
    // Inside the WAVE header, and among the samples.
    for (const std::uint64_t fits : {20, 46 + 10 * 480}) {
        SCOPED_TRACE(fits);
        prompt_.told.clear();
        progress_.reports.clear();
        // The fault is set anew for each case, and both cases must still leave no target.
        files_.failWritesAfter(fits);
        expectFailure(ConvertQwfToWave(toWave_, context_), text::kFileOpenFailed, toWave_.target);
    }
}

TEST_F(ConversionTest, QwfToWaveStopsOnAFailingRead)
{
    const QwfStream stream = EncodeStream(8000, 5, TestSamples(50 * 240));
    WriteAll(files_, toWave_.source, stream.header + stream.frames);
    files_.failReadsAfter(16 + 20 * 120);
    expectFailure(ConvertQwfToWave(toWave_, context_), text::kFileOpenFailed, toWave_.target);
}

// Keeps every other sample and ends with a tail of its own; `claimsExtra`
// makes it announce more than it gives.
class HalvingFilter final : public SampleFilter {
public:
    explicit HalvingFilter(std::uint64_t claimsExtra) : claimsExtra_(claimsExtra) {}
    std::uint64_t outputLength(std::uint64_t inputSamples, int) const override
    {
        // The count is three tail samples plus claimsExtra, so an overclaiming filter makes the
        // writer announce a sample that never comes.
        return inputSamples / 2 + kTail.size() + claimsExtra_;
    }
    void process(std::span<const std::int16_t> frame, std::vector<std::int16_t>& out) override
    {
        for (std::size_t i = 0; i < frame.size(); i += 2)
            out.push_back(frame[i]);
    }
    void finish(std::vector<std::int16_t>& out) override { out.insert(out.end(), kTail.begin(), kTail.end()); }

    static constexpr std::array<std::int16_t, 3> kTail = {7, -7, 7};

private:
    std::uint64_t claimsExtra_;
};

TEST_F(ConversionTest, QwfToWaveWritesWhatAFilterGivesOrNothing)
{
    const QwfStream stream = EncodeStream(8000, 4, TestSamples(20 * 240));
    WriteAll(files_, toWave_.source, stream.header + stream.frames);
    Bytes expected;
    // The expected data is the first sample of every pair, taken every 4 bytes, then the tail:
    // 4800 decoded samples give 2400 + 3 samples, or 4806 bytes.
    for (std::size_t at = 0; at < stream.decoded.size(); at += 4)
        expected.insert(expected.end(), stream.decoded.begin() + at, stream.decoded.begin() + at + 2);
    for (const std::int16_t s : HalvingFilter::kTail)
        expected = expected + Le16(static_cast<std::uint16_t>(s));

    HalvingFilter honest(0);
    EXPECT_EQ(ConvertQwfToWave(toWave_, context_, &honest), EndCode::Done);
    const auto wave = ReadAll(files_, toWave_.target);
    ASSERT_TRUE(wave);
    // From offset 42 the target holds the data chunk's size field and then the samples.
    EXPECT_EQ(Bytes(wave->begin() + 42, wave->end()), Le32(expected.size()) + expected);

    ASSERT_FALSE(files_.remove(toWave_.target));
    progress_.reports.clear();
    // One sample short of the announced count, the writer does not commit, so the target never
    // appears.
    HalvingFilter overclaiming(1);
    expectFailure(ConvertQwfToWave(toWave_, context_, &overclaiming), text::kFileOpenFailed, toWave_.target);
}

// ---- WAVE to QWF

class WaveToQwfModes : public ConversionTest, public ::testing::WithParamInterface<std::uint16_t> {};

TEST_P(WaveToQwfModes, CodesEveryFrameOfTheData)
{
    const std::uint16_t mode = GetParam();
    const auto info = *qwfc::FindMode(mode);
    const Bytes samples = TestSamples(24000); // 48,000 bytes: 100 frames of 240 samples
    WriteAll(files_, toQwf_.source, MonoWave(8000, samples));

    EXPECT_EQ(ConvertWaveToQwf(toQwf_, {8000, mode}, context_), EndCode::Done);

    const QwfStream expected = EncodeStream(8000, mode, samples);
    const auto qwf = ReadAll(files_, toQwf_.target);
    ASSERT_TRUE(qwf);
    EXPECT_EQ(qwf->size(), 16u + 100u * info.frameBytes);
    EXPECT_EQ(*qwf, expected.header + expected.frames);
    EXPECT_EQ(progress_.values(ProgressPhase::Progress), OneToNinetyNine());
    expectEndedWith(EndCode::Done);
}

INSTANTIATE_TEST_SUITE_P(Adpcm, WaveToQwfModes, ::testing::Values(4, 5, 6));

TEST_F(ConversionTest, WaveToQwfPadsTheLastFrameWithSilence)
{
    const Bytes samples = TestSamples(24050); // 48,100 bytes: 101 frames
    WriteAll(files_, toQwf_.source, MonoWave(8000, samples));
    EXPECT_EQ(ConvertWaveToQwf(toQwf_, {8000, 4}, context_), EndCode::Done);
    // EncodeStream pads the same way, so the frames must match byte for byte.
    const QwfStream expected = EncodeStream(8000, 4, samples);
    const auto qwf = ReadAll(files_, toQwf_.target);
    ASSERT_TRUE(qwf);
    // The result is 101 frames of 90 bytes in mode 4; the last holds 50 samples and 190 of
    // silence.
    EXPECT_EQ(qwf->size(), 16u + 101u * 90u);
    EXPECT_EQ(*qwf, expected.header + expected.frames);
}

TEST_F(ConversionTest, WaveToQwfCodesOnlyTheDataChunk)
{
    const Bytes samples = TestSamples(2000);
    const QwfStream expected = EncodeStream(8000, 5, samples);
    // The LIST chunk's 600-byte comment must never reach the coder, whether it comes before or
    // after the data. A data chunk claiming 1,000,000 bytes is read only to the end of the file.
    const Bytes list = Tag("INFO") + Tag("ICMT") + Le32(600) + Bytes(600, std::byte{0x7F});
    const Bytes fmt = PcmFormat(1, 8000, 16);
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
        WriteAll(files_, toQwf_.source, c.file);
        EXPECT_EQ(ConvertWaveToQwf(toQwf_, {8000, 5}, context_), EndCode::Done);
        EXPECT_EQ(ReadAll(files_, toQwf_.target), expected.header + expected.frames);
        ASSERT_FALSE(files_.remove(toQwf_.target));
    }
}

TEST_F(ConversionTest, WaveToQwfTakesTheRateOfTheCodingNotOfTheFile)
{
    WriteAll(files_, toQwf_.source, MonoWave(16000, TestSamples(480)));
    EXPECT_EQ(ConvertWaveToQwf(toQwf_, {8000, 6}, context_), EndCode::Done);
    const auto qwf = ReadAll(files_, toQwf_.target);
    ASSERT_TRUE(qwf);
    // Bytes 4 and 5 of the QWF header hold its rate.
    EXPECT_EQ(Bytes(qwf->begin() + 4, qwf->begin() + 6), Le16(8000));
}

TEST_F(ConversionTest, WaveToQwfWithoutARateTakesTheRateOfTheFile)
{
    for (const std::uint32_t rate : {8000u, 16000u}) {
        SCOPED_TRACE(rate);
        WriteAll(files_, toQwf_.source, MonoWave(rate, TestSamples(480)));
        // With no rate in the coding, the file's own 8000 or 16000 Hz is kept.
        EXPECT_EQ(ConvertWaveToQwf(toQwf_, {std::nullopt, 6}, context_), EndCode::Done);
        const auto qwf = ReadAll(files_, toQwf_.target);
        ASSERT_TRUE(qwf);
        EXPECT_EQ(Bytes(qwf->begin() + 4, qwf->begin() + 6), Le16(rate));
        ASSERT_FALSE(files_.remove(toQwf_.target));
    }
}

TEST_F(ConversionTest, WaveToQwfRefusesUnsupportedWaves)
{
    const Bytes samples = TestSamples(480);
    struct Case {
        const char* name;
        Bytes file;
    };
    for (const Case& c : {
             Case{"stereo", RiffBuilder().chunk("fmt ", PcmFormat(2, 8000, 16)).chunk("data", samples).build()},
             Case{"8 bits at 16 kHz",
                  RiffBuilder().chunk("fmt ", PcmFormat(1, 16000, 8)).chunk("data", samples).build()},
             Case{"11025 Hz", MonoWave(11025, samples)},
             Case{"12000 Hz", MonoWave(12000, samples)},
             Case{"no samples", MonoWave(8000, {})},
             Case{"data chunk missing", RiffBuilder().chunk("fmt ", PcmFormat(1, 8000, 16)).build()},
             Case{"data chunk claiming bytes the file lacks",
                  RiffBuilder().chunk("fmt ", PcmFormat(1, 8000, 16)).chunkClaiming("data", 100, {}).build()},
             Case{"no WAVE file", Tag("MThd") + Le32(6) + Bytes(6)},
         }) {
        SCOPED_TRACE(c.name);
        prompt_.told.clear();
        progress_.reports.clear();
        WriteAll(files_, toQwf_.source, c.file);
        expectFailure(ConvertWaveToQwf(toQwf_, {8000, 4}, context_), text::kWaveFormatUnsupported, toQwf_.target);
        EXPECT_EQ(progress_.reports.size(), 1u) << "no Start for a refused input";
    }
}

TEST_F(ConversionTest, WaveToQwfCancelledMidwayLeavesNoQwf)
{
    WriteAll(files_, toQwf_.source, MonoWave(8000, TestSamples(24000)));
    // Setting the flag at the 30 percent report stops the conversion there, so 30 is the last
    // Progress value.
    progress_.cancelAtPercent(cancel_, 30);
    EXPECT_EQ(ConvertWaveToQwf(toQwf_, {8000, 5}, context_), EndCode::Cancelled);
    EXPECT_FALSE(Exists(files_, toQwf_.target));
    EXPECT_EQ(progress_.values(ProgressPhase::Progress).back(), 30);
    expectEndedWith(EndCode::Cancelled);
}

TEST_F(ConversionTest, WaveToQwfStopsOnAFailingWriteAndRemovesTheQwf)
{
    WriteAll(files_, toQwf_.source, MonoWave(8000, TestSamples(24000)));
    files_.failWritesAfter(16 + 30 * 120);
    expectFailure(ConvertWaveToQwf(toQwf_, {8000, 5}, context_), text::kFileOpenFailed, toQwf_.target);
}

TEST_F(ConversionTest, WaveToQwfFailsWhenItsFileCannotBeFlushed)
{
    WriteAll(files_, toQwf_.source, MonoWave(8000, TestSamples(2400)));
    files_.failFlushes();
    expectFailure(ConvertWaveToQwf(toQwf_, {8000, 5}, context_), text::kFileOpenFailed, toQwf_.target);
    // The failure is reported against the target, the file whose flush failed.
    EXPECT_EQ(prompt_.failures.at(0).path, toQwf_.target);
}

TEST_F(ConversionTest, WaveToQwfStopsOnAFailingRead)
{
    WriteAll(files_, toQwf_.source, MonoWave(8000, TestSamples(24000)));
    files_.failReadsAfter(44 + 10 * 480);
    expectFailure(ConvertWaveToQwf(toQwf_, {8000, 5}, context_), text::kFileOpenFailed, toQwf_.target);
}

TEST_F(ConversionTest, WaveToQwfWithTheQualityAnswers)
{
    struct Case {
        const char* answer;
        std::uint16_t mode;
        std::size_t size;
    };
    // 48,000 bytes at 8000 Hz: 100 frames of 240 samples for "SP", 75 of 320 for "LP". At
    // 16000 Hz twice the bytes are the same sound, resampled to the same frames.
    for (const std::uint32_t rate : {8000u, 16000u}) {
        for (const Case& c : {Case{"SP", 2, 16 + 100 * 24}, Case{"LP", 0, 16 + 75 * 20}}) {
            SCOPED_TRACE(std::string(c.answer) + " at " + std::to_string(rate));
            // This is 24000 samples at 8000 Hz or 48000 at 16000 Hz, the same 3 seconds of sound.
            WriteAll(files_, toQwf_.source, MonoWave(rate, TestSamples(24000 * rate / 8000)));
            EXPECT_EQ(ConvertWaveToQwf(toQwf_, *CodingForType(c.answer), context_), EndCode::Done);
            const auto qwf = ReadAll(files_, toQwf_.target);
            ASSERT_TRUE(qwf);
            EXPECT_EQ(qwf->size(), c.size);
            // Both answers code at 8000 Hz; bytes 6 and 7 hold the mode, 2 for SP and 0 for LP.
            EXPECT_EQ(Bytes(qwf->begin() + 4, qwf->begin() + 8), Le16(8000) + Le16(c.mode));
        }
    }
}

// The frequency of a tone, from the sign changes of its samples.
double ToneFrequency(const Bytes& samples, std::uint32_t rate)
{
    int changes = 0;
    bool negative = false;
    for (std::size_t i = 0; i + 1 < samples.size(); i += 2) {
        const auto sample =
            static_cast<std::int16_t>(std::to_integer<int>(samples[i]) | std::to_integer<int>(samples[i + 1]) << 8);
        // The first sample only sets the starting sign.
        if (i > 0 && (sample < 0) != negative)
            ++changes;
        negative = sample < 0;
    }
    // A tone changes sign twice per cycle, so 3000 changes over 1.5 s of samples give 1500 cycles,
    // or 1000 Hz.
    return changes / 2.0 / (static_cast<double>(samples.size() / 2) / rate);
}

TEST_F(ConversionTest, A16000HzWaveCodedForTheRecorderKeepsItsPitchAndSpeed)
{
    Bytes tone;
    for (int i = 0; i < 24000; ++i) { // 1.5 s of 1000 Hz at 16000 Hz
        const auto sample = static_cast<std::int16_t>(8000 * std::sin(2 * std::numbers::pi * 1000 * i / 16000.0));
        const Bytes bytes = Le16(static_cast<std::uint16_t>(sample));
        tone.insert(tone.end(), bytes.begin(), bytes.end());
    }
    WriteAll(files_, toQwf_.source, MonoWave(16000, tone));
    // SP codes at 8000 Hz, so the 16000 Hz tone is resampled. Decoded back, it must still last
    // about 1.5 s and sound at about 1000 Hz.
    ASSERT_EQ(ConvertWaveToQwf(toQwf_, *CodingForType("SP"), context_), EndCode::Done);
    const ConversionPaths back{toQwf_.target, folder_.path("back.wav")};
    ASSERT_EQ(ConvertQwfToWave(back, context_), EndCode::Done);
    const auto wave = ReadAll(files_, back.target);
    ASSERT_TRUE(wave);
    const Bytes samples(wave->begin() + 44, wave->end());
    EXPECT_NEAR(static_cast<double>(samples.size() / 2) / 8000, 1.5, 0.05);
    EXPECT_NEAR(ToneFrequency(samples, 8000), 1000, 50);
}

// A coder that refuses every stream, whatever the file says.
class RefusingCoder final : public StreamCoder {
public:
    // Returning the codec's error codes, it makes a conversion stop before any frame is coded or
    // decoded.
    int openEncode(std::uint16_t, std::uint16_t, QwfHeader&, std::span<std::uint8_t, qwfc::kLongHeaderBytes>) override
    {
        return QWFC_ERR_MODE;
    }
    int openDecode(std::span<const std::uint8_t, qwfc::kLongHeaderBytes>, QwfHeader&) override
    {
        return QWFC_ERR_HEADER;
    }
    void encode(const std::int16_t*, std::uint8_t*) override { ADD_FAILURE() << "coded without a coder"; }
    void decode(const std::uint8_t*, std::int16_t*) override { ADD_FAILURE() << "decoded without a coder"; }
};

TEST_F(ConversionTest, StreamsTheCoderRefusesAreRefusedCleanly)
{
    RefusingCoder refusing;
    const ConversionContext context{files_, refusing, progress_, cancel_, prompt_};
    WriteAll(files_, toQwf_.source, MonoWave(8000, TestSamples(480)));
    expectFailure(ConvertWaveToQwf(toQwf_, {8000, 2}, context), text::kCannotConvert, toQwf_.target);

    prompt_.told.clear();
    progress_.reports.clear();
    // This is a valid header followed by 240 bytes, so only the coder's refusal can make it fail.
    WriteAll(files_, toWave_.source, EncodeStream(8000, 5, TestSamples(480)).header + Bytes(240));
    expectFailure(ConvertQwfToWave(toWave_, context), text::kCannotConvert, toWave_.target);
}

TEST_F(ConversionTest, QualityAnswersNameTheirCoding)
{
    EXPECT_EQ(CodingForType("LP")->mode, 0);
    EXPECT_EQ(CodingForType("SP")->mode, 2);
    EXPECT_EQ(CodingForType("LP")->sampleRate, 8000);
    EXPECT_EQ(CodingForType("SP")->sampleRate, 8000);
    // An unknown answer names no coding.
    EXPECT_FALSE(CodingForType("HQ"));
}

// ---- Both ways, in a folder deeper than the old 260-character limit

TEST_F(ConversionTest, ConvertsInFoldersOfAnyDepth)
{
    std::string deep = folder_.root();
    std::vector<std::string> made;
    // Folders of 60 characters are nested until the path passes 400 characters.
    while (deep.size() < 400) {
        deep = platform::JoinPath(deep, std::string(60, 'f'));
        ASSERT_FALSE(files_.makeFolder(deep)) << deep;
        made.push_back(deep);
    }
    const Bytes samples = TestSamples(2400);
    const ConversionPaths toQwf{platform::JoinPath(deep, "memo.wav"), platform::JoinPath(deep, "memo.QWF")};
    const ConversionPaths toWave{toQwf.target, platform::JoinPath(deep, "decoded.WAV")};
    WriteAll(files_, toQwf.source, MonoWave(8000, samples));
    // The QWF made in the deep folder becomes the source of the way back.
    EXPECT_EQ(ConvertWaveToQwf(toQwf, {8000, 6}, context_), EndCode::Done);
    EXPECT_EQ(ConvertQwfToWave(toWave, context_), EndCode::Done);
    const auto wave = ReadAll(files_, toWave.target);
    ASSERT_TRUE(wave);
    // Offset 46 skips the WAVE header; the samples must equal a direct decode in mode 6.
    EXPECT_EQ(Bytes(wave->begin() + 46, wave->end()), EncodeStream(8000, 6, samples).decoded);

    for (const auto& file : {toQwf.source, toQwf.target, toWave.target})
        EXPECT_FALSE(files_.remove(file));
    // The folders are removed deepest first, the reverse of the order they were made.
    platform::testing::RemoveFoldersDeepestFirst(made);
}

// ---- The starter's checks

TEST_F(ConversionTest, TargetNamesFollowTheSourceName)
{
    struct Case {
        const char* name;
        Direction direction;
        std::optional<std::string> target;
    };
    // The extension is matched in any letter case and replaced at the last dot by the target's
    // extension in capitals. A source of the other direction, another extension or no dot gives no
    // name.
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
        EXPECT_EQ(TargetNameFor(c.name, c.direction), c.target) << c.name;
    }
}

TEST_F(ConversionTest, StarterAsksBeforeReplacingATarget)
{
    WriteAll(files_, folder_.path("memo.qwf"), Bytes(20));
    WriteAll(files_, folder_.path("memo.WAV"), Bytes(7));

    ScriptedPrompt no(jobs::Answer::No);
    // A No answer gives no paths and leaves the old target untouched.
    EXPECT_FALSE(PrepareConversion(files_, no, folder_.root(), "memo.qwf", Direction::ToWave));
    ASSERT_EQ(no.asked.size(), 1u);
    EXPECT_EQ(no.asked[0].id, text::kOverwriteQuestion);
    // The question quotes the target's full path.
    const std::string question = "\"" + folder_.path("memo.WAV")
                                            .append("\" already exists. It will be overwritten.\n"
                                                    "Do you want to continue?");
    EXPECT_EQ(no.asked[0].text, question);
    EXPECT_EQ(ReadAll(files_, folder_.path("memo.WAV")), Bytes(7));

    ScriptedPrompt yes(jobs::Answer::Yes);
    const auto paths = PrepareConversion(files_, yes, folder_.root(), "memo.qwf", Direction::ToWave);
    ASSERT_TRUE(paths);
    EXPECT_EQ(paths->source, folder_.path("memo.qwf"));
    EXPECT_EQ(paths->target, folder_.path("memo.WAV"));
    // The question only asks: the file stays until a complete new one replaces it.
    EXPECT_EQ(ReadAll(files_, paths->target), Bytes(7));
}

TEST_F(ConversionTest, ExistingTargetIsReplacedOnlyByACompleteFile)
{
    const QwfStream stream = EncodeStream(8000, 5, TestSamples(50 * 240));
    Bytes damaged = stream.header;
    damaged[12] = std::byte{200}; // the frames would start past the end of the file
    Bytes badMagic = stream.header + stream.frames;
    badMagic[0] = std::byte{'X'};
    const Bytes old = MonoWave(8000, TestSamples(3));
    enum class Fault { None, Write, Flush, Read, Cancel };
    // Bad magic and a damaged header fail before any frame is coded. The other cases fail, or are
    // cancelled, partway through the frames.
    const struct {
        const char* name;
        Bytes source;
        Fault fault;
        EndCode end;
    } cases[] = {
        {"bad magic", badMagic, Fault::None, EndCode::Failed},
        {"damaged header", damaged, Fault::None, EndCode::Failed},
        {"full disk", stream.header + stream.frames, Fault::Write, EndCode::Failed},
        {"flush fails", stream.header + stream.frames, Fault::Flush, EndCode::Failed},
        {"read fault", stream.header + stream.frames, Fault::Read, EndCode::Failed},
        {"cancelled", stream.header + stream.frames, Fault::Cancel, EndCode::Cancelled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll(files_, toWave_.source, c.source);
        WriteAll(files_, toWave_.target, old);
        if (c.fault == Fault::Write)
            files_.failWritesAfter(46 + 10 * 480);
        if (c.fault == Fault::Flush)
            files_.failFlushes();
        if (c.fault == Fault::Read)
            files_.failReadsAfter(16 + 20 * 120);
        // The flag, the faults and the report hook would carry over between cases, so each is
        // reset before or after its run.
        cancel_ = false;
        if (c.fault == Fault::Cancel)
            progress_.cancelAtPercent(cancel_, 50);
        EXPECT_EQ(ConvertQwfToWave(toWave_, context_), c.end);
        EXPECT_EQ(ReadAll(files_, toWave_.target), old);
        EXPECT_EQ(files_.listFolder(folder_.root()).value.size(), 2u) << "no temporary file stays";
        files_.clearFaults();
        progress_.onReport = nullptr;
    }

    // With no fault, the complete new file does replace the old target.
    cancel_ = false;
    WriteAll(files_, toWave_.source, stream.header + stream.frames);
    EXPECT_EQ(ConvertQwfToWave(toWave_, context_), EndCode::Done);
    const auto wave = ReadAll(files_, toWave_.target);
    ASSERT_TRUE(wave);
    EXPECT_EQ(Bytes(wave->begin() + 46, wave->end()), stream.decoded);
    EXPECT_EQ(files_.listFolder(folder_.root()).value.size(), 2u);
}

TEST_F(ConversionTest, OutputsShowTheTimeTheirSourceWasWritten)
{
    const QwfStream stream = EncodeStream(8000, 5, TestSamples(10 * 240));
    WriteAll(files_, toWave_.source, stream.header + stream.frames);
    WriteAll(files_, toQwf_.source, MonoWave(16000, TestSamples(4800)));
    const std::string adapted = folder_.path("adapted.wav");
    // Without a rate, the file's own 16000 Hz is kept. SP then resamples it to 8000 Hz over the
    // QWF the previous case left behind.
    const QwfCoding asInTheFile{std::nullopt, 5};
    const struct {
        const char* what;
        ConversionPaths paths;
        std::function<EndCode()> convert;
    } cases[] = {
        {"QWF to WAVE", toWave_, [&] { return ConvertQwfToWave(toWave_, context_); }},
        {"WAVE to QWF", toQwf_, [&] { return ConvertWaveToQwf(toQwf_, asInTheFile, context_); }},
        {"WAVE to QWF, resampled over the last one", toQwf_,
         [&] { return ConvertWaveToQwf(toQwf_, *CodingForType("SP"), context_); }},
        {"WAVE adapted",
         {toQwf_.source, adapted},
         [&] { return AdaptWave(files_, toQwf_.source, adapted, 8000, cancel_) ? EndCode::Failed : EndCode::Done; }},
    };
    // An even second, as FAT drives keep times, and another day for each output.
    platform::FileTime time = std::chrono::sys_days{std::chrono::year{2021} / 3 / 4} + std::chrono::hours(5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        time += std::chrono::hours(25);
        ASSERT_FALSE(files_.setLastWrite(c.paths.source, time));
        ASSERT_EQ(c.convert(), EndCode::Done);
        // The source's time is different in each case, so a time left over from an earlier output
        // would fail here.
        EXPECT_EQ(files_.status(c.paths.target).value.lastWrite, time);
    }
    // Carrying over the time must not show any message.
    EXPECT_TRUE(prompt_.told.empty());
}

TEST_F(ConversionTest, HeaderPointingPastTheEndIsReportedAsDamaged)
{
    Bytes header = EncodeStream(8000, 4, TestSamples(240)).header;
    header[12] = std::byte{17}; // one byte more than the file holds
    WriteAll(files_, toWave_.source, header);
    EXPECT_EQ(ConvertQwfToWave(toWave_, context_), EndCode::Failed);
    ASSERT_EQ(prompt_.told.size(), 1u);
    EXPECT_EQ(prompt_.told[0].id, text::kDamagedFile);
    EXPECT_EQ(prompt_.told[0].text, "\"" + toWave_.source + "\" is damaged: the file is shorter than its header.");
    EXPECT_FALSE(Exists(files_, toWave_.target));
    expectEndedWith(EndCode::Failed);
}

TEST_F(ConversionTest, SourceThatIsItsOwnTargetIsRefusedAndKept)
{
    // The QWF source holds only a header.
    const Bytes wave = MonoWave(8000, TestSamples(480));
    const Bytes qwf = EncodeStream(8000, 5, TestSamples(480)).header;
    WriteAll(files_, toQwf_.source, wave);
    WriteAll(files_, toWave_.source, qwf);
    // Both directions refuse a target equal to the source, and neither file is changed or joined
    // by a temporary file.
    EXPECT_EQ(ConvertWaveToQwf({toQwf_.source, toQwf_.source}, {8000, 5}, context_), EndCode::Failed);
    EXPECT_EQ(ConvertQwfToWave({toWave_.source, toWave_.source}, context_), EndCode::Failed);
    EXPECT_EQ(ReadAll(files_, toQwf_.source), wave);
    EXPECT_EQ(ReadAll(files_, toWave_.source), qwf);
    ASSERT_EQ(prompt_.told.size(), 2u);
    EXPECT_EQ(prompt_.told[0].id, text::kOwnTarget);
    EXPECT_EQ(prompt_.told[0].text, "\"" + toQwf_.source + "\" is both the source and the target.");
    EXPECT_EQ(files_.listFolder(folder_.root()).value.size(), 2u);
}

TEST_F(ConversionTest, FailuresNameTheFileAndTheReason)
{
    // This folder is never made, so no target can be created inside it.
    const std::string missingFolder = folder_.path("nodir");
    const ConversionPaths noSource{folder_.path("absent.qwf"), folder_.path("absent.WAV")};
    const ConversionPaths noTargetFolder{toQwf_.source, platform::JoinPath(missingFolder, "x.qwf")};
    WriteAll(files_, toQwf_.source, MonoWave(8000, TestSamples(480)));

    ScriptedPrompt told;
    const ConversionContext context{files_, *coder_, progress_, cancel_, told};
    EXPECT_EQ(ConvertQwfToWave(noSource, context), EndCode::Failed);
    EXPECT_EQ(ConvertWaveToQwf({noSource.source, toQwf_.target}, {8000, 5}, context), EndCode::Failed);
    EXPECT_EQ(ConvertWaveToQwf(noTargetFolder, {8000, 5}, context), EndCode::Failed);
    // There are three failures: the missing source in both directions, then the missing target
    // folder, which is reported with the target's path.
    ASSERT_EQ(told.failures.size(), 3u);
    for (int i : {0, 1}) {
        EXPECT_EQ(told.failures[i].path, noSource.source);
        EXPECT_EQ(told.failures[i].error, std::errc::no_such_file_or_directory);
    }
    EXPECT_EQ(told.failures[2].path, noTargetFolder.target);
    EXPECT_EQ(told.failures[2].error, std::errc::no_such_file_or_directory);
    // The window's texts stay as they were.
    EXPECT_EQ(told.told[2].text, "File open failed.");
}

TEST_F(ConversionTest, StarterRefusesAWrongExtension)
{
    // An unsupported extension is told before any question about a target is asked.
    EXPECT_FALSE(PrepareConversion(files_, prompt_, folder_.root(), "song.mp3", Direction::ToWave));
    ASSERT_EQ(prompt_.told.size(), 1u);
    EXPECT_EQ(prompt_.told[0].id, text::kCannotConvert);
    EXPECT_TRUE(prompt_.asked.empty());
}

} // namespace
} // namespace quillet::convert

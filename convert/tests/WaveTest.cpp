/*
 * Tests WaveWriter and WaveReader. The writer is driven through WaveSetFormat, then WaveCreate
 * with the announced data size, one or more WaveWrite calls, and WaveFinish. Its output is
 * compared byte for byte with ExpectedHeader plus the samples, and a FaultyFileSystem makes writes
 * fail partway. The reader is given files built with RiffBuilder: reordered chunks, missing
 * chunks, padded chunks and false size fields. Each test gets the fixture's temporary folder and
 * the path sound.wav inside it.
 */
#include "convert/WaveReader.h"
#include "convert/WaveWriter.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/testing/FaultyFileSystem.h"

namespace quillet::convert {
namespace {

using namespace testing;

class WaveTest : public ::testing::Test {
protected:
    std::unique_ptr<platform::FileSystem> files_ = platform::MakeNativeFileSystem();
    TempFolder folder_;
    std::string path_ = folder_.path("sound.wav");
};

// The layout every WAVE file we write has, spelled out field by field.
Bytes ExpectedHeader(std::uint32_t rate, std::uint32_t dataBytes, std::uint32_t pad = 0)
{
    // The writer's format chunk has an 18-byte body ending in a zero extra-size field, so the
    // header is 46 bytes. The RIFF size is 4 + 26 + 8 + data + pad = 38 + data + pad; for 1920
    // data bytes it is 1958.
    return Tag("RIFF") + Le32(38 + dataBytes + pad) + Tag("WAVE") + Tag("fmt ") + Le32(18) + Le16(1) + Le16(1) +
           Le32(rate) + Le32(rate * 2) + Le16(2) + Le16(16) + Le16(0) + Tag("data") + Le32(dataBytes);
}

TEST_F(WaveTest, WrittenFileHasTheExactLayout)
{
    const Bytes samples = TestSamples(960);
    WaveWriter writer(*files_);
    writer.WaveSetFormat(16000);
    ASSERT_TRUE(writer.WaveCreate(path_, samples.size()));
    // 960 samples are 1920 bytes, written as three pieces of 640.
    for (std::size_t at = 0; at < samples.size(); at += 640)
        ASSERT_TRUE(writer.WaveWrite(std::span(samples).subspan(at, 640)));
    ASSERT_TRUE(writer.WaveFinish());
    EXPECT_FALSE(writer.isOpen());

    const auto written = ReadAll(*files_, path_);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->size(), 46u + 1920u);
    EXPECT_EQ(*written, ExpectedHeader(16000, 1920) + samples);
}

TEST_F(WaveTest, FinishRightAfterCreateGivesAnEmptyValidFile)
{
    WaveWriter writer(*files_);
    writer.WaveSetFormat(8000);
    ASSERT_TRUE(writer.WaveCreate(path_, 0));
    ASSERT_TRUE(writer.WaveFinish());
    // With no data written, the file is the header alone, with a data size of 0.
    EXPECT_EQ(ReadAll(*files_, path_), ExpectedHeader(8000, 0));

    WaveReader reader(*files_);
    ASSERT_TRUE(reader.WaveOpen(path_));
    EXPECT_EQ(reader.dataSize(), 0u);
    // The format read back must equal PcmMono16(8000).
    EXPECT_EQ(reader.format(), PcmMono16(8000));
}

TEST_F(WaveTest, OddDataSizeIsFollowedByAPadByte)
{
    const Bytes samples = {std::byte{1}, std::byte{2}, std::byte{3}};
    WaveWriter writer(*files_);
    writer.WaveSetFormat(8000);
    ASSERT_TRUE(writer.WaveCreate(path_, samples.size()));
    ASSERT_TRUE(writer.WaveWrite(samples));
    ASSERT_TRUE(writer.WaveFinish());
    // The pad byte counts in the RIFF size (38 + 3 + 1 = 42) but not in the data size, which stays
    // 3.
    EXPECT_EQ(ReadAll(*files_, path_), ExpectedHeader(8000, 3, 1) + samples + Bytes{std::byte{0}});
}

TEST_F(WaveTest, WriterRefusesMoreOrFewerBytesThanAnnounced)
{
    const Bytes samples = TestSamples(10);
    WaveWriter writer(*files_);
    writer.WaveSetFormat(8000);
    ASSERT_TRUE(writer.WaveCreate(path_, 16));
    // Ten samples are 20 bytes against the 16 announced, so the whole write is refused. Writing 10
    // bytes afterwards still works, but finishing with 6 bytes missing fails and closes the
    // writer.
    EXPECT_FALSE(writer.WaveWrite(samples)) << "20 bytes do not fit in 16";
    ASSERT_TRUE(writer.WaveWrite(std::span(samples).first(10)));
    EXPECT_FALSE(writer.WaveFinish()) << "a file missing 6 of its bytes is not complete";
    EXPECT_FALSE(writer.isOpen());
}

TEST_F(WaveTest, WriterRefusesSizesBeyondThe32BitFields)
{
    WaveWriter writer(*files_);
    writer.WaveSetFormat(8000);
    // UINT32_MAX − 37 would make the RIFF size 38 + data overflow by one. UINT32_MAX − 39 is even,
    // needs no pad byte, and gives UINT32_MAX − 1. A refused create leaves no file on disk.
    EXPECT_FALSE(writer.WaveCreate(path_, std::uint64_t{UINT32_MAX} - 37));
    EXPECT_EQ(writer.lastError(), std::errc::file_too_large);
    EXPECT_FALSE(Exists(*files_, path_));
    EXPECT_TRUE(writer.WaveCreate(path_, std::uint64_t{UINT32_MAX} - 39));
}

TEST_F(WaveTest, WriterReportsAFailedCreate)
{
    WaveWriter writer(*files_);
    // The parent folder does not exist. After the failed create, lastError is set and every later
    // call fails.
    EXPECT_FALSE(writer.WaveCreate(folder_.path("missing-folder/sound.wav"), 0));
    EXPECT_TRUE(writer.lastError());
    EXPECT_FALSE(writer.WaveWrite(TestSamples(1)));
    EXPECT_FALSE(writer.WaveFinish());
}

TEST_F(WaveTest, WriterReportsAFailingWrite)
{
    platform::testing::FaultyFileSystem failing;
    // Per these expectations, the 46-byte header goes through, but the 200 sample bytes hit the
    // limit and the failure is reported as no_space_on_device.
    failing.failWritesAfter(100);
    WaveWriter writer(failing);
    writer.WaveSetFormat(8000);
    ASSERT_TRUE(writer.WaveCreate(path_, 200));
    EXPECT_FALSE(writer.WaveWrite(TestSamples(100)));
    EXPECT_EQ(writer.lastError(), std::errc::no_space_on_device);
    EXPECT_FALSE(writer.WaveFinish());
}

TEST_F(WaveTest, WriterLeavesNoFileWhenTheHeaderDoesNotFit)
{
    platform::testing::FaultyFileSystem failing;
    // A limit of 20 bytes is less than the 46-byte header, so creation fails. A check through the
    // native file system shows no file was left at the path.
    failing.failWritesAfter(20);
    WaveWriter writer(failing);
    writer.WaveSetFormat(8000);
    EXPECT_FALSE(writer.WaveCreate(path_, 200));
    EXPECT_EQ(writer.lastError(), std::errc::no_space_on_device);
    EXPECT_FALSE(Exists(*files_, path_));
}

// One reader case. dataSize is the size the data chunk claims; available is how many of those
// bytes the file actually holds.
struct ReaderCase {
    const char* name;
    Bytes file;
    bool opens;
    std::uint32_t dataSize;
    std::uint64_t available;
    std::uint32_t rate; // the format record as far as it was read
};

class WaveReaderCases : public WaveTest, public ::testing::WithParamInterface<ReaderCase> {};

TEST_P(WaveReaderCases, OpensWhatARiffWaveFileIs)
{
    const ReaderCase& c = GetParam();
    WriteAll(*files_, path_, c.file);
    WaveReader reader(*files_);
    EXPECT_EQ(reader.WaveOpen(path_), c.opens);
    EXPECT_EQ(reader.dataSize(), c.dataSize);
    EXPECT_EQ(reader.dataAvailable(), c.available);
    EXPECT_EQ(reader.format().nSamplesPerSec, c.rate);
    // WaveClose must return the same value as the WaveOpen call before it.
    EXPECT_EQ(reader.WaveClose(), c.opens) << "closing tells whether a file was open";
}

const Bytes kFmt8k = PcmFormat(1, 8000, 16);
const Bytes kSamples = TestSamples(50);
// An INFO list with one ISFT subchunk whose 3-byte body is followed by a pad byte: 16 bytes in
// all.
const Bytes kList =
    Tag("INFO") + Tag("ISFT") + Le32(3) + Bytes{std::byte{'q'}, std::byte{'w'}, std::byte{0}, std::byte{0}};

// A rate of 0 means the reader never reached a format chunk. NoDataChunk keeps 8000 because its
// format chunk was read before the failure. DataClaimsMoreThanTheFile reports a size of 1000 with
// only 100 available. ExtensibleSizedFmt has a 40-byte format body (16 + 2 + 22), and the reader
// still takes the rate from its start.
INSTANTIATE_TEST_SUITE_P(
    Files, WaveReaderCases,
    ::testing::Values(
        ReaderCase{"Plain", MonoWave(8000, kSamples), true, 100, 100, 8000},
        ReaderCase{"NotRiff", RiffBuilder().chunk("fmt ", kFmt8k).chunk("data", kSamples).build("RIFX"), false, 0, 0,
                   0},
        ReaderCase{"NotWave", RiffBuilder().chunk("fmt ", kFmt8k).chunk("data", kSamples).build("RIFF", "AVI "), false,
                   0, 0, 0},
        ReaderCase{"ListBetweenFmtAndData",
                   RiffBuilder().chunk("fmt ", kFmt8k).chunk("LIST", kList).chunk("data", kSamples).build(), true, 100,
                   100, 8000},
        ReaderCase{"OddChunkIsPadded",
                   RiffBuilder().chunk("fmt ", kFmt8k).chunk("junk", Bytes(3)).chunk("data", kSamples).build(), true,
                   100, 100, 8000},
        ReaderCase{
            "ExtensibleSizedFmt",
            RiffBuilder().chunk("fmt ", PcmFormat(1, 16000, 16) + Le16(0) + Bytes(22)).chunk("data", kSamples).build(),
            true, 100, 100, 16000},
        ReaderCase{"NoDataChunk", RiffBuilder().chunk("fmt ", kFmt8k).chunk("LIST", kList).build(), false, 0, 0, 8000},
        ReaderCase{"NoFmtChunk", RiffBuilder().chunk("data", kSamples).build(), false, 0, 0, 0},
        ReaderCase{"DataClaimsMoreThanTheFile",
                   RiffBuilder().chunk("fmt ", kFmt8k).chunkClaiming("data", 1000, kSamples).build(), true, 1000, 100,
                   8000},
        ReaderCase{"TrailingChunkAfterData",
                   RiffBuilder().chunk("fmt ", kFmt8k).chunk("data", kSamples).chunk("LIST", kList).build(), true, 100,
                   100, 8000},
        ReaderCase{"TruncatedHeader", Bytes{std::byte{'R'}, std::byte{'I'}, std::byte{'F'}}, false, 0, 0, 0},
        ReaderCase{"Empty", Bytes{}, false, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WaveTest, DataIsReadFromTheDataChunkOnly)
{
    // The trailing list is appended after build(), outside the RIFF size. The reader must stop at
    // the end of the data chunk and not read into it.
    const Bytes trailing = Tag("LIST") + Le32(4) + Tag("INFO");
    WriteAll(*files_, path_,
             RiffBuilder().chunk("fmt ", kFmt8k).chunk("LIST", kList).chunk("data", kSamples).build() + trailing);
    WaveReader reader(*files_);
    ASSERT_TRUE(reader.WaveOpen(path_));
    Bytes read(300);
    std::error_code error;
    // The 300-byte buffer is larger than the 100 sample bytes, so the reader must stop at the data
    // chunk's end.
    const std::size_t got = reader.readData(read, error);
    EXPECT_FALSE(error);
    ASSERT_EQ(got, kSamples.size());
    read.resize(got);
    EXPECT_EQ(read, kSamples);
    // Once the data is used up, a further read returns 0.
    EXPECT_EQ(reader.readData(read, error), 0u);

    // Also from anywhere in it, and never beyond.
    for (const std::size_t offset : {std::size_t{10}, std::size_t{0}, kSamples.size() - 2, kSamples.size() + 8}) {
        ASSERT_TRUE(reader.seekData(offset, error)) << offset;
        Bytes rest(kSamples.size());
        rest.resize(reader.readData(rest, error));
        EXPECT_FALSE(error);
        const auto from = static_cast<std::ptrdiff_t>(std::min(offset, kSamples.size()));
        EXPECT_EQ(rest, Bytes(kSamples.begin() + from, kSamples.end())) << offset;
    }
}

TEST_F(WaveTest, ReaderRoundTripsWhatTheWriterWrote)
{
    const Bytes samples = TestSamples(333);
    WaveWriter writer(*files_);
    writer.WaveSetFormat(12000);
    ASSERT_TRUE(writer.WaveCreate(path_, samples.size()));
    ASSERT_TRUE(writer.WaveWrite(samples));
    ASSERT_TRUE(writer.WaveFinish());

    WaveReader reader(*files_);
    ASSERT_TRUE(reader.WaveOpen(path_));
    // Reading back the writer's file gives the same format record and the same bytes.
    EXPECT_EQ(reader.format(), PcmMono16(12000));
    Bytes read(samples.size());
    std::error_code error;
    EXPECT_EQ(reader.readData(read, error), samples.size());
    EXPECT_EQ(read, samples);
}

TEST_F(WaveTest, CloseTwiceAndOpenOfAMissingFile)
{
    WriteAll(*files_, path_, MonoWave(8000, kSamples));
    WaveReader reader(*files_);
    ASSERT_TRUE(reader.WaveOpen(path_));
    EXPECT_TRUE(reader.WaveClose());
    // A second close returns false. Opening a missing file fails and leaves nothing open to close.
    EXPECT_FALSE(reader.WaveClose());
    EXPECT_FALSE(reader.WaveOpen(folder_.path("missing.wav")));
    EXPECT_FALSE(reader.WaveClose());
}

} // namespace
} // namespace quillet::convert

/*
 * Checks the short texts shown for files. Sizes appear as whole kilobytes with thousands commas,
 * and QWF files get kind names and bit rates by mode and sample rate. A file on disk gets its kind
 * from its long header if it is QWF, from its sample rate if it is a wave, and not at all for any
 * other extension. KindTextTest writes each content under the given name in a temporary folder and
 * asks GetKindText about that path.
 */
#include "convert/FileTexts.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "qwfc/header.h"

namespace quillet::convert {
namespace {

using namespace testing;

TEST(FileTexts, SizeTextCountsWholeKilobytesWithCommas)
{
    struct Case {
        std::uint64_t bytes;
        const char* text;
    };
    // Sizes round up to whole 1024-byte kilobytes: 1025 bytes already need 2KB, and 1,234,567 /
    // 1024 = 1205.6 shows as 1,206. The last case, 4,882,812,500, exceeds 32 bits, so the count
    // has to be 64-bit.
    for (const Case& c : {
             Case{0, "0KB"},
             Case{1, "1KB"},
             Case{1024, "1KB"},
             Case{1025, "2KB"},
             Case{1'023'999, "1,000KB"},
             Case{1'234'567, "1,206KB"},
             Case{2'000'000'000, "1,953,125KB"},
             Case{5'000'000'000'000, "4,882,812,500KB"},
         }) {
        EXPECT_EQ(GetSizeText(c.bytes), c.text) << c.bytes;
    }
}

TEST(FileTexts, KindNamesOfTheModes)
{
    struct Case {
        unsigned mode;
        unsigned rate;
        const char* text;
    };
    // Among these cases only mode 4 changes with the rate, HQ at 16000 and SP at 8000 or 12000;
    // modes 1, 3, 6 and 9 have no name.
    for (const Case& c : {Case{0, 8000, "SLP"}, Case{0, 16000, "SLP"}, Case{1, 8000, ""}, Case{2, 12000, "LP"},
                          Case{3, 8000, ""}, Case{4, 16000, "HQ"}, Case{4, 8000, "SP"}, Case{4, 12000, "SP"},
                          Case{5, 8000, "SHQ"}, Case{6, 8000, ""}, Case{9, 8000, ""}}) {
        EXPECT_EQ(QwfKindName(c.mode, c.rate), c.text) << c.mode << " at " << c.rate;
    }
}

TEST(FileTexts, BitRatesOfTheModes)
{
    struct Case {
        unsigned mode;
        unsigned rate;
        const char* text;
    };
    // 20 bytes for 320 samples, 20 or 24 bytes for 240; ADPCM codes 3, 4 or 5 bits a sample.
    for (const Case& c :
         {Case{0, 8000, "4.0"}, Case{1, 8000, "5.3"}, Case{2, 8000, "6.4"}, Case{2, 16000, "12.8"},
          Case{4, 8000, "24.0"}, Case{5, 16000, "64.0"}, Case{6, 8000, "40.0"}, Case{3, 8000, ""}, Case{7, 8000, ""}}) {
        // Traced from the note: 20 bytes per 320 samples at 8000 Hz is 160 bits in 40 ms, 4.0
        // kbit/s; 20 bytes per 240 is 5.33, shown to one decimal as 5.3; 24 bytes per 240 gives
        // 6.4, doubling to 12.8 at 16000; ADPCM at 3 bits gives 24.0, at 5 bits 40.0, and 4 bits
        // at 16000 gives 64.0.
        EXPECT_EQ(QwfBitRateText(c.mode, c.rate), c.text) << c.mode << " at " << c.rate;
    }
}

class KindTextTest : public ::testing::Test {
protected:
    std::unique_ptr<platform::FileSystem> files_ = platform::MakeNativeFileSystem();
    TempFolder folder_;

    Bytes longHeader(std::uint16_t rate, std::uint16_t mode)
    {
        Bytes header(qwfc::kLongHeaderBytes);
        qwfc::WriteLongHeader(qwfc::MakeHeader(rate, mode).header, reinterpret_cast<std::uint8_t*>(header.data()));
        return header;
    }

    std::string kindOf(const std::string& name, const Bytes& content)
    {
        WriteAll(*files_, folder_.path(name), content);
        return GetKindText(*files_, folder_.path(name));
    }
};

TEST_F(KindTextTest, QwfFilesByTheirLongHeader)
{
    EXPECT_EQ(kindOf("a.QWF", longHeader(8000, 2) + Bytes(240)), "LP");
    EXPECT_EQ(kindOf("b.qwf", longHeader(16000, 4) + Bytes(90)), "HQ");
    // A header with no frames after it still names its kind, and the extension matches in any
    // case.
    EXPECT_EQ(kindOf("c.Qwf", longHeader(8000, 4)), "SP");
    EXPECT_EQ(kindOf("d.qwf", longHeader(12000, 5)), "SHQ");
    EXPECT_EQ(kindOf("e.qwf", longHeader(8000, 0)), "SLP");
}

TEST_F(KindTextTest, QwfFilesWithoutAValidLongHeaderHaveNoKind)
{
    const Bytes shortHeader = {std::byte{'Q'}, std::byte{'W'}, std::byte{'F'}, std::byte{0x02}};
    const Bytes header = longHeader(8000, 2);
    EXPECT_EQ(kindOf("short.qwf", shortHeader + Bytes(24)), "") << "a valid short header still has no kind";
    // Cut before the frame sizes: they read as zero, which no mode has.
    EXPECT_EQ(kindOf("cut.qwf", Bytes(header.begin(), header.begin() + 8)), "");
    EXPECT_EQ(kindOf("text.qwf", Tag("RIFF") + Bytes(40)), "");
    EXPECT_EQ(GetKindText(*files_, folder_.path("missing.qwf")), "");
}

TEST_F(KindTextTest, WaveFilesByTheirRate)
{
    EXPECT_EQ(kindOf("AUDIO.wav", MonoWave(8000, TestSamples(10))), "8KHz");
    // Rates are cut to whole kilohertz, so 11025 shows as 11KHz.
    EXPECT_EQ(kindOf("b.WAV", MonoWave(11025, TestSamples(10))), "11KHz");
    // A .wav whose content is no wave still gets a kind, with a rate of 0.
    EXPECT_EQ(kindOf("c.wav", Tag("MThd") + Bytes(20)), "0KHz");
}

TEST_F(KindTextTest, OtherFilesHaveNoKind)
{
    // The kind follows the extension alone, so a valid QWF header under another name gets none.
    EXPECT_EQ(kindOf("song.mp3", longHeader(8000, 2)), "");
    EXPECT_EQ(kindOf("noextension", longHeader(8000, 2)), "");
}

} // namespace
} // namespace quillet::convert

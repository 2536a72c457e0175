#include "recorder/Mp3BitRate.h"

#include <gtest/gtest.h>

#include "TestFiles.h"

namespace quillet::recorder {
namespace {

using testing::TempFolder;
using testing::WriteAll;

// Second header byte for a version (2 bits) and layer (2 bits), sync bits set.
unsigned char VersionLayer(int version, int layer)
{
    return static_cast<unsigned char>(0xE0 | version << 3 | layer << 1);
}

TEST(Mp3BitRateOf, ColumnsFollowVersionAndLayer)
{
    struct Case {
        int version, layer, index;
        const char* rate;
    };
    const Case cases[] = {
        {3, 1, 9, "128"},                                                                        // MPEG-1 layer III
        {3, 1, 5, "64"},  {3, 3, 9, "288"},                                                      // MPEG-1 layer I
        {3, 2, 9, "160"},                                                                        // MPEG-1 layer II
        {2, 1, 9, "128"},                                                                        // MPEG-2 layer III
        {0, 1, 7, "56"},                                                                         // MPEG-2.5 layer III
        {0, 3, 4, "128"}, {2, 2, 1, "32"},  {3, 1, 0, "free"}, {3, 1, 15, "bad"}, {1, 1, 9, ""}, // reserved version
        {3, 0, 9, ""},                                                                           // reserved layer
    };
    for (const Case& c : cases)
        EXPECT_EQ(Mp3BitRateOf(VersionLayer(c.version, c.layer), static_cast<unsigned char>(c.index << 4)), c.rate)
            << c.version << "/" << c.layer << "/" << c.index;
}

class ReadMp3BitRateTest : public ::testing::Test {
protected:
    std::string probe(const std::string& content)
    {
        const std::string path = folder_.path("probe.mp3");
        WriteAll(path, content);
        return ReadMp3BitRate(*fs_, path);
    }

    TempFolder folder_;
    std::unique_ptr<platform::FileSystem> fs_ = platform::MakeNativeFileSystem();
};

TEST_F(ReadMp3BitRateTest, FindsTheHeaderAfterLeadingBytes)
{
    const std::string header = {'\xFF', static_cast<char>(VersionLayer(3, 1)), '\x90', '\x00'};
    EXPECT_EQ(probe(header), "128");
    EXPECT_EQ(probe("ID3 tag without sync" + header), "128");
    EXPECT_EQ(probe(std::string(59'990, 'x') + header), "128"); // header within the probe
    // Beyond it the header is not seen: the first bytes are taken, giving no rate.
    EXPECT_EQ(probe(std::string(60'000, 'x') + header), "");
}

TEST_F(ReadMp3BitRateTest, HeaderCutOffByTheEndIsBad)
{
    EXPECT_EQ(probe("abc\xFF"), "bad");
    EXPECT_EQ(probe(std::string("abc\xFF") + static_cast<char>(VersionLayer(3, 1))), "bad");
    EXPECT_EQ(probe(std::string(59'999, 'x') + "\xFF\xFB\x90"), "bad"); // 0xFF is the last byte read
    EXPECT_EQ(probe(""), "bad");
    EXPECT_EQ(probe("\x01"), "bad");
}

TEST_F(ReadMp3BitRateTest, WithoutSyncTheFirstBytesAreRead)
{
    // No 0xFF: the bytes at offsets 1 and 2 are taken as the header.
    EXPECT_EQ(probe(std::string("\x00", 1) + static_cast<char>(VersionLayer(3, 1)) + '\xA0'), "160");
}

TEST_F(ReadMp3BitRateTest, UnreadableFileIsBad)
{
    EXPECT_EQ(ReadMp3BitRate(*fs_, folder_.path("missing.mp3")), "bad");
    EXPECT_EQ(ReadMp3BitRate(*fs_, folder_.root()), "bad");
}

} // namespace
} // namespace quillet::recorder

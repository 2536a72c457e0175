// The stream header forms and the results of opening a stream through the exports.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "qwfc.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One row of the encode table: the Qwfc_version argument, the rate and mode passed to
// Qwfc_initial, the return value expected, and the exact header bytes expected on success.
struct EncodeCase {
    const char* name;
    int version; // argument of Qwfc_version
    uint16_t rate;
    uint16_t mode;
    int result;
    Bytes header; // the bytes written, when the call succeeds
};

class EncodeHeader : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeHeader, WritesTheHeaderFormAndResult)
{
    const EncodeCase& c = GetParam();
    Qwfc_version(c.version);
    std::array<uint8_t, 16> header{};
    QwfHeader info{};
    // Filling info with 0xAB before the call lets a failing case prove that no byte of it was
    // written.
    std::memset(&info, 0xAB, sizeof info);
    const QwfHeader untouched = info;

    // In encode direction, a version-0 case expects the 4-byte short form and every other version
    // the 16-byte long form. Negative results are the error codes.
    EXPECT_EQ(Qwfc_initial(QWFC_ENCODE, c.rate, c.mode, &info, header.data()), c.result);
    if (c.result < 0) {
        EXPECT_EQ(std::memcmp(&info, &untouched, sizeof info), 0) << "info is written only on success";
    } else {
        EXPECT_EQ(Bytes(header.begin(), header.begin() + c.result), c.header);
        EXPECT_EQ(info.header_length, 16u) << "the stream header keeps the long length";
        EXPECT_EQ(info.sample_rate, c.rate);
        EXPECT_EQ(info.mode, c.mode);
    }
    // The chosen version stays set after the test, so resetting it to 1 keeps later tests in the
    // same process on the long form.
    Qwfc_version(1);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, EncodeHeader,
    ::testing::Values(
        EncodeCase{"ShortMode2At8k", 0, 8000, 2, 4, {'Q', 'W', 'F', 0x02}},
        EncodeCase{"ShortMode5At12k", 0, 12000, 5, 4, {'Q', 'W', 'F', 0x15}},
        EncodeCase{"ShortMode0At16k", 0, 16000, 0, 4, {'Q', 'W', 'F', 0x20}},
        EncodeCase{"LongMode2",
                   1,
                   8000,
                   2,
                   16,
                   {0x51, 0x57, 0x46, 0x40, 0x40, 0x1F, 0x02, 0x00, 0xF0, 0x00, 0x18, 0x00, 0x10, 0x00, 0x00, 0x00}},
        EncodeCase{"VersionTwo",
                   2,
                   8000,
                   4,
                   16,
                   {'Q', 'W', 'F', 0x80, 0x40, 0x1F, 0x04, 0x00, 0xF0, 0x00, 90, 0x00, 0x10, 0x00, 0x00, 0x00}},
        EncodeCase{"VersionThree",
                   3,
                   16000,
                   6,
                   16,
                   {'Q', 'W', 'F', 0xC0, 0x80, 0x3E, 0x06, 0x00, 0xF0, 0x00, 150, 0x00, 0x10, 0x00, 0x00, 0x00}},
        EncodeCase{"VersionFiveIsOne",
                   5,
                   12000,
                   0,
                   16,
                   {'Q', 'W', 'F', 0x40, 0xE0, 0x2E, 0x00, 0x00, 0x40, 0x01, 20, 0x00, 0x10, 0x00, 0x00, 0x00}},
        EncodeCase{"ModeThreeRejected", 1, 8000, 3, QWFC_ERR_MODE, {}},
        EncodeCase{"ModeSevenRejected", 1, 8000, 7, QWFC_ERR_MODE, {}},
        EncodeCase{"Rate11025Rejected", 1, 11025, 1, QWFC_ERR_RATE, {}},
        EncodeCase{"RateCheckedBeforeMode", 1, 44100, 3, QWFC_ERR_RATE, {}},
        EncodeCase{"OnlyLow16BitsOfRate",
                   1,
                   static_cast<uint16_t>(0x10000 + 8000),
                   1,
                   16,
                   {'Q', 'W', 'F', 0x40, 0x40, 0x1F, 0x01, 0x00, 0xF0, 0x00, 20, 0x00, 0x10, 0x00, 0x00, 0x00}}),
    [](const auto& info) { return std::string(info.param.name); });

// One row of the decode table. The defaulted fields are only compared when the call succeeds.
struct DecodeCase {
    const char* name;
    Bytes header;
    int result;
    // What a successful call reports.
    uint8_t version = 0;
    uint16_t rate = 0;
    uint16_t mode = 0;
    uint16_t pcmFrame = 0;
    uint32_t headerLength = 0;
};

// Builds a 16-byte long header: the three magic bytes, the version byte, then rate, mode, samples
// per frame and bytes per frame as 16-bit fields, and the header length as a 32-bit field, each
// stored low byte first.
Bytes LongHeader(uint8_t version, uint16_t rate, uint16_t mode, uint16_t pcm, uint16_t bytes, uint32_t length)
{
    return {'Q',
            'W',
            'F',
            version,
            static_cast<uint8_t>(rate),
            static_cast<uint8_t>(rate >> 8),
            static_cast<uint8_t>(mode),
            static_cast<uint8_t>(mode >> 8),
            static_cast<uint8_t>(pcm),
            static_cast<uint8_t>(pcm >> 8),
            static_cast<uint8_t>(bytes),
            static_cast<uint8_t>(bytes >> 8),
            static_cast<uint8_t>(length),
            static_cast<uint8_t>(length >> 8),
            static_cast<uint8_t>(length >> 16),
            static_cast<uint8_t>(length >> 24)};
}

// A short header is the magic and one type byte. The buffer is still padded to 16 bytes, like a
// long header.
Bytes ShortHeader(uint8_t type) { return {'Q', 'W', 'F', type, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}; }

class DecodeHeader : public ::testing::TestWithParam<DecodeCase> {};

// The call's return value is the bytes consumed, 4 or 16, while info.header_length reports what
// the header states.
TEST_P(DecodeHeader, ReadsEitherForm)
{
    const DecodeCase& c = GetParam();
    Bytes header = c.header;
    QwfHeader info{};
    std::memset(&info, 0xAB, sizeof info);
    const QwfHeader untouched = info;

    // Rate and mode are ignored when decoding.
    ASSERT_EQ(Qwfc_initial(QWFC_DECODE, 12345, 99, &info, header.data()), c.result);
    if (c.result < 0) {
        // A rejected header leaves every byte of info as it was filled.
        EXPECT_EQ(std::memcmp(&info, &untouched, sizeof info), 0);
        return;
    }
    EXPECT_EQ(info.version, c.version);
    EXPECT_EQ(info.sample_rate, c.rate);
    EXPECT_EQ(info.mode, c.mode);
    EXPECT_EQ(info.pcm_frame, c.pcmFrame);
    EXPECT_EQ(info.header_length, c.headerLength);
}

// A long header must state the frame lengths that belong to its mode. Mode 1 with 24 bytes, or
// mode 0 with 240 samples, gives QWFC_ERR_ARGUMENT. An unknown mode or rate gives QWFC_ERR_HEADER
// instead. A stated length of 40 is reported as is, while the call still returns 16.
INSTANTIATE_TEST_SUITE_P(
    Forms, DecodeHeader,
    ::testing::Values(
        DecodeCase{"ShortMode2", ShortHeader(0x02), 4, 0x01, 8000, 2, 240, 4},
        DecodeCase{"ShortMode0At16k", ShortHeader(0x20), 4, 0x01, 16000, 0, 320, 4},
        DecodeCase{"ShortMode5At12k", ShortHeader(0x15), 4, 0x01, 12000, 5, 240, 4},
        DecodeCase{"ShortRateCode3", ShortHeader(0x31), QWFC_ERR_HEADER},
        DecodeCase{"ShortMode3", ShortHeader(0x03), QWFC_ERR_HEADER},
        DecodeCase{"ShortMode7", ShortHeader(0x07), QWFC_ERR_HEADER},
        DecodeCase{"ShortMode15", ShortHeader(0x0F), QWFC_ERR_HEADER},
        DecodeCase{"Long", LongHeader(0x40, 8000, 1, 240, 20, 16), 16, 0x40, 8000, 1, 240, 16},
        DecodeCase{"LongOddVersionByte", LongHeader(0x55, 8000, 6, 240, 150, 16), 16, 0x55, 8000, 6, 240, 16},
        DecodeCase{"LongHeaderLength40", LongHeader(0x40, 12000, 4, 240, 90, 40), 16, 0x40, 12000, 4, 240, 40},
        DecodeCase{"LongWrongFrameBytes", LongHeader(0x40, 8000, 1, 240, 24, 16), QWFC_ERR_ARGUMENT},
        DecodeCase{"LongWrongPcmFrame", LongHeader(0x40, 8000, 0, 240, 20, 16), QWFC_ERR_ARGUMENT},
        DecodeCase{"LongMode3", LongHeader(0x40, 8000, 3, 240, 20, 16), QWFC_ERR_HEADER},
        DecodeCase{"LongMode7", LongHeader(0x40, 8000, 7, 240, 20, 16), QWFC_ERR_HEADER},
        DecodeCase{"LongRate11025", LongHeader(0x40, 11025, 1, 240, 20, 16), QWFC_ERR_HEADER},
        DecodeCase{"BadMagic", {'Q', 'W', 'G', 0x40, 0x40, 0x1F, 1, 0, 0xF0, 0, 20, 0, 16, 0, 0, 0}, QWFC_ERR_HEADER}),
    [](const auto& info) { return std::string(info.param.name); });

// Directions other than QWFC_ENCODE and QWFC_DECODE are refused without replacing the stream that
// is already open.
TEST(OpenStream, OtherDirectionsAreRejectedAndChangeNothing)
{
    std::array<uint8_t, 16> header{};
    QwfHeader info{};
    Qwfc_version(1);
    ASSERT_EQ(Qwfc_initial(QWFC_ENCODE, 8000, 5, &info, header.data()), 16);
    for (int direction : {0, 3, -1}) {
        QwfHeader other{};
        EXPECT_EQ(Qwfc_initial(direction, 8000, 5, &other, header.data()), QWFC_ERR_ARGUMENT);
    }
    // The encode stream opened before is still the one that codes.
    std::array<int16_t, 240> silence{};
    // 120 bytes is the frame length of mode 5, the mode the encode stream was opened with.
    std::array<uint8_t, 120> frame{};
    Qwfc_frame(silence.data(), frame.data());
    EXPECT_EQ(frame[0], 0xFF) << "zero samples code as the top code 15 in both nibbles";
}

// Each null pointer, in either direction and in either export, is refused before any stream state
// changes.
TEST(OpenStream, NullPointersAreRefusedAndChangeNothing)
{
    std::array<uint8_t, 16> header{};
    QwfHeader info{};
    Qwfc_version(1);
    ASSERT_EQ(Qwfc_initial(QWFC_ENCODE, 8000, 5, &info, header.data()), 16);
    std::array<int16_t, 480> pcm{};
    std::array<uint8_t, 150> frame{};
    for (int direction : {QWFC_ENCODE, QWFC_DECODE}) {
        EXPECT_EQ(Qwfc_initial(direction, 16000, 6, nullptr, header.data()), QWFC_ERR_ARGUMENT);
        EXPECT_EQ(Qwfc_initial(direction, 16000, 6, &info, nullptr), QWFC_ERR_ARGUMENT);
    }
    EXPECT_EQ(Qwfc_frame(nullptr, frame.data()), QWFC_ERR_ARGUMENT);
    EXPECT_EQ(Qwfc_frame(pcm.data(), nullptr), QWFC_ERR_ARGUMENT);
    EXPECT_EQ(Qwmd_frame(0, nullptr, pcm.data()), -1);
    EXPECT_EQ(Qwmd_frame(0, pcm.data(), nullptr), -1);
    // The mode-5 encode stream opened first still codes: 120 bytes, the rest untouched.
    frame.fill(0x5A);
    EXPECT_EQ(Qwfc_frame(pcm.data(), frame.data()), 0);
    EXPECT_EQ(frame[0], 0xFF);
    EXPECT_EQ(frame[119], 0xFF);
    // Byte 120 keeping its fill shows that the frame call writes only the open stream's
    // frame_bytes.
    EXPECT_EQ(frame[120], 0x5A);
}

// Each header states the lengths this table expects for its mode, so every open succeeds and
// info.pcm_frame and info.frame_bytes can be checked against the table.
TEST(OpenStream, FrameLengthsFollowTheMode)
{
    // A mode-0 stream decodes 320 samples from 20 bytes; the rest decode 240.
    struct {
        uint16_t mode;
        uint16_t pcm;
        uint16_t bytes;
    } modes[] = {{0, 320, 20}, {1, 240, 20}, {2, 240, 24}, {4, 240, 90}, {5, 240, 120}, {6, 240, 150}};
    for (const auto& m : modes) {
        Bytes header = LongHeader(0x40, 8000, m.mode, m.pcm, m.bytes, 16);
        QwfHeader info{};
        ASSERT_EQ(Qwfc_initial(QWFC_DECODE, 0, 0, &info, header.data()), 16) << "mode " << m.mode;
        EXPECT_EQ(info.pcm_frame, m.pcm);
        EXPECT_EQ(info.frame_bytes, m.bytes);
    }
}

} // namespace

namespace {

// Recorded before any test opens a stream: Qwfc_frame then must touch nothing.
struct FrameBeforeAnyStream : ::testing::Environment {
    // These flags are static so the test can read what the environment recorded before any test
    // ran.
    static inline bool pcmTouched = false;
    static inline bool dataTouched = false;
    void SetUp() override
    {
        // 320 samples and 150 bytes are the largest frame lengths in the mode table, so a write of
        // any mode's length would land inside these buffers.
        std::array<int16_t, 320> pcm;
        std::array<uint8_t, 150> data;
        pcm.fill(0x1234);
        data.fill(0x5A);
        Qwfc_frame(pcm.data(), data.data());
        for (int16_t s : pcm)
            pcmTouched |= s != 0x1234;
        for (uint8_t b : data)
            dataTouched |= b != 0x5A;
    }
};

// Registering the environment during static initialisation makes googletest run its SetUp before
// the first test and take ownership of the object.
const auto* const kFrameBeforeAnyStream = ::testing::AddGlobalTestEnvironment(new FrameBeforeAnyStream);

TEST(OpenStream, FrameBeforeTheFirstStreamDoesNothing)
{
    EXPECT_FALSE(FrameBeforeAnyStream::pcmTouched);
    EXPECT_FALSE(FrameBeforeAnyStream::dataTouched);
}

} // namespace

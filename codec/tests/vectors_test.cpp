// Every shared codec vector, coded through the exported interface in one process:
// the vectors assume a fresh coder, so this also proves each stream starts afresh.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "qwfc.h"
#include "test_files.h"

namespace {

using qwfc::testing::ReadBytes;
using qwfc::testing::ReadPcm;
using qwfc::testing::VectorPath;

// Modes 3 and 7 are missing here because Qwfc_initial rejects them.
const std::vector<int> kCheckedModes = {0, 1, 2, 4, 5, 6};

// Version 1 makes Qwfc_initial write the 16-byte long header at the start of the stream at 8000
// Hz. The frames are appended after it.
std::vector<uint8_t> EncodeStream(const std::vector<int16_t>& input, int mode)
{
    QwfHeader info{};
    std::vector<uint8_t> stream(16);
    Qwfc_version(1);
    const int headerBytes = Qwfc_initial(QWFC_ENCODE, 8000, static_cast<uint16_t>(mode), &info, stream.data());
    EXPECT_EQ(headerBytes, 16);
    std::vector<int16_t> pcm(info.pcm_frame);
    std::vector<uint8_t> frame(info.frame_bytes);
    for (size_t at = 0; at < input.size(); at += info.pcm_frame) {
        // A last partial frame is padded with zeros.
        std::fill(pcm.begin(), pcm.end(), 0);
        // The copy takes at most the samples that remain. For example, 1000 input samples at 240
        // per frame give five frames, and the last one holds 40 samples followed by 200 zeros.
        std::copy_n(input.begin() + at, std::min<size_t>(info.pcm_frame, input.size() - at), pcm.begin());
        Qwfc_frame(pcm.data(), frame.data());
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    return stream;
}

std::vector<int16_t> DecodeStream(std::vector<uint8_t> stream)
{
    QwfHeader info{};
    const int headerBytes = Qwfc_initial(QWFC_DECODE, 0, 0, &info, stream.data());
    EXPECT_EQ(headerBytes, 16);
    std::vector<int16_t> output;
    std::vector<int16_t> pcm(info.pcm_frame);
    // Frames start at the header_length the header states, not at the call's return value.
    // Trailing bytes that fall short of a whole frame are not decoded.
    for (size_t at = info.header_length; at + info.frame_bytes <= stream.size(); at += info.frame_bytes) {
        Qwfc_frame(pcm.data(), stream.data() + at);
        output.insert(output.end(), pcm.begin(), pcm.end());
    }
    return output;
}

// Returns the index of the first element that differs, or a.size() when the two sequences agree up
// to the end of a.
size_t FirstDifference(const auto& a, const auto& b)
{
    return static_cast<size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
}

struct Vector {
    std::string name; // speech-a, noise, sweep, random
    int mode;
    std::string variant; // "" or ".erased"
};

// Signals coded from the input folder.
std::vector<Vector> EncodedVectors()
{
    std::vector<Vector> vectors;
    for (int mode : kCheckedModes)
        for (const char* name : {"speech-a", "noise", "sweep"})
            vectors.push_back({name, mode, ""});
    return vectors;
}

// Every stream with a decoding: the coded signals, random frames, and damaged CELP frames.
std::vector<Vector> DecodedVectors()
{
    std::vector<Vector> vectors = EncodedVectors();
    for (int mode : kCheckedModes) {
        vectors.push_back({"random", mode, ""});
        if (mode <= 2)
            vectors.push_back({"speech-a", mode, ".erased"});
    }
    return vectors;
}

// Test names may hold only letters, digits and underscores, so "speech-a.m2.erased" becomes
// "speech_a_m2_erased".
std::string TestName(const ::testing::TestParamInfo<Vector>& info)
{
    std::string name = info.param.name + ".m" + std::to_string(info.param.mode) + info.param.variant;
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

// Unlike TestName, the stem keeps the punctuation, because it must match the vector file names,
// such as expected/speech-a.m2.erased.qwf.
std::string Stem(const Vector& v) { return v.name + ".m" + std::to_string(v.mode) + v.variant; }

class EncodedVector : public ::testing::TestWithParam<Vector> {};
class DecodedVector : public ::testing::TestWithParam<Vector> {};

TEST_P(EncodedVector, EncodesByteForByte)
{
    const Vector& v = GetParam();
    const std::vector<int16_t> input = ReadPcm(VectorPath("input/" + v.name + ".raw"));
    const std::vector<uint8_t> expected = ReadBytes(VectorPath("expected/" + Stem(v) + ".qwf"));
    // A file that cannot be opened reads as empty, so these checks turn a missing vector into a
    // failure instead of a trivially equal comparison.
    ASSERT_FALSE(input.empty());
    ASSERT_FALSE(expected.empty());

    const std::vector<uint8_t> actual = EncodeStream(input, v.mode);
    // Sizes are compared first so that FirstDifference compares equally long streams.
    ASSERT_EQ(actual.size(), expected.size());
    const size_t at = FirstDifference(actual, expected);
    EXPECT_EQ(at, actual.size()) << "first differing byte " << at;

    // The same input coded again in the same process gives the same stream.
    EXPECT_EQ(EncodeStream(input, v.mode), actual);
}

TEST_P(DecodedVector, DecodesSampleForSample)
{
    const Vector& v = GetParam();
    const std::vector<uint8_t> stream = ReadBytes(VectorPath("expected/" + Stem(v) + ".qwf"));
    const std::vector<int16_t> expected = ReadPcm(VectorPath("expected/" + Stem(v) + ".dec.raw"));
    ASSERT_FALSE(stream.empty());
    ASSERT_FALSE(expected.empty());

    const std::vector<int16_t> actual = DecodeStream(stream);
    ASSERT_EQ(actual.size(), expected.size());
    const size_t at = FirstDifference(actual, expected);
    EXPECT_EQ(at, actual.size()) << "first differing sample " << at;

    // Decoding the same stream a second time must give the same samples, so no decoder state
    // carries over from one opened stream to the next.
    EXPECT_EQ(DecodeStream(stream), actual);
}

INSTANTIATE_TEST_SUITE_P(Shared, EncodedVector, ::testing::ValuesIn(EncodedVectors()), TestName);
INSTANTIATE_TEST_SUITE_P(Shared, DecodedVector, ::testing::ValuesIn(DecodedVectors()), TestName);

} // namespace

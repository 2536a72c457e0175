// The G.723.1 decoder: whole streams against the reference decodings, the QWF
// frame layout and its validity tests, and the LSP and formant post-filter
// stages against the reference decoder's traces.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "celp.h"
#include "celp/dsp.h"
#include "celp/excitation.h"
#include "celp/frame.h"
#include "celp/lsp.h"
#include "celp/postfilter.h"
#include "celp/synthesis_filter.h"
#include "celp/tables.h"
#include "celp_kernel_sets.h"
#include "celp_trace.h"
#include "qwfc/coder.h"
#include "qwfc/modes.h"
#include "test_files.h"

namespace {

using namespace qwfc::celp;
using qwfc::testing::ReadBytes;
using qwfc::testing::ReadPcm;
using qwfc::testing::ReadTrace;
using qwfc::testing::Trace;
using qwfc::testing::VectorPath;

// Every stream file opens with a 16-byte header, and the frames start right after it.
constexpr size_t HeaderBytes = 16;

// Decodes the stream frame after frame through one decoder, so state carries across frames as in
// playback, and appends each frame's PCM. The frame size and PCM count come from the mode's table
// entry, which is dereferenced unchecked, so the mode must be known. A partial frame at the end is
// left out.
std::vector<int16_t> DecodeStream(qwfc::FrameDecoder& decoder, unsigned mode, const std::vector<uint8_t>& stream)
{
    const auto info = *qwfc::FindMode(mode);
    std::vector<int16_t> out;
    std::vector<int16_t> pcm(info.pcmFrame);
    for (size_t at = HeaderBytes; at + info.frameBytes <= stream.size(); at += info.frameBytes) {
        decoder.decode(stream.data() + at, pcm.data());
        out.insert(out.end(), pcm.begin(), pcm.end());
    }
    return out;
}

// If there is no decoder for the mode and kernel set, the test records a failure and gets back an
// empty vector. Callers then fail on the comparison instead of dereferencing null.
std::vector<int16_t> DecodeFile(unsigned mode, const std::string& name, const Kernels& kernels = BestKernels())
{
    auto decoder = qwfc::MakeDecoder(mode, kernels);
    EXPECT_NE(decoder, nullptr);
    return decoder ? DecodeStream(*decoder, mode, ReadBytes(VectorPath("expected/" + name))) : std::vector<int16_t>{};
}

// For example, ("speech-a", 1, ".erased") gives "speech-a.m1.erased.qwf".
std::string StreamName(const std::string& signal, unsigned mode, const char* variant = "")
{
    return signal + ".m" + std::to_string(mode) + variant + ".qwf";
}

// --- Whole streams ----------------------------------------------------------

struct StreamCase {
    const char* signal;
    unsigned mode;
    const char* variant;
};

void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.signal << " mode " << c.mode << c.variant; }

// Each parameter pairs one stream with one kernel set name, so every stream is checked under every
// set.
class CelpDecoderFiles : public ::testing::TestWithParam<std::tuple<StreamCase, const char*>> {};

// With every kernel set this processor runs.
TEST_P(CelpDecoderFiles, DecodesLikeTheReference)
{
    const auto& [c, kernelSet] = GetParam();
    // A null set is one this processor cannot run, so the test is skipped with the reason rather
    // than failed.
    const Kernels* kernels = qwfc::testing::KernelSetNamed(kernelSet);
    if (kernels == nullptr)
        GTEST_SKIP() << qwfc::testing::NotRunnable(kernelSet);
    const std::string name = StreamName(c.signal, c.mode, c.variant);
    const std::vector<int16_t> got = DecodeFile(c.mode, name, *kernels);
    // The reference PCM has the stream's name with ".qwf" (its last four characters) swapped for
    // ".dec.raw", so "noise.m2.qwf" is compared with "noise.m2.dec.raw".
    const std::vector<int16_t> want = ReadPcm(VectorPath("expected/" + name.substr(0, name.size() - 4) + ".dec.raw"));
    // An empty reference means the file was missing or unread. Stopping here keeps two empty
    // vectors from passing as equal.
    ASSERT_FALSE(want.empty()) << name;
    // Equal sizes are required first because std::mismatch walks want as far as got reaches.
    ASSERT_EQ(got.size(), want.size()) << name;
    const auto diff = std::mismatch(got.begin(), got.end(), want.begin());
    // The message is built only when the check fails, and then diff.first lies inside got, so the
    // samples it dereferences exist.
    EXPECT_TRUE(diff.first == got.end()) << name << ": first difference at sample " << (diff.first - got.begin())
                                         << ": got " << *diff.first << ", expected " << *diff.second;
}

// For each of modes 1, 2 and 0 there are five streams: four signals plus the speech stream with
// erased frames. Each is crossed with every kernel set name.
INSTANTIATE_TEST_SUITE_P(Vectors, CelpDecoderFiles,
                         ::testing::Combine(::testing::Values(StreamCase{"speech-a", 1, ""}, StreamCase{"noise", 1, ""},
                                                              StreamCase{"sweep", 1, ""}, StreamCase{"random", 1, ""},
                                                              StreamCase{"speech-a", 1, ".erased"},
                                                              StreamCase{"speech-a", 2, ""}, StreamCase{"noise", 2, ""},
                                                              StreamCase{"sweep", 2, ""}, StreamCase{"random", 2, ""},
                                                              StreamCase{"speech-a", 2, ".erased"},
                                                              StreamCase{"speech-a", 0, ""}, StreamCase{"noise", 0, ""},
                                                              StreamCase{"sweep", 0, ""}, StreamCase{"random", 0, ""},
                                                              StreamCase{"speech-a", 0, ".erased"}),
                                            ::testing::ValuesIn(qwfc::testing::KernelSetNames)),
                         [](const auto& info) {
                             const auto& stream = std::get<0>(info.param);
                             const char* kernelSet = std::get<1>(info.param);
                             // Test names may hold only letters, digits and underscores, so every
                             // other character becomes an underscore. For example, speech-a, mode
                             // 1 and ".erased" become "speech_a_m1_erased_" followed by the set
                             // name.
                             std::string name = std::string(stream.signal) + "_m" + std::to_string(stream.mode) +
                                                stream.variant + "_" + kernelSet;
                             std::replace_if(
                                 name.begin(), name.end(), [](char ch) { return !std::isalnum(ch); }, '_');
                             return name;
                         });

// Two fresh decoders on the same stream must agree sample for sample. This fails if decoding
// depends on anything beyond the decoder's own state.
TEST(CelpDecoder, FreshDecodersRepeatTheirOutput)
{
    for (unsigned mode : {1u, 2u}) {
        const std::string name = StreamName("random", mode);
        EXPECT_EQ(DecodeFile(mode, name), DecodeFile(mode, name)) << name;
    }
}

// Two decoders fed alternately, one frame each in turn, must give the same output as each did
// alone, so no state may be shared between instances.
TEST(CelpDecoder, DecodersInterleavedFrameByFrameKeepTheirOwnState)
{
    const std::vector<uint8_t> speech = ReadBytes(VectorPath("expected/" + StreamName("speech-a", 1)));
    const std::vector<uint8_t> noise = ReadBytes(VectorPath("expected/" + StreamName("noise", 1)));
    // The references: each stream decoded alone by its own decoder.
    qwfc::CelpDecoder a(Rate::Rate53);
    qwfc::CelpDecoder b(Rate::Rate53);
    const std::vector<int16_t> speechAlone = DecodeStream(a, 1, speech);
    const std::vector<int16_t> noiseAlone = DecodeStream(b, 1, noise);

    qwfc::CelpDecoder c(Rate::Rate53);
    qwfc::CelpDecoder d(Rate::Rate53);
    std::vector<int16_t> speechOut;
    std::vector<int16_t> noiseOut;
    std::array<int16_t, Frame> pcm{};
    // Mode 1 frames are 20 bytes, the same constant that steps the offsets below. Only as many
    // frames as the shorter stream holds are interleaved.
    const size_t frames = (std::min(speech.size(), noise.size()) - HeaderBytes) / 20;
    for (size_t f = 0; f < frames; ++f) {
        c.decode(speech.data() + HeaderBytes + f * 20, pcm.data());
        speechOut.insert(speechOut.end(), pcm.begin(), pcm.end());
        d.decode(noise.data() + HeaderBytes + f * 20, pcm.data());
        noiseOut.insert(noiseOut.end(), pcm.begin(), pcm.end());
    }
    // The three-iterator std::equal compares only over speechOut's length, so the interleaved
    // output must match the start of the solo decoding.
    EXPECT_TRUE(std::equal(speechOut.begin(), speechOut.end(), speechAlone.begin()));
    EXPECT_TRUE(std::equal(noiseOut.begin(), noiseOut.end(), noiseAlone.begin()));
}

// A frame erased by any of the validity tests is concealed the same way.
TEST(CelpDecoder, EveryKindOfDamageConcealsAlike)
{
    const std::vector<uint8_t> clean = ReadBytes(VectorPath("expected/" + StreamName("speech-a", 1)));
    // Frame 12 of the speech stream is damaged in four ways, each in its own copy of the stream.
    constexpr size_t Damaged = 12;
    const size_t at = HeaderBytes + Damaged * 20;
    // Bytes 3 and 4 hold the two lag codes, and 124 or 200 lies past the largest code, 123. The
    // other two damages set a whole 12-bit gain word to 0xfff, past the valid words, which end at
    // 4079.
    const std::vector<std::function<void(uint8_t*)>> damages = {
        [](uint8_t* f) { f[3] = 124; }, [](uint8_t* f) { f[4] = 200; },
        [](uint8_t* f) {
            f[5] = static_cast<uint8_t>(f[5] | 0xf0);
            f[6] = 0xff;
        }, // GAIN0 = 0xfff
        [](uint8_t* f) {
            f[10] = 0xff;
            f[11] = static_cast<uint8_t>(f[11] | 0x0f);
        }, // GAIN3 = 0xfff
    };
    std::vector<std::vector<int16_t>> outputs;
    for (const auto& damage : damages) {
        std::vector<uint8_t> stream = clean;
        damage(stream.data() + at);
        qwfc::CelpDecoder decoder(Rate::Rate53);
        outputs.push_back(DecodeStream(decoder, 1, stream));
    }
    qwfc::CelpDecoder decoder(Rate::Rate53);
    const std::vector<int16_t> good = DecodeStream(decoder, 1, clean);
    // The first damage must change the output, so the equalities below cannot pass merely because
    // the damage went unnoticed.
    ASSERT_NE(outputs[0], good);
    for (size_t i = 1; i < outputs.size(); ++i)
        EXPECT_EQ(outputs[i], outputs[0]) << "damage " << i;
}

// --- Frame layout -----------------------------------------------------------

FrameParams SampleParams(Rate rate)
{
    // Sets every field away from zero and inside its width, for either rate.
    FrameParams p;
    p.lspIndex = 0xa5c31e;
    p.openLoopLag[0] = 40; // short enough for the 6.3 kbit/s train flag
    // 141 packs as lag code 123, the largest the validity tests accept.
    p.openLoopLag[1] = 141;
    const Word32 positions53[SubFrames] = {0xabc, 0x123, 0xfff, 0x801};
    const Word32 positions63[SubFrames] = {593775, 142506, 0x1234, 98765};
    for (int i = 0; i < SubFrames; ++i) {
        SubframeParams& s = p.sub[i];
        // Offsets of 1 and 3 fill the two-bit ACL fields.
        s.lagOffset = static_cast<Word16>(i % 2 == 0 ? 1 : i);
        // The gain word is gainIndex * 24 + gainLevel. At 6.3 kbit/s, subframes 0 and 1 use the
        // short lag 40, whose 11-bit word must stay below 2040. Their indices are therefore 84 and
        // 83, and 84 * 24 + 23 = 2039 is the largest such word. The other subframes use indices
        // 169 down to 148, under the 4080 limit of the full word.
        s.gainIndex = static_cast<Word16>(rate == Rate::Rate63 && i < 2 ? 84 - i : 169 - 7 * i);
        s.gainLevel = static_cast<Word16>(23 - 5 * i);
        // The train flag is set only in subframe 1 at 6.3 kbit/s, where the short-lag word carries
        // it.
        s.train = static_cast<Word16>(rate == Rate::Rate63 && i == 1);
        s.grid = static_cast<Word16>(i % 3 == 0);
        s.pulsePositions = rate == Rate::Rate53 ? positions53[i] : positions63[i];
        // The sign patterns fit their fields: four bits at 5.3 kbit/s, and six bits on even or
        // five bits on odd subframes at 6.3 kbit/s, as the PSIG layout cases show.
        s.pulseSigns = static_cast<Word16>(rate == Rate::Rate53 ? 0xf - 3 * i : (i % 2 == 0 ? 0x2d : 0x13));
    }
    return p;
}

// Compares every field, tagging failures with the subframe.
void ExpectSameParams(const FrameParams& a, const FrameParams& b)
{
    EXPECT_EQ(a.lspIndex, b.lspIndex);
    EXPECT_EQ(a.openLoopLag[0], b.openLoopLag[0]);
    EXPECT_EQ(a.openLoopLag[1], b.openLoopLag[1]);
    for (int i = 0; i < SubFrames; ++i) {
        SCOPED_TRACE("subframe " + std::to_string(i));
        EXPECT_EQ(a.sub[i].lagOffset, b.sub[i].lagOffset);
        EXPECT_EQ(a.sub[i].gainIndex, b.sub[i].gainIndex);
        EXPECT_EQ(a.sub[i].gainLevel, b.sub[i].gainLevel);
        EXPECT_EQ(a.sub[i].train, b.sub[i].train);
        EXPECT_EQ(a.sub[i].grid, b.sub[i].grid);
        EXPECT_EQ(a.sub[i].pulsePositions, b.sub[i].pulsePositions);
        EXPECT_EQ(a.sub[i].pulseSigns, b.sub[i].pulseSigns);
    }
}

// The 24-byte buffer fits the larger frame. Unpack returns true for an erased frame, so false
// means the frame read back as valid.
TEST(CelpFrame, PackedParametersReadBack)
{
    for (Rate rate : {Rate::Rate53, Rate::Rate63}) {
        SCOPED_TRACE(rate == Rate::Rate53 ? "5.3" : "6.3");
        const FrameParams sent = SampleParams(rate);
        std::array<uint8_t, 24> frame{};
        Pack(sent, rate, frame.data());
        FrameParams read;
        ASSERT_FALSE(Unpack(frame.data(), rate, read));
        ExpectSameParams(read, sent);
    }
}

// Every frame of the reference streams reads and packs back to the same bytes.
TEST(CelpFrame, ReferenceFramesRepackUnchanged)
{
    // Each mode's speech stream is read frame by frame. Mode 1 is the 5.3 kbit/s rate and mode 2
    // the 6.3 kbit/s one.
    for (unsigned mode : {1u, 2u}) {
        const Rate rate = mode == 1 ? Rate::Rate53 : Rate::Rate63;
        const int bytes = FrameBytes(rate);
        const std::vector<uint8_t> stream = ReadBytes(VectorPath("expected/" + StreamName("speech-a", mode)));
        ASSERT_GT(stream.size(), HeaderBytes);
        for (size_t at = HeaderBytes; at + bytes <= stream.size(); at += bytes) {
            FrameParams params;
            ASSERT_FALSE(Unpack(stream.data() + at, rate, params)) << "mode " << mode << " offset " << at;
            std::array<uint8_t, 24> repacked{};
            Pack(params, rate, repacked.data());
            // Only the frame's own bytes are compared. Any bit Unpack does not read, such as bit 0
            // of byte 12 at 6.3 kbit/s, comes back from Pack as zero, so it must already be zero
            // in the reference.
            ASSERT_TRUE(std::equal(repacked.begin(), repacked.begin() + bytes, stream.begin() + at))
                << "mode " << mode << " offset " << at;
        }
    }
}

// One field at its largest value lands on exactly the bits the layout gives it.
struct FieldCase {
    const char* field;
    Rate rate;
    std::function<void(FrameParams&)> set;
    std::map<int, uint8_t> bytes; // byte -> bits set; all others stay zero
};

void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.field; }

class CelpFrameFields : public ::testing::TestWithParam<FieldCase> {};

TEST_P(CelpFrameFields, LandOnTheirBits)
{
    const FieldCase& c = GetParam();
    FrameParams p;
    // Zero lag offsets and both lags at PitchMin make those fields pack as zeros. That leaves the
    // field under test as the only source of set bits.
    for (SubframeParams& s : p.sub)
        s.lagOffset = 0;
    p.openLoopLag[0] = p.openLoopLag[1] = PitchMin;
    c.set(p);
    std::array<uint8_t, 24> frame{};
    // The buffer starts as 0xee so a byte Pack never writes shows up as wrong instead of passing
    // as zero.
    frame.fill(0xee);
    Pack(p, c.rate, frame.data());
    // Only the rate's frame bytes are checked; any bytes beyond them are not.
    for (int i = 0; i < FrameBytes(c.rate); ++i) {
        const auto want = c.bytes.find(i);
        EXPECT_EQ(frame[i], want == c.bytes.end() ? 0 : want->second) << c.field << " byte " << i;
    }
}

// Each case sets one field to its largest value. GAINn sets index 170 and level 15, which packs
// 170 * 24 + 15 = 4095 = 0xfff into twelve bits starting at bit 44 + 12n. For GAIN1 these are bits
// 56 to 67, all of byte 7 and the low nibble of byte 8.
INSTANTIATE_TEST_SUITE_P(
    Layout, CelpFrameFields,
    ::testing::Values(
        FieldCase{
            "LPC", Rate::Rate53, [](FrameParams& p) { p.lspIndex = 0xffffff; }, {{0, 0xff}, {1, 0xff}, {2, 0xff}}},
        FieldCase{"ACL0", Rate::Rate53, [](FrameParams& p) { p.openLoopLag[0] = 18 + 123; }, {{3, 123}}},
        FieldCase{"ACL2", Rate::Rate63, [](FrameParams& p) { p.openLoopLag[1] = 18 + 77; }, {{4, 77}}},
        FieldCase{"ACL1", Rate::Rate53, [](FrameParams& p) { p.sub[1].lagOffset = 3; }, {{5, 0x03}}},
        FieldCase{"ACL3", Rate::Rate53, [](FrameParams& p) { p.sub[3].lagOffset = 3; }, {{5, 0x0c}}},
        FieldCase{"GAIN0",
                  Rate::Rate53,
                  [](FrameParams& p) {
                      p.sub[0].gainIndex = 170;
                      p.sub[0].gainLevel = 15;
                  }, // 0xfff
                  {{5, 0xf0}, {6, 0xff}}},
        FieldCase{"GAIN1",
                  Rate::Rate53,
                  [](FrameParams& p) {
                      p.sub[1].gainIndex = 170;
                      p.sub[1].gainLevel = 15;
                  },
                  {{7, 0xff}, {8, 0x0f}}},
        FieldCase{"GAIN2",
                  Rate::Rate53,
                  [](FrameParams& p) {
                      p.sub[2].gainIndex = 170;
                      p.sub[2].gainLevel = 15;
                  },
                  {{8, 0xf0}, {9, 0xff}}},
        FieldCase{"GAIN3",
                  Rate::Rate53,
                  [](FrameParams& p) {
                      p.sub[3].gainIndex = 170;
                      p.sub[3].gainLevel = 15;
                  },
                  {{10, 0xff}, {11, 0x0f}}},
        FieldCase{"train flag", Rate::Rate63, [](FrameParams& p) { p.sub[2].train = 1; }, {{9, 0x80}}},
        FieldCase{"GRID0-3",
                  Rate::Rate53,
                  [](FrameParams& p) {
                      for (auto& s : p.sub)
                          s.grid = 1;
                  },
                  {{11, 0xf0}}},
        FieldCase{"GRID2", Rate::Rate63, [](FrameParams& p) { p.sub[2].grid = 1; }, {{11, 0x40}}},
        FieldCase{"PSIG0 5.3", Rate::Rate53, [](FrameParams& p) { p.sub[0].pulseSigns = 0xf; }, {{12, 0x0f}}},
        FieldCase{"PSIG3 5.3", Rate::Rate53, [](FrameParams& p) { p.sub[3].pulseSigns = 0xf; }, {{13, 0xf0}}},
        FieldCase{"POS0 5.3",
                  Rate::Rate53,
                  [](FrameParams& p) { p.sub[0].pulsePositions = 0xfff; },
                  {{14, 0xff}, {15, 0x0f}}},
        FieldCase{"POS1 5.3",
                  Rate::Rate53,
                  [](FrameParams& p) { p.sub[1].pulsePositions = 0xfff; },
                  {{15, 0xf0}, {16, 0xff}}},
        FieldCase{"POS3 5.3",
                  Rate::Rate53,
                  [](FrameParams& p) { p.sub[3].pulsePositions = 0xfff; },
                  {{18, 0xf0}, {19, 0xff}}},
        FieldCase{"MSBPOS from word 0",
                  Rate::Rate63,
                  [](FrameParams& p) { p.sub[0].pulsePositions = 10 << 16; },
                  // 10 x 810 = 8100 = 0x1fa4 at bit 1 of byte 12
                  {{12, 0x48}, {13, 0x3f}}},
        FieldCase{"MSBPOS from word 3",
                  Rate::Rate63,
                  [](FrameParams& p) { p.sub[3].pulsePositions = 8 << 14; },
                  {{12, 0x10}}},
        FieldCase{"POS0 6.3",
                  Rate::Rate63,
                  [](FrameParams& p) { p.sub[0].pulsePositions = 0xffff; },
                  {{13, 0xc0}, {14, 0xff}, {15, 0x3f}}},
        FieldCase{"POS1 6.3",
                  Rate::Rate63,
                  [](FrameParams& p) { p.sub[1].pulsePositions = 0x3fff; },
                  {{15, 0xc0}, {16, 0xff}, {17, 0x0f}}},
        FieldCase{"POS2 6.3",
                  Rate::Rate63,
                  [](FrameParams& p) { p.sub[2].pulsePositions = 0xffff; },
                  {{17, 0xf0}, {18, 0xff}, {19, 0x0f}}},
        FieldCase{"POS3 6.3",
                  Rate::Rate63,
                  [](FrameParams& p) { p.sub[3].pulsePositions = 0x3fff; },
                  {{19, 0xf0}, {20, 0xff}, {21, 0x03}}},
        FieldCase{"PSIG0 6.3", Rate::Rate63, [](FrameParams& p) { p.sub[0].pulseSigns = 0x3f; }, {{21, 0xfc}}},
        FieldCase{"PSIG1 6.3", Rate::Rate63, [](FrameParams& p) { p.sub[1].pulseSigns = 0x1f; }, {{22, 0x1f}}},
        FieldCase{
            "PSIG2 6.3", Rate::Rate63, [](FrameParams& p) { p.sub[2].pulseSigns = 0x3f; }, {{22, 0xe0}, {23, 0x07}}},
        FieldCase{"PSIG3 6.3", Rate::Rate63, [](FrameParams& p) { p.sub[3].pulseSigns = 0x1f; }, {{23, 0xf8}}}),
    [](const auto& info) {
        // Non-alphanumeric characters become underscores, so "PSIG0 5.3" names the test PSIG0_5_3.
        std::string name = info.param.field;
        std::replace_if(
            name.begin(), name.end(), [](char ch) { return !std::isalnum(ch); }, '_');
        return name;
    });

// --- Validity tests ---------------------------------------------------------

struct ErasureCase {
    const char* what;
    Rate rate;
    std::function<void(uint8_t*)> damage;
    bool erased;
};

void PrintTo(const ErasureCase& c, std::ostream* os) { *os << c.what; }

// Writes the 12-bit word least significant bit first into frame bits 44 + 12 * subframe and
// upward. Each bit is cleared before it is set, so earlier content cannot leak in. Subframe 2
// covers bits 68 to 79: the high nibble of byte 8 and all of byte 9.
void SetGain(uint8_t* f, int subframe, unsigned gain)
{
    // GAINi starts at bit 44 + 12 i of the frame.
    for (int b = 0; b < 12; ++b) {
        const int bit = 44 + 12 * subframe + b;
        f[bit / 8] = static_cast<uint8_t>((f[bit / 8] & ~(1 << (bit % 8))) | (((gain >> b) & 1) << (bit % 8)));
    }
}

class CelpFrameValidity : public ::testing::TestWithParam<ErasureCase> {};

TEST_P(CelpFrameValidity, ErasesExactlyTheDamagedFrames)
{
    const ErasureCase& c = GetParam();
    // Apart from the lags and the damage, the frame is all zeros.
    std::array<uint8_t, 24> frame{};
    frame[3] = 40; // lag 58: the full 12-bit gain at 6.3 kbit/s
    frame[4] = 39; // lag 57: the 11-bit gain
    c.damage(frame.data());
    FrameParams params;
    // Unpack's return value is the erasure flag.
    EXPECT_EQ(Unpack(frame.data(), c.rate, params), c.erased) << c.what;
}

// The cases bracket each limit. Lag codes run up to 123, and a full gain word must be below 4080
// (170 * 24). At 6.3 kbit/s with a lag below 58, the word has 11 bits and must be below 2040 (85 *
// 24), with the train flag in bit 11 not counting toward that limit. At 5.3 kbit/s the full word
// applies whatever the lag.
INSTANTIATE_TEST_SUITE_P(
    Tests, CelpFrameValidity,
    ::testing::Values(
        ErasureCase{"largest lag", Rate::Rate53,
                    [](uint8_t* f) {
                        f[3] = 123;
                        f[4] = 123;
                    },
                    false},
        ErasureCase{"lag byte 3 of 124", Rate::Rate53, [](uint8_t* f) { f[3] = 124; }, true},
        ErasureCase{"lag byte 4 of 124", Rate::Rate63, [](uint8_t* f) { f[4] = 124; }, true},
        ErasureCase{"lag byte 3 of 255", Rate::Rate63, [](uint8_t* f) { f[3] = 255; }, true},
        ErasureCase{"5.3 gain 4079", Rate::Rate53, [](uint8_t* f) { SetGain(f, 2, 4079); }, false},
        ErasureCase{"5.3 gain 4080", Rate::Rate53, [](uint8_t* f) { SetGain(f, 2, 4080); }, true},
        ErasureCase{"5.3 last gain 4095", Rate::Rate53, [](uint8_t* f) { SetGain(f, 3, 4095); }, true},
        ErasureCase{"6.3 long lag, gain 4079", Rate::Rate63, [](uint8_t* f) { SetGain(f, 1, 4079); }, false},
        ErasureCase{"6.3 long lag, gain 4080", Rate::Rate63, [](uint8_t* f) { SetGain(f, 0, 4080); }, true},
        ErasureCase{"6.3 short lag, gain 2039", Rate::Rate63, [](uint8_t* f) { SetGain(f, 2, 2039); }, false},
        ErasureCase{"6.3 short lag, gain 2040", Rate::Rate63, [](uint8_t* f) { SetGain(f, 3, 2040); }, true},
        ErasureCase{"6.3 short lag, train flag with gain 2039", Rate::Rate63,
                    [](uint8_t* f) { SetGain(f, 2, 0x800 | 2039); }, false},
        ErasureCase{"6.3 short lag, train flag with gain 2040", Rate::Rate63,
                    [](uint8_t* f) { SetGain(f, 3, 0x800 | 2040); }, true},
        ErasureCase{"5.3 short lag, gain 2040", Rate::Rate53, [](uint8_t* f) { SetGain(f, 3, 2040); }, false}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Both lags are 57, so subframe 1 uses the short-lag word. 0x800 | 2023 splits into the train
// flag, index 84 and level 7, since 84 * 24 + 7 = 2023.
TEST(CelpFrame, ShortLagGainWordCarriesTheTrainFlag)
{
    std::array<uint8_t, 24> frame{};
    frame[3] = 39; // lag 57
    frame[4] = 39;
    SetGain(frame.data(), 1, 0x800 | (84 * 24 + 7));
    FrameParams params;
    ASSERT_FALSE(Unpack(frame.data(), Rate::Rate63, params));
    EXPECT_EQ(params.sub[1].train, 1);
    EXPECT_EQ(params.sub[1].gainIndex, 84);
    EXPECT_EQ(params.sub[1].gainLevel, 7);
    // Subframe 0's word is zero, so its flag must stay clear.
    EXPECT_EQ(params.sub[0].train, 0);
}

// Bit 0 of byte 12 carries nothing at 6.3 kbit/s. Pack leaves it clear, and setting it must
// neither erase the frame nor change any parameter.
TEST(CelpFrame, UnusedBitIsIgnored)
{
    const FrameParams sent = SampleParams(Rate::Rate63);
    std::array<uint8_t, 24> frame{};
    Pack(sent, Rate::Rate63, frame.data());
    EXPECT_EQ(frame[12] & 1, 0);
    frame[12] |= 1;
    FrameParams read;
    ASSERT_FALSE(Unpack(frame.data(), Rate::Rate63, read));
    ExpectSameParams(read, sent);
}

// --- Stages against the reference traces -------------------------------------

template <typename T>
std::vector<long long> Widen(const T* v, int n)
{
    // Trace entries are vectors of long long, so decoder output is widened to compare with them
    // directly.
    return std::vector<long long>(v, v + n);
}

struct TraceCase {
    const char* trace;
    const char* stream;
    Rate rate;
};

void PrintTo(const TraceCase& c, std::ostream* os) { *os << c.trace; }

class CelpDecoderStages : public ::testing::TestWithParam<TraceCase> {};

// LSP decoding and interpolation, frame by frame from the reset vector.
TEST_P(CelpDecoderStages, LspDecodingMatchesTheTrace)
{
    const TraceCase& c = GetParam();
    const Trace trace = ReadTrace(VectorPath(std::string("traces/") + c.trace));
    const std::vector<uint8_t> stream = ReadBytes(VectorPath("expected/" + std::string(c.stream)));
    const int bytes = FrameBytes(c.rate);
    ASSERT_FALSE(trace.empty());

    Word16 prev[LpcOrder];
    // The previous LSP starts at the decoder's reset vector, LspDcTable, as for the first frame of
    // a stream.
    std::copy(LspDcTable, LspDcTable + LpcOrder, prev);
    int compared = 0;
    // The trace is keyed by frame and stage name, and the loop runs until a frame has no "d.lsp"
    // entry.
    for (int f = 0; trace.count({f, "d.lsp"}) != 0; ++f) {
        FrameParams params;
        // The erasure flag goes to inverse quantization, so erased frames are decoded as the
        // decoder would conceal them.
        const bool erased = Unpack(stream.data() + HeaderBytes + f * bytes, c.rate, params);
        Word16 lsp[LpcOrder];
        Word16 lpc[SubFrames * LpcOrder];
        InverseQuantizeLsp(lsp, prev, params.lspIndex, erased);
        InterpolateLsp(lpc, lsp, prev);
        ASSERT_EQ(Widen(lsp, LpcOrder), trace.at({f, "d.lsp"})) << "frame " << f;
        ASSERT_EQ(Widen(lpc, SubFrames * LpcOrder), trace.at({f, "d.qntlpc"})) << "frame " << f;
        // The decoded LSP becomes the previous one for the next frame, whether that frame was good
        // or erased.
        std::copy(lsp, lsp + LpcOrder, prev);
        ++compared;
    }
    // At least 40 frames must have been compared, so a truncated or empty trace cannot pass.
    EXPECT_GE(compared, 40);
}

// Damaged frames can decode to negative LSP values. The cosine table spans a
// whole turn, so -(v + 1) lies as far below angle 0 as v (read at its half step)
// lies above it, and both must give the same coefficients.
TEST(CelpLsp, NegativeFrequenciesMirrorPositiveOnes)
{
    const std::vector<std::array<Word16, LpcOrder>> vectors = {
        {0, 1, 127, 128, 255, 4000, 9000, 16000, 25000, 32767},
        {0x180, 0x700, 0x1000, 0x1800, 0x2200, 0x3000, 0x3c00, 0x4800, 0x5800, 0x7e00},
    };
    for (const auto& positive : vectors) {
        std::array<Word16, LpcOrder> lpc = positive;
        LspToLpc(lpc.data());
        for (int flipped = 0; flipped < LpcOrder; ++flipped) {
            std::array<Word16, LpcOrder> mirrored = positive;
            // -v - 1 equals ~v: 0 becomes -1 and 32767 becomes -32768, so the whole Word16 range
            // maps onto itself.
            mirrored[flipped] = static_cast<Word16>(-positive[flipped] - 1);
            LspToLpc(mirrored.data());
            // One value is flipped at a time, and every flipped vector must give the unflipped
            // coefficients.
            EXPECT_EQ(Widen(mirrored.data(), LpcOrder), Widen(lpc.data(), LpcOrder))
                << "LSP " << flipped << " = " << positive[flipped];
        }
    }
}

// The formant post-filter and gain control fed with the trace's synthesized speech.
TEST_P(CelpDecoderStages, FormantPostFilterMatchesTheTrace)
{
    const Trace trace = ReadTrace(VectorPath(std::string("traces/") + GetParam().trace));
    // One filter serves every subframe in order, so its state carries over as in the decoder.
    FormantPostFilter filter(BestKernels());
    int compared = 0;
    for (int f = 0; trace.count({f, "d.qntlpc"}) != 0; ++f) {
        const std::vector<long long>& lpcs = trace.at({f, "d.qntlpc"});
        for (int s = 0; s < SubFrames; ++s) {
            const auto stage = [s](const char* base) { return std::string(base) + '.' + std::to_string(s); };
            const std::string where = "frame " + std::to_string(f) + " subframe " + std::to_string(s);
            Word16 lpc[LpcOrder];
            // Takes subframe s's LpcOrder coefficients from the interpolated set traced for the
            // frame.
            std::copy(lpcs.begin() + s * LpcOrder, lpcs.begin() + (s + 1) * LpcOrder, lpc);
            const std::vector<long long>& synt = trace.at({f, stage("d.synt")});
            Word16 speech[SubFrLen];
            std::copy(synt.begin(), synt.end(), speech);

            // The filter rewrites speech in place and returns the energy that scale then takes for
            // gain control, so the two calls run in this order.
            const Word32 energy = filter.filter(speech, lpc);
            ASSERT_EQ(Widen(speech, SubFrLen), trace.at({f, stage("d.spf")})) << where;
            ASSERT_EQ(std::vector<long long>{energy}, trace.at({f, stage("d.senr")})) << where;
            filter.scale(speech, energy);
            ASSERT_EQ(Widen(speech, SubFrLen), trace.at({f, stage("d.out")})) << where;
            ++compared;
        }
    }
    // 160 is 40 frames of four subframes.
    EXPECT_GE(compared, 160);
}

// Excitation rebuilt from the frame parameters, then the pitch post-filter,
// for every good frame whose excitation history the trace gives.
TEST_P(CelpDecoderStages, ExcitationAndPitchPostFilterMatchTheTrace)
{
    const TraceCase& c = GetParam();
    const Trace trace = ReadTrace(VectorPath(std::string("traces/") + c.trace));
    const std::vector<uint8_t> stream = ReadBytes(VectorPath("expected/" + std::string(c.stream)));
    const int bytes = FrameBytes(c.rate);

    // Holds PitchMax samples of past excitation followed by the current frame, all zero at the
    // start as after a reset.
    Word16 excitation[PitchMax + Frame] = {};
    bool historyKnown = true; // lost after a concealed frame
    int compared = 0;
    for (int f = 0; trace.count({f, "d.lsp"}) != 0; ++f) {
        FrameParams params;
        // Erased frames are skipped, and their concealed excitation is not rebuilt here. The
        // history no longer matches until a good frame's traced excitation refills it.
        if (Unpack(stream.data() + HeaderBytes + f * bytes, c.rate, params)) {
            historyKnown = false;
            continue;
        }
        const std::vector<long long>& traced = trace.at({f, "d.exc"});
        // current points at the frame being built, just past the history.
        Word16* current = excitation + PitchMax;
        if (historyKnown) {
            for (int s = 0; s < SubFrames; ++s) {
                const SubframeParams& sub = params.sub[s];
                // Subframes 0 and 1 use the first open-loop lag, and subframes 2 and 3 the second.
                const Word16 lag = params.openLoopLag[s >> 1];
                Word16 adaptive[SubFrLen];
                // The fixed-codebook vector goes straight into the current subframe. The adaptive
                // vector is read from PitchMax samples before that subframe, so it sees the
                // subframes already completed in this frame.
                DecodeFixedCodebook(current + s * SubFrLen, sub, lag, s, c.rate);
                DecodeAdaptiveCodebook(BestKernels(), adaptive, excitation + s * SubFrLen, lag, sub.lagOffset,
                                       sub.gainIndex, c.rate);
                // The excitation is twice the fixed vector plus the adaptive one, both steps
                // saturating. It must be complete before the next subframe's adaptive vector reads
                // it.
                for (int i = 0; i < SubFrLen; ++i)
                    current[s * SubFrLen + i] = add(shl(current[s * SubFrLen + i], 1), adaptive[i]);
            }
            ASSERT_EQ(Widen(current, Frame), traced) << "frame " << f;

            // The pitch filter is chosen on a normalized copy of the whole buffer but applied to
            // the unscaled excitation.
            Word16 normalized[PitchMax + Frame];
            std::copy(excitation, excitation + PitchMax + Frame, normalized);
            NormalizeVector(normalized, PitchMax + Frame);
            std::vector<long long> filters;
            Word16 filtered[Frame];
            for (int s = 0; s < SubFrames; ++s) {
                const PitchFilter pf = ChoosePitchFilter(normalized, params.openLoopLag[s >> 1], s, c.rate);
                // Each subframe's lag, gain and scale are appended in order, to be compared with
                // "d.pf".
                filters.insert(filters.end(), {pf.lag, pf.gain, pf.scale});
                ApplyPitchFilter(filtered, excitation, pf, s);
            }
            ASSERT_EQ(filters, trace.at({f, "d.pf"})) << "frame " << f;
            ASSERT_EQ(Widen(filtered, Frame), trace.at({f, "d.ppf"})) << "frame " << f;
            ++compared;
        }
        // Every good frame then takes the trace's excitation, whether or not it was compared. The
        // newest PitchMax samples then move to the front as the next frame's history.
        std::copy(traced.begin(), traced.end(), current);
        std::copy(excitation + Frame, excitation + Frame + PitchMax, excitation);
        // Once a good frame's excitation comes from the trace, the history is known again.
        historyKnown = true;
    }
    EXPECT_GE(compared, 30);
}

// Covers both rates and the stream with erased frames.
INSTANTIATE_TEST_SUITE_P(Traces, CelpDecoderStages,
                         ::testing::Values(TraceCase{"speech-a.m1.dec.trace", "speech-a.m1.qwf", Rate::Rate53},
                                           TraceCase{"speech-a.m2.dec.trace", "speech-a.m2.qwf", Rate::Rate63},
                                           TraceCase{"speech-a.m1.erased.dec.trace", "speech-a.m1.erased.qwf",
                                                     Rate::Rate53}),
                         [](const auto& info) { return "trace" + std::to_string(info.index); });

// --- The synthesis filter where its sums saturate ------------------------------

// The filter written out with the saturating operators; delay[0] is the newest output.
void SaturatingSynthesis(Word16* speech, const Word16* lpc, Word16* delay)
{
    // The input enters as speech << 13 (its top half shifted right three). Each tap adds 2 *
    // lpc[j] * delay[j] with saturation, from the oldest tap to the newest. The sum, shifted left
    // two with saturation, is rounded to its top 16 bits. Because every step saturates, the result
    // depends on this tap order once a sum clips.
    for (int i = 0; i < SubFrLen; ++i) {
        Word32 acc = L_shr(L_deposit_h(speech[i]), 3);
        for (int j = LpcOrder - 1; j >= 0; --j)
            acc = L_mac(acc, lpc[j], delay[j]);
        // Older outputs move one place down before the new one goes in at delay[0].
        std::copy_backward(delay, delay + LpcOrder - 1, delay + LpcOrder);
        delay[0] = speech[i] = round_w(L_shl(acc, 2));
    }
}

struct SynthesisCase {
    const char* name;
    std::array<Word16, LpcOrder> lpc; // Q13
    // The excitation is a function of the overall sample number, so a case's input does not depend
    // on how it is cut into subframes.
    Word16 (*excitation)(int n);
    bool saturates;
};

// Quiet speech sums plainly; a loud resonance drives the sums past 32 bits,
// where the filter must fall back on the saturating chains sample by sample.
TEST(CelpSynthesisFilter, EqualsTheSaturatingFilter)
{
    const SynthesisCase cases[] = {
        {"quiet",
         {6000, -3000, 1000, 0, 0, 0, 0, 0, 0, 0},
         [](int n) -> Word16 { return n % 40 == 0 ? 2000 : 0; },
         false},
        {"loud resonance",
         {16000, -8000, 4000, -2000, 1000, 0, 0, 0, 0, 0},
         [](int n) -> Word16 { return (n / 25) % 2 ? 30000 : -30000; },
         true},
        {"largest taps",
         {32767, -32768, 32767, -32768, 32767, -32768, 32767, -32768, 32767, -32768},
         [](int n) -> Word16 { return n % 7 == 0 ? -32768 : 0; },
         true},
    };
    for (const Kernels* kernels : RunnableKernels()) {
        for (const SynthesisCase& c : cases) {
            SCOPED_TRACE(std::string(kernels->name) + ": " + c.name);
            // Each case gets a fresh filter and a zeroed reference delay line. Both run over 20
            // subframes, so each carries its state across subframe boundaries.
            SynthesisFilter filter(*kernels);
            Word16 delay[LpcOrder] = {};
            bool clipped = false;
            for (int subframe = 0; subframe < 20; ++subframe) {
                Word16 got[SubFrLen];
                Word16 want[SubFrLen];
                for (int i = 0; i < SubFrLen; ++i)
                    got[i] = want[i] = c.excitation(subframe * SubFrLen + i);
                filter.run(got, c.lpc.data());
                SaturatingSynthesis(want, c.lpc.data(), delay);
                ASSERT_EQ(Widen(got, SubFrLen), Widen(want, SubFrLen)) << "subframe " << subframe;
                // Records whether the reference output ever reached either Word16 limit.
                clipped = clipped ||
                          std::any_of(want, want + SubFrLen, [](Word16 v) { return v == MaxWord16 || v == MinWord16; });
            }
            // The case's saturation claim must hold, so the quiet case stays clear of the limits
            // and the other two truly reach them.
            EXPECT_EQ(clipped, c.saturates);
        }
    }
}

} // namespace

/*
 * Tests the CELP encoder at several levels. A trace comparison checks every recorded stage of each
 * frame against reference values. File tests encode whole inputs with each named kernel set and
 * compare the bytes with expected streams after their header. Synthetic extreme signals must still
 * yield frames that Unpack accepts, and two fresh encoders must agree on the same input. The
 * weighted-synthesis impulse response must equal a cascade written out with the saturating
 * operators. EncodeWith is shared by the file and repeatability tests and zero-pads the input to
 * whole frames.
 */
#include "celp_kernel_sets.h"
#include "celp_trace.h"
#include "test_files.h"

#include "celp.h"
#include "celp/weighted_synthesis.h"
#include "qwfc/coder.h"
#include "rate_converter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

using qwfc::celp::Rate;
using qwfc::celp::Word16;
using namespace qwfc::testing;

// The expected .qwf files start with this many bytes ahead of the frames; the file test skips them
// and compares only the frame bytes.
constexpr size_t HeaderBytes = 16;

struct TraceCase {
    const char* trace;
    const char* input;
    Rate rate;
    bool downConverted; // mode 0: 320 input samples become the coder's 240
};

class CelpEncoderTrace : public ::testing::TestWithParam<TraceCase> {};

// Every stage of every traced frame matches the reference coder's values.
TEST_P(CelpEncoderTrace, StagesMatchTheReferenceTrace)
{
    const TraceCase& c = GetParam();
    TraceComparer comparer(VectorPath(std::string("traces/") + c.trace));
    ASSERT_GT(comparer.frames(), 0);
    const std::vector<int16_t> pcm = ReadPcm(VectorPath(std::string("input/") + c.input));
    const size_t inputFrame = c.downConverted ? 320 : 240;
    // Precondition for the pointer arithmetic below: without enough samples, later frames would
    // read past the end of pcm.
    ASSERT_GE(pcm.size(), static_cast<size_t>(comparer.frames()) * inputFrame);

    qwfc::celp::EncoderCore encoder(c.rate, qwfc::celp::BestKernels());
    encoder.setTrace(&comparer);
    // A 3/4 ratio turns each 320-sample mode 0 input into the 240 samples the coder takes: 320 * 3
    // / 4 = 240.
    qwfc::RateConverter converter(3, 4);
    std::vector<int16_t> coderInput(240);
    qwfc::celp::FrameParams params;
    // The loop stops as soon as the comparer records a departure, so the report names the first
    // differing stage rather than whatever follows from it.
    for (int frame = 0; frame < comparer.frames() && comparer.firstDeparture().empty(); ++frame) {
        const int16_t* input = pcm.data() + frame * inputFrame;
        if (c.downConverted) {
            converter.downConvert(input, coderInput.data(), static_cast<int>(inputFrame));
            input = coderInput.data();
        }
        // Must come before encode so the stages the encoder reports are matched against this
        // frame's recorded values.
        comparer.startFrame(frame);
        encoder.encode(input, params);
    }
    EXPECT_EQ(comparer.firstDeparture(), "");
    // Needing more than 40 compared stages per frame keeps a trace that reports too little from
    // passing unnoticed.
    EXPECT_GT(comparer.stagesCompared(), comparer.frames() * 40);
}

INSTANTIATE_TEST_SUITE_P(Traces, CelpEncoderTrace,
                         ::testing::Values(TraceCase{"speech-a.m0.enc.trace", "speech-a.raw", Rate::Rate53, true},
                                           TraceCase{"speech-a.m1.enc.trace", "speech-a.raw", Rate::Rate53, false},
                                           TraceCase{"speech-a.m2.enc.trace", "speech-a.raw", Rate::Rate63, false},
                                           TraceCase{"noise.m2.enc.trace", "noise.raw", Rate::Rate63, false}),
                         [](const auto& info) {
                             std::string name = info.param.trace;
                             // Gtest names allow only letters, digits and underscores:
                             // "speech-a.m0.enc.trace" becomes "speech-a.m0" here and then
                             // "speech_a_m0".
                             name = name.substr(0, name.find(".enc"));
                             std::replace_if(
                                 name.begin(), name.end(), [](char ch) { return ch == '-' || ch == '.'; }, '_');
                             return name;
                         });

struct FileCase {
    const char* name;
    unsigned mode;
};

std::vector<uint8_t> EncodeWith(qwfc::FrameEncoder& encoder, const std::vector<int16_t>& pcm, size_t pcmFrame,
                                size_t frameBytes)
{
    // Rounds up to whole frames, e.g. 1000 samples in 240-sample frames give 5 frames, the last
    // padded with 200 zeros.
    const size_t frames = (pcm.size() + pcmFrame - 1) / pcmFrame;
    std::vector<int16_t> padded(pcm);
    padded.resize(frames * pcmFrame, 0);
    std::vector<uint8_t> out(frames * frameBytes);
    for (size_t f = 0; f < frames; ++f)
        encoder.encode(padded.data() + f * pcmFrame, out.data() + f * frameBytes);
    return out;
}

class CelpEncoderFiles : public ::testing::TestWithParam<std::tuple<FileCase, const char*>> {};

// With every kernel set this processor runs.
TEST_P(CelpEncoderFiles, EncodesTheExpectedFrames)
{
    const auto& [c, kernelSet] = GetParam();
    // A null result means this processor cannot run the set, and the case is skipped instead of
    // failed.
    const qwfc::celp::Kernels* kernels = KernelSetNamed(kernelSet);
    if (kernels == nullptr)
        GTEST_SKIP() << NotRunnable(kernelSet);
    const std::vector<int16_t> pcm = ReadPcm(VectorPath(std::string("input/") + c.name + ".raw"));
    const std::vector<uint8_t> expected =
        ReadBytes(VectorPath(std::string("expected/") + c.name + ".m" + std::to_string(c.mode) + ".qwf"));
    ASSERT_GT(expected.size(), HeaderBytes);

    const std::unique_ptr<qwfc::FrameEncoder> encoder = qwfc::MakeEncoder(c.mode, *kernels);
    ASSERT_NE(encoder, nullptr);
    // Mode 0 consumes 320 input samples per frame and the other modes 240; mode 2 frames take 24
    // bytes, the others 20.
    const size_t pcmFrame = c.mode == 0 ? 320 : 240;
    const size_t frameBytes = c.mode == 2 ? 24 : 20;
    const std::vector<uint8_t> frames = EncodeWith(*encoder, pcm, pcmFrame, frameBytes);

    // Equal sizes also keep std::mismatch below from reading past the end of expected.
    ASSERT_EQ(frames.size(), expected.size() - HeaderBytes);
    const auto mismatch = std::mismatch(frames.begin(), frames.end(), expected.begin() + HeaderBytes);
    EXPECT_TRUE(mismatch.first == frames.end())
        << "first differing byte " << (mismatch.first - frames.begin()) << " (frame "
        << (mismatch.first - frames.begin()) / static_cast<long>(frameBytes) << ")";
}

// Each of the nine file cases runs with every name in KernelSetNames, giving names such as
// "speech_a_mode0_" followed by the set name.
INSTANTIATE_TEST_SUITE_P(
    Vectors, CelpEncoderFiles,
    ::testing::Combine(::testing::Values(FileCase{"speech-a", 0}, FileCase{"speech-a", 1}, FileCase{"speech-a", 2},
                                         FileCase{"noise", 0}, FileCase{"noise", 1}, FileCase{"noise", 2},
                                         FileCase{"sweep", 0}, FileCase{"sweep", 1}, FileCase{"sweep", 2}),
                       ::testing::ValuesIn(KernelSetNames)),
    [](const auto& info) {
        const auto& file = std::get<0>(info.param);
        const char* kernelSet = std::get<1>(info.param);
        std::string name = std::string(file.name) + "_mode" + std::to_string(file.mode) + "_" + kernelSet;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

struct Signal {
    const char* name;
    int16_t (*sample)(int n);
};

// Each function maps a sample index to a value: constant extremes, a square toggling every sample
// or every 40 samples, sparse clicks at 145 or 18 samples, and a ramp that wraps as n * 37 is cast
// to int16_t.
const Signal kExtremeSignals[] = {
    {"silence", [](int) -> int16_t { return 0; }},
    {"negative full scale", [](int) -> int16_t { return -32768; }},
    {"full-scale square at 4 kHz", [](int n) -> int16_t { return n % 2 ? 32767 : -32768; }},
    {"full-scale square at 100 Hz", [](int n) -> int16_t { return (n / 40) % 2 ? 32767 : -32768; }},
    {"clicks every 145 samples", [](int n) -> int16_t { return n % 145 == 0 ? 32767 : 0; }},
    {"clicks every 18 samples", [](int n) -> int16_t { return n % 18 == 0 ? -32768 : 0; }},
    {"ramp", [](int n) -> int16_t { return static_cast<int16_t>(n * 37); }},
};

// Whatever the input, every frame carries parameters the decoder accepts.
TEST(CelpEncoder, ExtremeInputsGiveValidFrames)
{
    constexpr int Frames = 30;
    for (const Signal& signal : kExtremeSignals) {
        for (Rate rate : {Rate::Rate53, Rate::Rate63}) {
            SCOPED_TRACE(std::string(signal.name) + (rate == Rate::Rate63 ? " at 6.3" : " at 5.3"));
            qwfc::CelpEncoder encoder(rate);
            int16_t pcm[240];
            // 24 bytes is the largest frame size used here, so the same buffer serves both rates.
            uint8_t frame[24];
            for (int f = 0; f < Frames; ++f) {
                for (int i = 0; i < 240; ++i)
                    pcm[i] = signal.sample(f * 240 + i);
                encoder.encode(pcm, frame);
                qwfc::celp::FrameParams params;
                // A false result from Unpack counts as acceptance; each frame is unpacked right
                // after it is encoded so a failure names its frame.
                EXPECT_FALSE(qwfc::celp::Unpack(frame, rate, params)) << "frame " << f;
            }
        }
    }
}

// Two fresh encoders give the same frames for the same input.
TEST(CelpEncoder, FreshEncodersAreRepeatable)
{
    const std::vector<int16_t> pcm = ReadPcm(VectorPath("input/noise.raw"));
    for (Rate rate : {Rate::Rate53, Rate::Rate63}) {
        const size_t frameBytes = rate == Rate::Rate63 ? 24 : 20;
        qwfc::CelpEncoder first(rate);
        qwfc::CelpEncoder second(rate);
        const std::vector<uint8_t> a = EncodeWith(first, pcm, 240, frameBytes);
        const std::vector<uint8_t> b = EncodeWith(second, pcm, 240, frameBytes);
        EXPECT_EQ(a, b);
        // Without this, two encoders that both wrote only zeros would pass the equality check.
        EXPECT_TRUE(std::any_of(a.begin(), a.end(), [](uint8_t v) { return v != 0; }));
    }
}

// The cascade's response to a pulse written out with the saturating operators.
std::array<Word16, qwfc::celp::SubFrLen> SaturatingImpulseResponse(const Word16* lpc, const Word16* weights,
                                                                   qwfc::celp::HarmonicShaper shaper)
{
    using namespace qwfc::celp;
    // fir holds the last LpcOrder synthesized outputs and iir the last LpcOrder weighted outputs,
    // newest first; both start at zero.
    Word16 fir[LpcOrder] = {};
    Word16 iir[LpcOrder] = {};
    // The first PitchMax entries stay zero, so for the first lag samples the harmonic term reads
    // silence before the response itself.
    Word16 history[PitchMax + SubFrLen] = {};
    std::array<Word16, SubFrLen> response{};
    auto shiftIn = [](Word16* delay, Word16 v) {
        std::copy_backward(delay, delay + LpcOrder - 1, delay + LpcOrder);
        delay[0] = v;
    };
    // The pulse enters through the accumulator at the first sample only; acc is reset to zero at
    // the end of each pass.
    Word32 acc = 0x04000000;
    for (int i = 0; i < SubFrLen; ++i) {
        for (int j = 0; j < LpcOrder; ++j)
            acc = L_mac(acc, lpc[j], fir[j]);
        // The synthesized value is taken before the weighting terms are subtracted, and is what
        // goes into fir.
        const Word32 synthesized = L_shl(acc, 2);
        for (int j = 0; j < LpcOrder; ++j)
            acc = L_msu(acc, weights[j], fir[j]);
        acc = L_shl(acc, 1);
        shiftIn(fir, round_w(synthesized));
        for (int j = 0; j < LpcOrder; ++j)
            acc = L_mac(acc, weights[LpcOrder + j], iir[j]);
        shiftIn(iir, round_w(L_shl(acc, 2)));
        history[PitchMax + i] = iir[0];
        // Harmonic shaping subtracts gain times the weighted output lag samples earlier, read
        // through history.
        response[i] = round_w(L_msu(L_deposit_h(iir[0]), shaper.gain, history[PitchMax - shaper.lag + i]));
        acc = 0;
    }
    return response;
}

// Ordinary filters take the plain sums; filters whose coefficients take the
// sums past 32 bits must give the saturating cascade's response all the same.
TEST(CelpWeightedSynthesis, ImpulseResponseEqualsTheSaturatingCascade)
{
    using namespace qwfc::celp;
    struct Case {
        const char* name;
        Word16 lpc[LpcOrder];
        Word16 weights[2 * LpcOrder];
    };
    // The cases grow from modest coefficients to alternating full-scale ones whose sums run past
    // 32 bits, where the plain and saturating paths would part.
    const Case cases[] = {
        {"ordinary", {8000, -3000, 1500, -800, 400, 0, 0, 0, 0, 0}, {7000, -2500, 1000, 0, 0, 0, 0, 0, 0, 0,
                                                                     5000, -1500, 500,  0, 0, 0, 0, 0, 0, 0}},
        {"resonant", {16000, -8000, 4000, -2000, 1000, 0, 0, 0, 0, 0}, {-16000, 8000,  -4000, 0, 0, 0, 0, 0, 0, 0,
                                                                        16000,  -8000, 4000,  0, 0, 0, 0, 0, 0, 0}},
        {"largest",
         {32767, -32768, 32767, -32768, 32767, -32768, 32767, -32768, 32767, -32768},
         {-32768, 32767,  -32768, 32767,  -32768, 32767,  -32768, 32767,  -32768, 32767,
          32767,  -32768, 32767,  -32768, 32767,  -32768, 32767,  -32768, 32767,  -32768}},
    };
    const HarmonicShaper shaper{40, 0x1400};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Word16 got[SubFrLen];
        // The routine under test must match the cascade on every sample of the subframe, not just
        // agree in energy.
        WeightedSynthesis::impulseResponse(got, c.lpc, c.weights, shaper);
        const auto want = SaturatingImpulseResponse(c.lpc, c.weights, shaper);
        EXPECT_TRUE(std::equal(want.begin(), want.end(), got));
    }
}

} // namespace

#include "adpcm.h"

#include <algorithm>
#include <array>

#include <emmintrin.h>

namespace qwfc {

namespace {

constexpr int16_t kMinStep = 544;
constexpr int16_t kMaxStep = 5120;

constexpr std::array<int16_t, 3> kLevels3{8, 218, 331};
constexpr std::array<int16_t, 8> kLogMag3{-2048, 135, 273, 373, 373, 273, 135, -2048};
constexpr std::array<int32_t, 8> kWeights3{-128, 960, 4384, 18624, 18624, 4384, 960, -128};

constexpr std::array<int16_t, 7> kLevels4{-124, 80, 178, 246, 300, 349, 400};
constexpr std::array<int16_t, 16> kLogMag4{-2048, 4,   135, 213, 273, 323, 373, 425,
                                           425,   373, 323, 273, 213, 135, 4,   -2048};
// The 4-bit weights are kept scaled by 32, as the step-size update uses them.
constexpr std::array<int32_t, 16> kWeights4{-12 * 32, 18 * 32,   41 * 32,   64 * 32,  112 * 32, 198 * 32,
                                            355 * 32, 1122 * 32, 1122 * 32, 355 * 32, 198 * 32, 112 * 32,
                                            64 * 32,  41 * 32,   18 * 32,   -12 * 32};

constexpr std::array<int16_t, 15> kLevels5{-122, -16, 68, 139, 198, 250, 298, 339, 378, 413, 445, 475, 502, 528, 553};
constexpr std::array<int16_t, 32> kLogMag5{-2048, -66, 28,  104, 169, 224, 274, 318, 358, 395,  429,
                                           459,   488, 514, 539, 566, 566, 539, 514, 488, 459,  429,
                                           395,   358, 318, 274, 224, 169, 104, 28,  -66, -2048};
constexpr std::array<int32_t, 32> kWeights5{448,  448,   768,   1248,  1280,  1312,  1856,  3200,  4512,  5728, 7008,
                                            8960, 11456, 14080, 16928, 22272, 22272, 16928, 14080, 11456, 8960, 7008,
                                            5728, 4512,  3200,  1856,  1312,  1280,  1248,  768,   448,   448};

// The weights are all multiples of 32, which the codes' step gains and NextStep() rely on.
static_assert(std::ranges::all_of(kWeights3, [](int32_t w) { return w % 32 == 0; }) &&
              std::ranges::all_of(kWeights4, [](int32_t w) { return w % 32 == 0; }) &&
              std::ranges::all_of(kWeights5, [](int32_t w) { return w % 32 == 0; }));

// The differences by log magnitude dql, for dql from -2048 to 2047, first
// positive, then negative: the log magnitudes and the step keep dql in that
// range, and the negative ones stand for no difference.
constexpr int kLogMagnitudeOffset = 2048;
constexpr int kNegativeDifferences = 4096;
constexpr std::array<int16_t, 2 * kNegativeDifferences> kDifferences = [] {
    std::array<int16_t, 2 * kNegativeDifferences> differences{};
    for (int dql = 0; dql < 2048; ++dql) {
        const int dex = (dql >> 7) & 15;
        const int dqt = 128 + (dql & 127);
        const auto magnitude = static_cast<int16_t>((dqt << 7) >> ((14 - dex) & 15));
        differences[static_cast<size_t>(kLogMagnitudeOffset + dql)] = magnitude;
        differences[static_cast<size_t>(kNegativeDifferences + kLogMagnitudeOffset + dql)] =
            static_cast<int16_t>(-magnitude);
    }
    return differences;
}();

template <size_t Codes>
constexpr std::array<AdpcmCodeEffect, Codes> EffectsOf(const std::array<int16_t, Codes>& logMagnitudes,
                                                       const std::array<int32_t, Codes>& weights)
{
    std::array<AdpcmCodeEffect, Codes> effects{};
    for (size_t code = 0; code < Codes; ++code) {
        const int sign = code >= Codes / 2 ? kNegativeDifferences : 0;
        effects[code] = {static_cast<int16_t>(sign + kLogMagnitudeOffset + logMagnitudes[code]),
                         static_cast<int16_t>(weights[code] / 32)};
    }
    return effects;
}

// dql = log magnitude + step / 4 stays within -2048 ... 2047 for every code and step.
constexpr bool KeepsDqlInRange(std::span<const int16_t> logMagnitudes)
{
    return std::ranges::min(logMagnitudes) + kMinStep / 4 >= -2048 &&
           std::ranges::max(logMagnitudes) + kMaxStep / 4 <= 2047;
}
static_assert(KeepsDqlInRange(kLogMag3) && KeepsDqlInRange(kLogMag4) && KeepsDqlInRange(kLogMag5));

constexpr auto kEffects3 = EffectsOf(kLogMag3, kWeights3);
constexpr auto kEffects4 = EffectsOf(kLogMag4, kWeights4);
constexpr auto kEffects5 = EffectsOf(kLogMag5, kWeights5);

const AdpcmCodebook kCodebooks[3] = {
    {3, kLevels3, kEffects3},
    {4, kLevels4, kEffects4},
    {5, kLevels5, kEffects5},
};

// 32-bit products wrap as the coder's integer arithmetic does.
int32_t Mul32(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

bool SameSign(int32_t v, int32_t w) { return (v >> 15) == (w >> 15); }

int32_t Clamp32(int32_t v, int32_t lo, int32_t hi) { return std::clamp(v, lo, hi); }

// Clamp32() for a value that stays inside its limits for long runs, carried
// from sample to sample: the comparisons become branches, which the processor
// predicts and keeps off the chain of dependent steps, where conditional
// moves would lengthen it. The empty asm statements keep the compiler from
// turning the branches back into conditional moves.
[[gnu::always_inline]] inline int32_t RarelyClamped(int32_t v, int32_t lo, int32_t hi)
{
    if (v < lo) {
        asm("");
        return lo;
    }
    if (v > hi) {
        asm("");
        return hi;
    }
    return v;
}

// The choices below hang on signs of the signal, which no branch predictor can
// guess: they are made with masks instead of branches.
int32_t MaskOf(bool condition) { return -static_cast<int32_t>(condition); }

// `value`, negated when `negate` holds.
int32_t NegatedIf(bool negate, int32_t value)
{
    const int32_t mask = MaskOf(negate);
    return (value ^ mask) - mask;
}

// One step of the two pole coefficients after the partial signal `p`, sample
// by sample. Inlined into the encoder's loop, where it is the longest chain of
// dependent steps.
[[gnu::always_inline]] inline void AdaptPoles(int32_t& a1, int32_t& a2, int32_t p, int32_t p1, int32_t p2)
{
    const bool sameAsLast = SameSign(p, p1);
    // The pull of a1 on a2: 4 * a1 within 16 bits, negated after a repeated
    // sign, over 128. As |a1| <= 27648 that is a1 / 32 within 9 bits, in fewer
    // steps on the chain that carries a1 from sample to sample.
    const int32_t pull = Clamp32(NegatedIf(sameAsLast, a1) >> 5, -256, 255);
    a2 = (Mul32(a2, 32512) >> 15) + NegatedIf(!SameSign(p, p2), 128) + pull;
    a2 = Clamp32(a2, -12288, 12288);
    a1 = (Mul32(a1, 32640) >> 15) + NegatedIf(!sameAsLast, 192);
    const int32_t limit = 15360 - a2;
    a1 = Clamp32(a1, -limit, limit);
}

// The pull of a1 on a2 when |a1| > 8192, where its limit always holds: 255
// or -256 by the sign of a1, turned over after a repeated sign (`negate`).
int32_t SaturatedPull(int32_t a1, int32_t negate) { return 255 ^ negate ^ (a1 >> 31); }

// What a difference pushes the zero coefficients by: 128 with its sign, 0
// when there is no difference.
int32_t PushOf(int32_t dq) { return NegatedIf(dq < 0, MaskOf(dq != 0) & 128); }

// A zero coefficient after a difference's `push`, given the older difference
// it weighs: the push counts up when both have one sign, down when not.
// Differences stay within 16 bits, so a sign is the top bit.
int32_t AdaptZero(int32_t b, int32_t push, int32_t older)
{
    const int32_t olderNegative = older >> 31;
    return (Mul32(b, 32640) >> 15) + ((push ^ olderNegative) - olderNegative);
}

// The inverse quantizer: the difference a code stands for at `step`.
int32_t Difference(const AdpcmCodeEffect& code, int32_t step)
{
    return kDifferences[static_cast<size_t>(code.differenceIndex + (step >> 2))];
}

// The step after a code. As the weights are multiples of 32, (weight - step)
// >> 5 is the code's gain, weight / 32, plus -step >> 5: one step fewer on the
// chain that carries the step from sample to sample; the sum fits 16 bits.
int32_t NextStep(int32_t step, const AdpcmCodeEffect& code)
{
    return RarelyClamped(step + code.stepGain + ((-step) >> 5), kMinStep, kMaxStep);
}

// The decoder's output: the reconstruction as 16 bits, scaled back up and saturated.
int16_t OutputSample(int32_t sr)
{
    return static_cast<int16_t>(std::clamp(4 * int32_t{static_cast<int16_t>(sr)}, -32768, 32767));
}

// OutputSample() over a frame, eight samples at a time: the low 16 bits of
// each reconstruction times 4 by two shifts, saturated by packing to 16 bits.
void OutputFrame(std::span<const int32_t, kAdpcmFrameSamples> signal, int16_t* pcm)
{
    static_assert(kAdpcmFrameSamples % 8 == 0);
    const auto scaled = [&](size_t n) {
        const __m128i sr = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&signal[n]));
        return _mm_srai_epi32(_mm_slli_epi32(sr, 16), 14);
    };
    for (size_t n = 0; n < kAdpcmFrameSamples; n += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pcm + n), _mm_packs_epi32(scaled(n), scaled(n + 4)));
}

int32_t PoleSum(int32_t a1, int32_t a2, int32_t sr1, int32_t sr2)
{
    return (Mul32(a1, sr1) >> 14) + (Mul32(a2, sr2) >> 14);
}

// The zero section of the predictor over a frame, the six taps side by side
// in 16-bit lanes: the coefficients stay within -32768 ... 32513 and the
// differences within 16 bits, so each product is exact in 32 bits and
// shifted on its own.
class ZeroLanes {
public:
    ZeroLanes(const int32_t (&b)[6], const int32_t (&dq)[6])
        : b_(_mm_setr_epi16(Lane(b[0]), Lane(b[1]), Lane(b[2]), Lane(b[3]), Lane(b[4]), Lane(b[5]), 0, 0)),
          history_(_mm_setr_epi16(Lane(dq[0]), Lane(dq[1]), Lane(dq[2]), Lane(dq[3]), Lane(dq[4]), Lane(dq[5]), 0, 0))
    {}

    // Adapts the coefficients to a new difference; returns the terms of the
    // zero part of the estimate after it, to be summed, in four 32-bit lanes.
    [[gnu::always_inline]] __m128i feed(int32_t dq)
    {
        const __m128i older = history_;
        history_ = _mm_insert_epi16(_mm_slli_si128(history_, 2), dq, 0);
        // The push on each tap: 128 when the difference and the older one
        // have one sign, -128 when not, none without a difference.
        const __m128i newest = _mm_shuffle_epi32(_mm_shufflelo_epi16(history_, 0), 0);
        const __m128i signsDiffer = _mm_srai_epi16(_mm_xor_si128(newest, older), 15);
        const __m128i push = _mm_slli_epi16(_mm_or_si128(signsDiffer, _mm_set1_epi16(1)), 7);
        const __m128i idle = _mm_or_si128(_mm_cmpeq_epi16(newest, _mm_setzero_si128()), PastTheTaps());
        // b * 32640 >> 15 is b plus the high half of b * -256.
        b_ = _mm_add_epi16(_mm_add_epi16(b_, _mm_andnot_si128(idle, push)), _mm_mulhi_epi16(b_, _mm_set1_epi16(-256)));

        const __m128i low = _mm_mullo_epi16(b_, history_);
        const __m128i high = _mm_mulhi_epi16(b_, history_);
        return _mm_add_epi32(_mm_srai_epi32(_mm_unpacklo_epi16(low, high), 14),
                             _mm_srai_epi32(_mm_unpackhi_epi16(low, high), 14));
    }

    // The sums of the lanes of four feed() results, in their order.
    static __m128i SumsOf(__m128i t0, __m128i t1, __m128i t2, __m128i t3)
    {
        const __m128i sums01 = _mm_add_epi32(_mm_unpacklo_epi32(t0, t1), _mm_unpackhi_epi32(t0, t1));
        const __m128i sums23 = _mm_add_epi32(_mm_unpacklo_epi32(t2, t3), _mm_unpackhi_epi32(t2, t3));
        return _mm_add_epi32(_mm_unpacklo_epi64(sums01, sums23), _mm_unpackhi_epi64(sums01, sums23));
    }

    void store(int32_t (&b)[6], int32_t (&dq)[6]) const
    {
        alignas(16) std::array<int16_t, 8> lanes;
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes.data()), b_);
        std::copy_n(lanes.begin(), 6, b);
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes.data()), history_);
        std::copy_n(lanes.begin(), 6, dq);
    }

private:
    static int16_t Lane(int32_t v) { return static_cast<int16_t>(v); }
    static __m128i PastTheTaps() { return _mm_setr_epi16(0, 0, 0, 0, 0, 0, -1, -1); }
    __m128i b_, history_;
};

// The partial signal of a frame's sample: the zero part of the estimate before
// it plus its difference.
int32_t PartialSignal(const AdpcmFrameDifferences& differences, size_t n)
{
    return differences.zeros[n] + differences.dq[n];
}

// What the signs of the partial signal ask of the pole coefficients at one
// sample, worked out for a whole frame ahead of the chain that adapts them.
struct PoleInputs {
    std::array<int32_t, kAdpcmFrameSamples> negate; // all ones after a repeated sign
    std::array<int32_t, kAdpcmFrameSamples> a1Push; // +-192
    std::array<int32_t, kAdpcmFrameSamples> a2Push; // +-128

    // From a frame's differences; p1 and p2 are the two partial signals before it.
    void fill(const AdpcmFrameDifferences& in, int32_t p1, int32_t p2)
    {
        std::array<int32_t, kAdpcmFrameSamples + 2> signs;
        signs[0] = p2 >> 15;
        signs[1] = p1 >> 15;
        for (size_t n = 0; n < kAdpcmFrameSamples; ++n)
            signs[n + 2] = PartialSignal(in, n) >> 15;
        for (size_t n = 0; n < kAdpcmFrameSamples; ++n) {
            const int32_t sameAsLast = MaskOf(signs[n + 2] == signs[n + 1]);
            const int32_t sameAsBefore = MaskOf(signs[n + 2] == signs[n]);
            negate[n] = sameAsLast;
            a1Push[n] = -192 + (sameAsLast & 384);
            a2Push[n] = -128 + (sameAsBefore & 256);
        }
    }
};

} // namespace

const AdpcmCodebook* CodebookOfWidth(int bits) { return bits >= 3 && bits <= 5 ? &kCodebooks[bits - 3] : nullptr; }

int AdpcmBitsOfMode(unsigned mode) { return mode >= 4 && mode <= 6 ? static_cast<int>(mode) - 1 : 0; }

int32_t AdpcmPredictor::update(int32_t dq)
{
    PoleSection& poles = poles_;
    ZeroSection& zeros = zeros_;
    const int32_t sr = poles.se + dq;
    const int32_t p = zeros.sez + dq;
    AdaptPoles(poles.a1, poles.a2, p, poles.p1, poles.p2);
    const int32_t push = PushOf(dq);
    for (int i = 0; i < kTaps; ++i)
        zeros.b[i] = AdaptZero(zeros.b[i], push, zeros.dq[i]);

    std::copy_backward(zeros.dq, zeros.dq + kTaps - 1, zeros.dq + kTaps);
    zeros.dq[0] = dq;
    poles.sr2 = poles.sr1;
    poles.sr1 = sr;
    poles.p2 = poles.p1;
    poles.p1 = p;

    zeros.sez = 0;
    for (int i = 0; i < kTaps; ++i)
        zeros.sez += Mul32(zeros.b[i], zeros.dq[i]) >> 14;
    poles.se = zeros.sez + PoleSum(poles.a1, poles.a2, poles.sr1, poles.sr2);
    return poles.se;
}

template <typename NextDifference>
void AdpcmPredictor::adaptZeros(NextDifference nextDifference, AdpcmFrameDifferences& out)
{
    ZeroLanes lanes(zeros_.b, zeros_.dq);
    const auto feed = [&](size_t n) {
        const int32_t dq = nextDifference();
        out.dq[n] = dq;
        return lanes.feed(dq);
    };
    // Four samples at a time, so that their sums share the steps across lanes.
    static_assert(kAdpcmFrameSamples % 4 == 0);
    out.zeros[0] = zeros_.sez;
    for (size_t n = 0; n < kAdpcmFrameSamples; n += 4) {
        const __m128i t0 = feed(n);
        const __m128i t1 = feed(n + 1);
        const __m128i t2 = feed(n + 2);
        const __m128i t3 = feed(n + 3);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&out.zeros[n + 1]), ZeroLanes::SumsOf(t0, t1, t2, t3));
    }
    lanes.store(zeros_.b, zeros_.dq);
    zeros_.sez = out.zeros[kAdpcmFrameSamples];
}

void AdpcmPredictor::adaptPoles(const AdpcmFrameDifferences& in, std::span<int32_t, kAdpcmFrameSamples> signal)
{
    PoleInputs inputs;
    inputs.fill(in, poles_.p1, poles_.p2);
    // The chain that carries a1 and a2 from sample to sample decides most
    // samples of speech by branches that hardly ever change their way: a1
    // lies beyond +-8192, where the pull on a2 is a constant, for most of a
    // recording, and the limits of a2 and a1 hold for long runs.
    int32_t a1 = poles_.a1, a2 = poles_.a2;
    int32_t sr1 = poles_.sr1, sr2 = poles_.sr2, se = poles_.se;
    for (size_t n = 0; n < kAdpcmFrameSamples; ++n) {
        const int32_t sr = se + in.dq[n];
        const int32_t negate = inputs.negate[n];
        const int32_t pull =
            a1 > 8192 || a1 < -8192 ? SaturatedPull(a1, negate) : Clamp32(((a1 ^ negate) - negate) >> 5, -256, 255);
        // a * 32512 >> 15 is a less a / 128 rounded up; a * 32640 >> 15 the same with 256.
        a2 = RarelyClamped(a2 - ((a2 + 127) >> 7) + inputs.a2Push[n] + pull, -12288, 12288);
        const int32_t limit = 15360 - a2;
        a1 = RarelyClamped(a1 - ((a1 + 255) >> 8) + inputs.a1Push[n], -limit, limit);
        // The terms that wait for sr come last, so that its chain is short.
        se = (in.zeros[n + 1] + (Mul32(a2, sr1) >> 14)) + (Mul32(a1, sr) >> 14);
        sr2 = sr1;
        sr1 = sr;
        signal[n] = sr;
    }
    poles_ = {a1, a2, sr1, sr2, PartialSignal(in, kAdpcmFrameSamples - 1), PartialSignal(in, kAdpcmFrameSamples - 2),
              se};
}

int AdpcmChannel::quantize(int32_t d) const
{
    const int32_t magnitude = d < 0 ? -d : d;
    int exponent = 0;
    while (exponent < 15 && (1 << exponent) <= (magnitude >> 1))
        ++exponent;
    const int32_t mantissa = ((magnitude << 7) >> exponent) & 0x7F;
    const auto dln = static_cast<int16_t>((exponent << 7) + mantissa - (step_ >> 2));

    int i = 0;
    for (int16_t level : codebook_.decisionLevels) {
        if (level > dln)
            break;
        ++i;
    }
    // A non-negative zero difference takes the top code, as the decoder expects.
    if (d < 0)
        return codebook_.topCode() - i;
    return i == 0 ? codebook_.topCode() : i;
}

int32_t AdpcmChannel::reconstruct(int code)
{
    const AdpcmCodeEffect& effect = codebook_.effects[static_cast<size_t>(code)];
    const int32_t dq = Difference(effect, step_);
    step_ = static_cast<int16_t>(NextStep(step_, effect));
    return dq;
}

int AdpcmEncoder::encodeSample(int16_t x)
{
    const auto d = static_cast<int16_t>((x >> 2) - estimate_);
    const int code = quantize(d);
    const int32_t dq = reconstruct(code);
    estimate_ = static_cast<int16_t>(predictor_.update(dq));
    return code;
}

void AdpcmEncoder::encode(const int16_t* pcm, uint8_t* frame)
{
    uint32_t bits = 0;
    int count = 0;
    for (int n = 0; n < kAdpcmFrameSamples; ++n) {
        bits |= static_cast<uint32_t>(encodeSample(pcm[n])) << count;
        count += codebook_.bits;
        if (count >= 8) {
            *frame++ = static_cast<uint8_t>(bits);
            bits >>= 8;
            count -= 8;
        }
    }
}

int16_t AdpcmDecoder::decodeSample(int code)
{
    const int32_t dq = reconstruct(code);
    const int32_t sr = estimate_ + dq;
    estimate_ = static_cast<int16_t>(predictor_.update(dq));
    return OutputSample(sr);
}

template <int Bits>
void AdpcmDecoder::Unpack(const uint8_t* frame, std::span<uint8_t, kAdpcmFrameSamples> codes)
{
    // Every Bits bytes hold eight codes, least significant bits first.
    constexpr uint64_t kMask = (1u << Bits) - 1;
    for (int group = 0; group < kAdpcmFrameSamples / 8; ++group) {
        uint64_t bits = 0;
        for (int k = 0; k < Bits; ++k)
            bits |= uint64_t{frame[group * Bits + k]} << (8 * k);
        for (int k = 0; k < 8; ++k)
            codes[static_cast<size_t>(group * 8 + k)] = static_cast<uint8_t>((bits >> (Bits * k)) & kMask);
    }
}

void AdpcmDecoder::differencesOf(const uint8_t* frame, AdpcmFrameDifferences& out)
{
    std::array<uint8_t, kAdpcmFrameSamples> codes;
    switch (codebook_.bits) {
    case 3:
        Unpack<3>(frame, codes);
        break;
    case 4:
        Unpack<4>(frame, codes);
        break;
    default:
        Unpack<5>(frame, codes);
        break;
    }
    // The step in a local and the table's view hoisted, so that the loop
    // carries nothing through memory.
    const std::span<const AdpcmCodeEffect> effects = codebook_.effects;
    int32_t step = step_;
    size_t n = 0;
    predictor_.adaptZeros(
        [&] {
            const AdpcmCodeEffect& effect = effects[codes[n++]];
            const int32_t dq = Difference(effect, step);
            step = NextStep(step, effect);
            return dq;
        },
        out);
    step_ = static_cast<int16_t>(step);
}

void AdpcmDecoder::samplesOf(const AdpcmFrameDifferences& in, int16_t* pcm)
{
    std::array<int32_t, kAdpcmFrameSamples> signal;
    predictor_.adaptPoles(in, signal);
    estimate_ = static_cast<int16_t>(predictor_.estimate());
    OutputFrame(signal, pcm);
}

void AdpcmDecoder::decode(const uint8_t* frame, int16_t* pcm)
{
    AdpcmFrameDifferences differences;
    differencesOf(frame, differences);
    samplesOf(differences, pcm);
}

} // namespace qwfc

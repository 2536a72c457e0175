#include "adpcm.h"

#include <algorithm>
#include <array>

namespace qwfc {

namespace {

constexpr int kFrameSamples = 240;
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

const AdpcmCodebook kCodebooks[3] = {
    {3, kLevels3, kLogMag3, kWeights3},
    {4, kLevels4, kLogMag4, kWeights4},
    {5, kLevels5, kLogMag5, kWeights5},
};

// 32-bit products wrap as the coder's integer arithmetic does.
int32_t Mul32(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<int64_t>(a) * b); }

bool SameSign(int32_t v, int32_t w) { return (v >> 15) == (w >> 15); }

int32_t Clamp32(int32_t v, int32_t lo, int32_t hi) { return std::clamp(v, lo, hi); }

} // namespace

const AdpcmCodebook* CodebookOfWidth(int bits) { return bits >= 3 && bits <= 5 ? &kCodebooks[bits - 3] : nullptr; }

int AdpcmBitsOfMode(unsigned mode) { return mode >= 4 && mode <= 6 ? static_cast<int>(mode) - 1 : 0; }

int32_t AdpcmPredictor::update(int32_t dq)
{
    const int32_t sr = se_ + dq;
    const int32_t p = sez_ + dq;

    int32_t fa1 = Clamp32(4 * a1_, -32768, 32767);
    if (SameSign(p, p1_))
        fa1 = std::min(-fa1, 32767);
    a2_ = (Mul32(a2_, 32512) >> 15) + (SameSign(p, p2_) ? 128 : -128) + (fa1 >> 7);
    a2_ = Clamp32(a2_, -12288, 12288);
    a1_ = (Mul32(a1_, 32640) >> 15) + (SameSign(p, p1_) ? 192 : -192);
    const int32_t limit = 15360 - a2_;
    a1_ = Clamp32(a1_, -limit, limit);

    const int32_t t = dq != 0 ? 128 : 0;
    for (int i = 0; i < 6; ++i)
        b_[i] = (Mul32(b_[i], 32640) >> 15) + (SameSign(dq, dq_[i]) ? t : -t);

    std::copy_backward(dq_, dq_ + 5, dq_ + 6);
    dq_[0] = dq;
    sr2_ = sr1_;
    sr1_ = sr;
    p2_ = p1_;
    p1_ = p;

    const int32_t sep = (Mul32(a1_, sr1_) >> 14) + (Mul32(a2_, sr2_) >> 14);
    sez_ = 0;
    for (int i = 0; i < 6; ++i)
        sez_ += Mul32(b_[i], dq_[i]) >> 14;
    se_ = sez_ + sep;
    return se_;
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
    const int32_t dql = codebook_.logMagnitudes[code] + (step_ >> 2);
    int32_t dq = 0;
    if (dql >= 0) {
        const int32_t dex = (dql >> 7) & 15;
        const int32_t dqt = 128 + (dql & 127);
        dq = (dqt << 7) >> (14 - dex);
    }
    if (code & codebook_.signBit())
        dq = -dq;

    const int32_t weight = codebook_.stepWeights[code];
    const auto step = static_cast<int16_t>(step_ + ((weight - step_) >> 5));
    step_ = std::clamp(step, kMinStep, kMaxStep);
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
    for (int n = 0; n < kFrameSamples; ++n) {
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
    const auto sr = static_cast<int16_t>(estimate_ + dq);
    estimate_ = static_cast<int16_t>(predictor_.update(dq));
    return static_cast<int16_t>(std::clamp(4 * static_cast<int32_t>(sr), -32768, 32767));
}

void AdpcmDecoder::decode(const uint8_t* frame, int16_t* pcm)
{
    uint32_t bits = 0;
    int count = 0;
    const uint32_t mask = (1u << codebook_.bits) - 1;
    for (int n = 0; n < kFrameSamples; ++n) {
        if (count < codebook_.bits) {
            bits |= static_cast<uint32_t>(*frame++) << count;
            count += 8;
        }
        pcm[n] = decodeSample(static_cast<int>(bits & mask));
        bits >>= codebook_.bits;
        count -= codebook_.bits;
    }
}

} // namespace qwfc

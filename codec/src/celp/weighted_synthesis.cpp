#include "weighted_synthesis.h"

#include "dsp.h"
#include "fast_sums.h"

#include <algorithm>

namespace qwfc::celp {
namespace {

void ShiftIn(Word16* delay, Word16 value)
{
    for (int j = LpcOrder - 1; j > 0; --j)
        delay[j] = delay[j - 1];
    delay[0] = value;
}

// The largest magnitudes the memories held over a subframe: with them every
// term of the cascade's chains is bounded.
struct Peaks {
    explicit Peaks(const CascadeMemories& m) : fir(PeakMagnitude(m.fir, LpcOrder)), iir(PeakMagnitude(m.iir, LpcOrder))
    {}
    void note(const CascadeMemories& m)
    {
        fir = std::max(fir, PeakMagnitude(m.fir, 1));
        iir = std::max(iir, PeakMagnitude(m.iir, 1));
    }
    int64_t fir;
    int64_t iir;
};

// One sample through the synthesis filter (its past outputs in m.fir, which
// the weighting filter's zeros read too) and the weighting filter's poles,
// from the accumulator's starting value. `doubled`: the sum is doubled
// between the zeros and the poles.
template <typename Chain>
void CascadeSample(Word32 acc, const Word16* lpc, const Word16* weights, bool doubled, CascadeMemories& m)
{
    for (int j = 0; j < LpcOrder; ++j)
        acc = Chain::mac(acc, lpc[j], m.fir[j]);
    const Word32 synthesized = L_shl(acc, 2);
    for (int j = 0; j < LpcOrder; ++j)
        acc = Chain::msu(acc, weights[j], m.fir[j]);
    if (doubled)
        acc = L_shl(acc, 1);
    ShiftIn(m.fir, round_w(synthesized));
    for (int j = 0; j < LpcOrder; ++j)
        acc = Chain::mac(acc, weights[LpcOrder + j], m.iir[j]);
    ShiftIn(m.iir, round_w(L_shl(acc, 2)));
}

// Runs the cascade over a subframe in plain integers, and again with
// saturation when the values it went through show that a partial sum,
// starting within startPeak, could have reached the 32-bit limits. Where they
// show it could not, each sample in turn equals the saturating cascade's.
// sample(chain, i) runs sample i with the given arithmetic.
template <typename Sample>
void RunCascade(CascadeMemories& m, int64_t startPeak, const Word16* lpc, const Word16* weights, bool doubled,
                Sample sample)
{
    const CascadeMemories before = m;
    Peaks peaks(m);
    for (int i = 0; i < SubFrLen; ++i) {
        sample(PlainChain{}, i);
        peaks.note(m);
    }
    const int64_t zeros = startPeak + 2 * (MagnitudeSum(lpc, LpcOrder) + MagnitudeSum(weights, LpcOrder)) * peaks.fir;
    const int64_t poles = 2 * MagnitudeSum(weights + LpcOrder, LpcOrder) * peaks.iir;
    if ((doubled ? 2 * zeros : zeros) + poles <= MaxWord32)
        return;
    m = before;
    for (int i = 0; i < SubFrLen; ++i)
        sample(SaturatingChain{}, i);
}

} // namespace

void WeightedSynthesis::impulseResponse(Word16* response, const Word16* lpc, const Word16* weights,
                                        HarmonicShaper shaper)
{
    constexpr Word32 Pulse = 0x04000000;
    CascadeMemories m;
    Word16 history[PitchMax + SubFrLen] = {};
    RunCascade(m, Pulse, lpc, weights, true, [&](auto chain, int i) {
        CascadeSample<decltype(chain)>(i == 0 ? Pulse : 0, lpc, weights, true, m);
        history[PitchMax + i] = m.iir[0];
    });
    for (int i = 0; i < SubFrLen; ++i)
        response[i] =
            round_w(L_msu(L_deposit_h(history[PitchMax + i]), shaper.gain, history[PitchMax - shaper.lag + i]));
}

void WeightedSynthesis::subtractRinging(Word16* target, const Word16* lpc, const Word16* weights,
                                        HarmonicShaper shaper) const
{
    CascadeMemories m = memories_;
    Word16 history[PitchMax + SubFrLen];
    std::copy(weightedError_, weightedError_ + PitchMax, history);
    RunCascade(m, 0, lpc, weights, false, [&](auto chain, int i) {
        CascadeSample<decltype(chain)>(0, lpc, weights, false, m);
        history[PitchMax + i] = m.iir[0];
    });
    for (int i = 0; i < SubFrLen; ++i) {
        const Word32 acc = L_deposit_h(sub(target[i], history[PitchMax + i]));
        target[i] = round_w(L_mac(acc, shaper.gain, history[PitchMax - shaper.lag + i]));
    }
}

void WeightedSynthesis::update(const Word16* excitation, const Word16* lpc, const Word16* weights)
{
    std::copy(weightedError_ + SubFrLen, weightedError_ + PitchMax, weightedError_);
    Word16* latest = weightedError_ + PitchMax - SubFrLen;
    RunCascade(memories_, PeakMagnitude(excitation, SubFrLen) << 13, lpc, weights, false, [&](auto chain, int i) {
        CascadeSample<decltype(chain)>(L_shr(L_deposit_h(excitation[i]), 3), lpc, weights, false, memories_);
        latest[i] = memories_.iir[0];
    });
}

} // namespace qwfc::celp

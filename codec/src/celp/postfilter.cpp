#include "postfilter.h"

#include "dsp.h"
#include "fast_sums.h"
#include "tables.h"

#include <algorithm>

namespace qwfc::celp {
namespace {

constexpr int LagSpread = 3; // lags tried on each side of the open-loop lag

Word16 ClampLag(Word16 lag) { return lag > PitchMax - LagSpread ? static_cast<Word16>(PitchMax - LagSpread) : lag; }

Word32 Correlate(const Word16* a, const Word16* b) { return DotNormalized(a, b, SubFrLen); }

// The best-correlated lag into the past (direction -1, returned negative) or
// into the rest of the frame (direction 1); 0 when none correlates.
Word16 BestLag(const Word16* excitation, Word16 openLoopLag, int subframe, int direction)
{
    const Word16 centre = ClampLag(openLoopLag);
    const Word16* x = excitation + PitchMax + subframe * SubFrLen;
    Word32 best = 0;
    Word16 lag = 0;
    for (int i = centre - LagSpread; i <= centre + LagSpread; ++i) {
        if (direction > 0 && subframe * SubFrLen + SubFrLen + i > Frame)
            continue;
        const Word32 c = Correlate(x, x + direction * i);
        if (c > best) {
            best = c;
            lag = static_cast<Word16>(direction * i);
        }
    }
    return lag;
}

PitchFilter FilterFor(Word16 lag, Word16 energy, Word16 cross, Word16 lagEnergy, Rate rate)
{
    PitchFilter f;
    f.lag = lag;
    const Word32 bound = L_shr(L_mult(energy, lagEnergy), 2);
    if (L_mult(cross, cross) > bound) {
        const Word16 weight = LpfConstTable[RateIndex(rate)];
        f.gain = cross >= lagEnergy ? weight : mult(div_s(cross, lagEnergy), weight);

        // Scale that keeps the filtered energy equal to the input energy.
        Word32 acc = L_shr(L_deposit_h(energy), 1);
        acc = L_mac(acc, cross, f.gain);
        acc = L_add(acc, L_shr(L_mult(lagEnergy, mult(f.gain, f.gain)), 1));
        const Word16 filtered = round_w(acc);

        const Word32 half = L_shr(L_deposit_h(energy), 1);
        const Word16 ratio = half >= L_deposit_h(filtered) ? MaxWord16 : div_l(half, filtered);
        f.scale = SquareRoot(L_deposit_h(ratio));
    } else {
        f.gain = 0;
        f.scale = MaxWord16;
    }
    f.gain = mult(f.gain, f.scale);
    return f;
}

} // namespace

PitchFilter ChoosePitchFilter(const Word16* excitation, Word16 openLoopLag, int subframe, Rate rate)
{
    const Word16 back = BestLag(excitation, openLoopLag, subframe, -1);
    const Word16 fwd = BestLag(excitation, openLoopLag, subframe, 1);
    if (back == 0 && fwd == 0)
        return PitchFilter{};

    const Word16* x = excitation + PitchMax + subframe * SubFrLen;
    Word32 energies[5] = {};
    energies[0] = Correlate(x, x);
    if (back != 0) {
        energies[1] = Correlate(x, x + back);
        energies[2] = Correlate(x + back, x + back);
    }
    if (fwd != 0) {
        energies[3] = Correlate(x, x + fwd);
        energies[4] = Correlate(x + fwd, x + fwd);
    }

    Word32 peak = 0;
    for (Word32 e : energies)
        if (L_abs(e) > peak)
            peak = L_abs(e);
    const Word16 shift = norm_l(peak);
    Word16 e[5];
    for (int i = 0; i < 5; ++i)
        e[i] = extract_h(L_shl(energies[i], shift));

    if (fwd == 0)
        return FilterFor(back, e[0], e[1], e[2], rate);
    if (back == 0)
        return FilterFor(fwd, e[0], e[3], e[4], rate);

    // Both directions correlate: keep the one with the larger normalized cross-correlation.
    const Word32 backScore = L_mult(mult_r(e[1], e[1]), e[4]);
    const Word32 fwdScore = L_mult(mult_r(e[3], e[3]), e[2]);
    if (backScore > fwdScore)
        return FilterFor(back, e[0], e[1], e[2], rate);
    return FilterFor(fwd, e[0], e[3], e[4], rate);
}

void ApplyPitchFilter(Word16* out, const Word16* excitation, const PitchFilter& filter, int subframe)
{
    const Word16* __restrict x = excitation + PitchMax + subframe * SubFrLen;
    const Word16* __restrict lagged = x + filter.lag;
    Word16* __restrict y = out + subframe * SubFrLen;
    // round_w(L_mac(L_mult(x, scale), x', gain)): with neither factor negative
    // the sum of the two products fits 32 bits, and where the doubled sum
    // saturates, the rounded result is the clamped one all the same.
    for (int i = 0; i < SubFrLen; ++i) {
        const Word32 sum = Word32{x[i]} * filter.scale + Word32{lagged[i]} * filter.gain;
        y[i] = saturate((sum + 0x4000) >> 15);
    }
}

FormantPostFilter::Input FormantPostFilter::measure(const Word16 speech[SubFrLen])
{
    Word16 normalized[SubFrLen];
    std::copy(speech, speech + SubFrLen, normalized);
    const Word16 shift = NormalizeVector(normalized, SubFrLen);
    const Word32 r1 = DotNormalized(normalized, normalized + 1, SubFrLen - 1);
    const Word32 r0 = DotNormalized(normalized, normalized, SubFrLen);

    // Half the first reflection coefficient, smoothed over subframes, sets the tilt.
    Word16 k1 = 0;
    const Word16 r0h = extract_h(r0);
    if (r0h != 0) {
        const Word32 half = L_shr(r1, 1);
        k1 = div_l(L_abs(half), r0h);
        if (half < 0)
            k1 = negate(k1);
    }
    Word32 acc = L_deposit_h(reflection_);
    acc = L_msu(acc, reflection_, 0x2000);
    acc = L_mac(acc, k1, 0x2000);
    reflection_ = round_w(acc);

    return {L_shr(r0, static_cast<Word16>(2 * shift + 4)), static_cast<Word16>(mult(reflection_, -0x4000) & 0xfffc)};
}

Word32 FormantPostFilter::filter(Word16 speech[SubFrLen], const Word16 lpc[LpcOrder])
{
    const Input input = measure(speech);

    // Coefficients and past samples oldest first, followed by this subframe's samples.
    Word16 zeros[LpcOrder];
    Word16 poles[LpcOrder];
    Word16 inputs[LpcOrder + SubFrLen];
    Word16 outputs[LpcOrder + SubFrLen];
    for (int j = 0; j < LpcOrder; ++j) {
        zeros[LpcOrder - 1 - j] = mult_r(lpc[j], PostFiltZeroTable[j]);
        poles[LpcOrder - 1 - j] = mult_r(lpc[j], PostFiltPoleTable[j]);
        inputs[LpcOrder - 1 - j] = firDelay_[j];
        outputs[LpcOrder - 1 - j] = iirDelay_[j];
    }
    std::copy(speech, speech + SubFrLen, inputs + LpcOrder);

    const int64_t inputPeak = PeakMagnitude(inputs, LpcOrder + SubFrLen);
    const int64_t start = inputPeak << 14;
    const bool plain =
        start + 2 * MagnitudeSum(zeros, LpcOrder) * inputPeak + 2 * MagnitudeSum(poles, LpcOrder) * Word16Magnitude <=
        MaxWord32;
    // The zeros' part of every sample at once; only the poles' part waits for the outputs.
    Word32 zeroPart[SubFrLen];
    if (plain)
        kernels_.filter(inputs, zeros, LpcOrder, zeroPart, SubFrLen);

    for (int i = 0; i < SubFrLen; ++i) {
        const Word16* pastIn = inputs + i;
        const Word16* pastOut = outputs + i;
        Word32 acc = Word32{inputs[LpcOrder + i]} << 14;
        if (plain) {
            Word32 polePart = 0;
            for (int j = 0; j < LpcOrder; ++j)
                polePart += Word32{poles[j]} * pastOut[j];
            acc += 2 * (polePart - zeroPart[i]);
        } else {
            for (int j = 0; j < LpcOrder; ++j)
                acc = L_msu(acc, zeros[j], pastIn[j]);
            for (int j = 0; j < LpcOrder; ++j)
                acc = L_mac(acc, poles[j], pastOut[j]);
        }
        acc = L_shl(acc, 2);
        outputs[LpcOrder + i] = round_w(acc);
        speech[i] = round_w(L_mac(acc, outputs[LpcOrder + i - 1], input.tilt));
    }
    for (int j = 0; j < LpcOrder; ++j) {
        firDelay_[j] = inputs[LpcOrder + SubFrLen - 1 - j];
        iirDelay_[j] = outputs[LpcOrder + SubFrLen - 1 - j];
    }
    return input.energy;
}

void FormantPostFilter::scale(Word16 speech[SubFrLen], Word32 inputEnergy)
{
    Word16 quarter[SubFrLen];
    for (int i = 0; i < SubFrLen; ++i)
        quarter[i] = static_cast<Word16>(speech[i] >> 2);
    const Word32 outputEnergy = SaturatingEnergy(kernels_, quarter, SubFrLen);

    Word16 target = 0x1000;
    if (outputEnergy != 0 && inputEnergy != 0) {
        Word16 shift = norm_l(outputEnergy);
        const Word16 outNorm = extract_h(L_shl(outputEnergy, shift));
        const Word16 inShift = norm_l(inputEnergy);
        const Word32 inNorm = L_shr(L_shl(inputEnergy, inShift), 1);
        shift = sub(6, add(sub(shift, inShift), 1));
        if (shift < 0)
            shift = 0;
        target = SquareRoot(L_shr(L_deposit_h(div_l(inNorm, outNorm)), shift));
    }

    // The gain moves a sixteenth of the way to the target each sample. Both
    // lie in [0, 32767], so none of the saturating steps saturates: gain_ =
    // round_w(L_mac(L_msu(L_deposit_h(gain_), gain_, 0x800), target, 0x800)).
    Word16 factor[SubFrLen];
    const Word32 pull = Word32{target} * 0x1000 + 0x8000;
    for (int i = 0; i < SubFrLen; ++i) {
        gain_ = static_cast<Word16>((Word32{gain_} * (0x10000 - 0x1000) + pull) >> 16);
        factor[i] = add(gain_, shr(gain_, 4));
    }
    // round_w(L_shl(L_mult(speech, factor), 4)) with factor >= 0: the rounded
    // high half of 32 speech factor, clamped where the shift would saturate.
    for (int i = 0; i < SubFrLen; ++i)
        speech[i] = saturate((Word32{speech[i]} * factor[i] + 0x400) >> 11);
}

void FormantPostFilter::run(Word16 speech[SubFrLen], const Word16 lpc[LpcOrder]) { scale(speech, filter(speech, lpc)); }

} // namespace qwfc::celp

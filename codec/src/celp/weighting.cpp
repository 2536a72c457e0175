/*
 * Builds each subframe's perceptual weighting coefficients from the LPC, runs the weighting filter
 * over a whole frame, estimates the open-loop pitch lag from weighted speech, and picks and
 * applies the harmonic noise shaper around that lag. PerceptualWeights fills the weights that
 * WeightingFilter::apply reads one subframe block at a time. The filter's two delay lines persist
 * across calls, so frames must be passed in order. EstimatePitch's lag is the centre that
 * FindHarmonicShaper searches around.
 */
#include "weighting.h"

#include "fast_sums.h"
#include "tables.h"

namespace qwfc::celp {
namespace {

constexpr int PwRange = 3; // shaping lags tried each side of the open-loop lag
constexpr Word16 HarmonicGainLimit = 0x2800;

} // namespace

// Each subframe's block holds LpcOrder zero coefficients followed by LpcOrder pole coefficients,
// each LPC coefficient scaled by its table entry.
void PerceptualWeights(const Word16 lpc[SubFrames * LpcOrder], Word16 weights[SubFrames * WeightsPerSubframe])
{
    for (int k = 0; k < SubFrames; ++k, lpc += LpcOrder, weights += WeightsPerSubframe) {
        for (int j = 0; j < LpcOrder; ++j) {
            weights[j] = mult_r(lpc[j], PerFiltZeroTable[j]);
            weights[LpcOrder + j] = mult_r(lpc[j], PerFiltPoleTable[j]);
        }
    }
}

void WeightingFilter::apply(Word16* frame, const Word16* weights)
{
    for (int k = 0; k < SubFrames; ++k, weights += WeightsPerSubframe) {
        for (int i = 0; i < SubFrLen; ++i) {
            Word16& sample = frame[k * SubFrLen + i];
            // L_mult doubles, so the sample enters as sample·2^14. The shift by 2 and the rounding
            // at the end bring it back to unit gain.
            Word32 acc = L_mult(sample, 0x2000);
            for (int j = 0; j < LpcOrder; ++j)
                acc = L_msu(acc, weights[j], firDelay_[j]);
            for (int j = LpcOrder - 1; j > 0; --j)
                firDelay_[j] = firDelay_[j - 1];
            // The zeros' delay keeps the unweighted input, newest first, while the poles' delay
            // below keeps the output.
            firDelay_[0] = sample;

            for (int j = 0; j < LpcOrder; ++j)
                acc = L_mac(acc, weights[LpcOrder + j], iirDelay_[j]);
            for (int j = LpcOrder - 1; j > 0; --j)
                iirDelay_[j] = iirDelay_[j - 1];
            iirDelay_[0] = round_w(L_shl(acc, 2));
            sample = iirDelay_[0];
        }
    }
}

Word16 EstimatePitch(const Kernels& k, const Word16* speech, int start)
{
    constexpr int Span = 2 * SubFrLen;
    Word16 bestLag = PitchMin;
    Word16 bestExp = 30;
    Word16 bestCross = 0x4000;
    Word16 bestEnergy = MaxWord16;

    // Every window the search correlates lies in one stretch of the past.
    const int earliest = start - (PitchMax - 3);
    const int latestEnd = start - PitchMin + Span;
    // When the energies show no partial sum can saturate, the kernel computes every lag's
    // cross-correlation in one pass. Otherwise each lag uses MacSeries.
    const bool plain =
        ChainsStayInRange(Energy(k, speech + start, Span), Energy(k, speech + earliest, latestEnd - earliest));

    // crosses[PitchMax - 3 - lag]: the window at start against the one lag before it.
    constexpr int Lags = PitchMax - 3 - PitchMin + 1;
    Word32 crosses[Lags];
    if (plain)
        k.filter(speech + earliest, speech + start, Span, crosses, Lags);

    // The past window starts one sample late because the loop steps it back before its first use.
    // At lag PitchMin it begins at start - PitchMin, and each step drops its last sample and adds
    // a new first one.
    int past = start - PitchMin + 1;
    Word32 energy = 0;
    for (int j = 0; j < Span; ++j)
        energy = L_mac(energy, speech[past + j], speech[past + j]);

    for (int lag = PitchMin; lag <= PitchMax - 3; ++lag) {
        --past;
        energy = L_msu(energy, speech[past + Span], speech[past + Span]);
        energy = L_mac(energy, speech[past], speech[past]);

        // Plain sums are doubled to match the doubling done by L_mac in MacSeries.
        Word32 acc = plain ? 2 * crosses[PitchMax - 3 - lag] : MacSeries(k, 0, speech + start, speech + past, Span);
        if (acc <= 0)
            continue;

        // cross^2 / energy as a mantissa pair with one common exponent.
        Word16 exp = norm_l(acc);
        acc = L_shl(acc, exp);
        exp = shl(exp, 1);
        Word16 cross = round_w(acc);
        acc = L_mult(cross, cross);
        Word16 shift = norm_l(acc);
        acc = L_shl(acc, shift);
        exp = add(exp, shift);
        cross = extract_h(acc);

        acc = energy;
        shift = norm_l(acc);
        acc = L_shl(acc, shift);
        exp = sub(exp, shift);
        const Word16 en = round_w(acc);

        // Halving a cross mantissa that is not below en keeps the ratio cross/en under one. The
        // exponent is lowered with it so the value stays the same.
        if (cross >= en) {
            exp = sub(exp, 1);
            cross = shr(cross, 1);
        }
        if (exp > bestExp)
            continue;
        // A lower exponent means a larger cross²/energy. Two or more below the best wins without
        // comparing mantissas.
        if (exp + 1 < bestExp) {
            bestLag = static_cast<Word16>(lag);
            bestExp = exp;
            bestCross = cross;
            bestEnergy = en;
            continue;
        }
        const Word16 aligned = (exp + 1 == bestExp) ? shr(bestCross, 1) : bestCross;
        acc = L_msu(L_mult(cross, bestEnergy), en, aligned);
        if (acc <= 0)
            continue;
        // A lag far from the current best must win by a margin, which keeps
        // the search from drifting to multiples of the pitch.
        if (lag - bestLag >= PitchMin) {
            // Here acc = 1.5·cross·bestEnergy − 2·en·aligned, so the new lag wins only if its
            // ratio exceeds the best's by a third.
            acc = L_mult(cross, bestEnergy);
            acc = L_negate(L_shr(acc, 2));
            acc = L_mac(acc, cross, bestEnergy);
            acc = L_msu(acc, en, aligned);
            if (acc <= 0)
                continue;
        }
        bestLag = static_cast<Word16>(lag);
        bestExp = exp;
        bestCross = cross;
        bestEnergy = en;
    }
    return bestLag;
}

HarmonicShaper FindHarmonicShaper(const Kernels& k, const Word16* speech, int start, Word16 openLoopLag)
{
    // terms[0] is the subframe's energy. Each tried lag then adds its past window's energy and its
    // cross-correlation with the subframe.
    constexpr int Terms = 2 * (2 * PwRange + 1) + 1;
    Word32 terms[Terms];
    terms[0] = MacSeries(k, 0, speech + start, speech + start, SubFrLen);
    for (int i = 0; i <= 2 * PwRange; ++i) {
        const Word16* past = speech + start - (openLoopLag - PwRange + i);
        terms[2 * i + 1] = MacSeries(k, 0, past, past, SubFrLen);
        terms[2 * i + 2] = MacSeries(k, 0, speech + start, past, SubFrLen);
    }

    Word32 peak = 0;
    for (Word32 t : terms)
        if (L_abs(t) > peak)
            peak = L_abs(t);
    // One common shift keeps the ratios between terms intact when they are reduced to 16 bits.
    const Word16 exp = norm_l(peak);
    Word16 scaled[Terms];
    for (int i = 0; i < Terms; ++i)
        scaled[i] = round_w(L_shl(terms[i], exp));

    int best = -1;
    Word16 bestCross = 1;
    Word16 bestEnergy = MaxWord16;
    for (int i = 0; i <= 2 * PwRange; ++i) {
        const Word16 energy = scaled[2 * i + 1];
        const Word16 cross = scaled[2 * i + 2];
        if (cross <= 0)
            continue;
        const Word16 squared = mult_r(cross, cross);
        // This cross-multiplies squared/energy against the best so far. The starting pair
        // 1/MaxWord16 lets almost any positive correlation win.
        if (L_msu(L_mult(squared, bestEnergy), energy, bestCross) > 0) {
            bestCross = squared;
            bestEnergy = energy;
            best = i;
        }
    }
    if (best < 0)
        return {openLoopLag, 0};

    // Shape only when the prediction gain exceeds about 2.1 dB.
    HarmonicShaper shaper{static_cast<Word16>(openLoopLag - PwRange + best), 0};
    Word32 acc = L_mult(scaled[0], bestEnergy);
    // This gives acc = 0.75·E0·Eb − 2·cross². It goes negative once cross²/(E0·Eb) exceeds 0.375.
    acc = L_add(L_shr(acc, 2), L_shr(acc, 3));
    const Word16 cross = scaled[2 * best + 2];
    acc = L_sub(acc, L_mult(cross, cross));
    if (acc < 0)
        shaper.gain = cross >= bestEnergy ? HarmonicGainLimit : mult_r(div_s(cross, bestEnergy), HarmonicGainLimit);
    return shaper;
}

void ApplyHarmonicShaper(Word16* out, const Word16* speech, int start, HarmonicShaper shaper)
{
    for (int i = 0; i < SubFrLen; ++i) {
        // The PitchMax offset lets the lagged read reach back a full PitchMax samples. A gain of 0
        // copies speech unchanged.
        Word32 acc = L_deposit_h(speech[PitchMax + start + i]);
        acc = L_msu(acc, shaper.gain, speech[PitchMax + start - shaper.lag + i]);
        out[start + i] = round_w(acc);
    }
}

} // namespace qwfc::celp

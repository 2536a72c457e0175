#include "multipulse_search.h"

#include "dsp.h"
#include "excitation.h"
#include "fast_sums.h"
#include "tables.h"

#include <algorithm>

namespace qwfc::celp {
namespace {

constexpr int MlqSteps = 2; // amplitude levels tried each side of the estimate
constexpr int GridPositions = SubFrLen / Sgrid;

struct Candidate {
    Word32 score = static_cast<Word32>(0xc0000000u);
    Word16 gainLevel = 0;
    Word16 grid = 0;
    Word16 train = 0;
    Word16 position[MaxPulseNum] = {};
    Word16 amplitude[MaxPulseNum] = {};
};

// L_msu(acc, a, b) without a branch, so that a loop of them vectorizes; a
// times b is never -32768 squared here.
inline Word32 MsuNoBranch(Word32 acc, Word16 a, Word16 b)
{
    const auto r = static_cast<uint32_t>(acc);
    const auto x = static_cast<uint32_t>(2 * (int32_t{a} * b));
    const uint32_t d = r - x;
    const bool overflow = static_cast<int32_t>((r ^ x) & (r ^ d)) < 0;
    return overflow ? (acc < 0 ? MinWord32 : MaxWord32) : static_cast<Word32>(d);
}

// Places the pulses one by one on grid k, each where the correlation left by
// the pulses before it is largest, all with the trial's amplitude. The grid's
// positions are numbered m = 0, 1, ... for positions k + 2m; two pulses m
// apart are 2m samples apart, so spread[GridPositions - 1 + d] holds the
// response's correlation at 2|d|.
void PlacePulses(Candidate& trial, const Word32* crossCorr, const Word16* spread, int k, int pulses)
{
    const Word16 amplitude = FcbkGainTable[trial.gainLevel];
    Word32 remaining[GridPositions];
    bool taken[GridPositions] = {};
    for (int m = 0; m < GridPositions; ++m)
        remaining[m] = crossCorr[k + Sgrid * m];

    int last = (trial.position[0] - k) / Sgrid;
    trial.amplitude[0] = remaining[last] >= 0 ? amplitude : negate(amplitude);
    taken[last] = true;
    for (int j = 1; j < pulses; ++j) {
        // Every position moves; the taken ones are never looked at again.
        const Word16* correlation = spread + GridPositions - 1 - last;
        for (int m = 0; m < GridPositions; ++m)
            remaining[m] = MsuNoBranch(remaining[m], trial.amplitude[j - 1], correlation[m]);
        Word32 largest = static_cast<Word32>(0xc0000000u);
        for (int m = 0; m < GridPositions; ++m) {
            if (!taken[m] && L_abs(remaining[m]) > largest) {
                largest = L_abs(remaining[m]);
                last = m;
            }
        }
        trial.position[j] = static_cast<Word16>(k + Sgrid * last);
        trial.amplitude[j] = remaining[last] >= 0 ? amplitude : negate(amplitude);
        taken[last] = true;
    }
}

// 2 <target, synthesized> - |synthesized|^2 for the trial's pulses, as the
// saturating chains give it: for each sample, L_mac over the pulses in
// position order, as a full convolution would meet them, then L_mac and
// L_sub into the score.
Word32 ScoreByChains(const Candidate& trial, const Word16* target, const Word16* response, int pulses)
{
    int order[MaxPulseNum];
    for (int j = 0; j < pulses; ++j) {
        int at = j;
        for (; at > 0 && trial.position[order[at - 1]] > trial.position[j]; --at)
            order[at] = order[at - 1];
        order[at] = j;
    }
    Word32 result = 0;
    for (int l = 0; l < SubFrLen; ++l) {
        Word32 acc = 0;
        for (int j = 0; j < pulses && trial.position[order[j]] <= l; ++j)
            acc = L_mac(acc, trial.amplitude[order[j]], response[l - trial.position[order[j]]]);
        const Word16 synthesized = extract_h(L_shl(acc, 2));
        result = L_mac(result, target[l], synthesized);
        result = L_sub(result, L_shr(L_mult(synthesized, synthesized), 1));
    }
    return result;
}

// The same score from plain sums where they are exact. All pulses share one
// magnitude, so a sample's chain is 2 amplitude times the sum of the signed
// responses, and none of its partial sums can pass that many full responses.
Word32 Score(const Candidate& trial, const Word16* target, const Word16* response, int pulses)
{
    const int64_t amplitude = trial.amplitude[0] < 0 ? -int64_t{trial.amplitude[0]} : trial.amplitude[0];
    if (2 * amplitude * pulses * PeakMagnitude(response, SubFrLen) > MaxWord32)
        return ScoreByChains(trial, target, response, pulses);

    int32_t signedSum[SubFrLen] = {};
    for (int j = 0; j < pulses; ++j) {
        const int32_t sign = trial.amplitude[j] < 0 ? -1 : 1;
        for (int l = trial.position[j]; l < SubFrLen; ++l)
            signedSum[l] += sign * response[l - trial.position[j]];
    }
    int64_t score = 0;
    int64_t bound = 0;
    for (int l = 0; l < SubFrLen; ++l) {
        // extract_h(L_shl(acc, 2)), clamped where the shift saturates.
        const int64_t acc = 2 * amplitude * signedSum[l];
        const auto synthesized = static_cast<Word16>(std::clamp<int64_t>(acc >> 14, MinWord16, MaxWord16));
        const int64_t cross = 2 * int64_t{target[l]} * synthesized;
        const int64_t energy = L_shr(L_mult(synthesized, synthesized), 1);
        score += cross - energy;
        bound += (cross < 0 ? -cross : cross) + energy;
    }
    return bound <= MaxWord32 ? static_cast<Word32>(score) : ScoreByChains(trial, target, response, pulses);
}

// One search pass; lag < TrainLagLimit searches pulse trains at that lag.
void FindBest(const Kernels& k, Candidate& best, const Word16* target, const Word16* impulse, int pulses, Word16 lag)
{
    Candidate trial;
    Word16 response[SubFrLen];
    if (lag < TrainLagLimit) {
        trial.train = 1;
        PulseTrain(response, impulse, lag);
    } else {
        for (int i = 0; i < SubFrLen; ++i)
            response[i] = impulse[i];
    }

    Word16 work[SubFrLen];
    for (int i = 0; i < SubFrLen; ++i)
        work[i] = shr(response[i], 1);
    Word32 sums[SubFrLen];
    CorrelationSeries(k, work, work, SubFrLen, sums);
    Word16 exp = norm_l(sums[0]);
    Word16 autocorr[SubFrLen];
    for (int i = 0; i < SubFrLen; ++i)
        autocorr[i] = round_w(L_shl(sums[i], exp));

    Word32 crossCorr[SubFrLen];
    exp = sub(exp, 4);
    CorrelationSeries(k, target, response, SubFrLen, crossCorr);
    for (int i = 0; i < SubFrLen; ++i)
        crossCorr[i] = L_shl(crossCorr[i], exp);

    Word16 spread[2 * GridPositions - 1];
    for (int d = 0; d < GridPositions; ++d)
        spread[GridPositions - 1 + d] = spread[GridPositions - 1 - d] = autocorr[Sgrid * d];

    for (int k = 0; k < Sgrid; ++k) {
        trial.grid = static_cast<Word16>(k);

        Word32 peak = 0;
        for (int i = k; i < SubFrLen; i += Sgrid) {
            const Word32 v = L_abs(crossCorr[i]);
            if (v >= peak) {
                peak = v;
                trial.position[0] = static_cast<Word16>(i);
            }
        }

        // Nearest level to the largest correlation, then a few around it.
        Word32 closest = 0x40000000;
        int level = NumOfGainLev - MlqSteps;
        for (int i = level; i >= MlqSteps; --i) {
            const Word32 distance = L_abs(L_sub(L_mult(FcbkGainTable[i], autocorr[0]), peak));
            if (distance < closest) {
                closest = distance;
                level = i;
            }
        }
        --level;

        for (int step = 1; step <= 2 * MlqSteps; ++step) {
            trial.gainLevel = static_cast<Word16>(level - MlqSteps + step);
            PlacePulses(trial, crossCorr, spread, k, pulses);
            trial.score = Score(trial, target, response, pulses);
            if (trial.score > best.score)
                best = trial;
        }
    }
}

} // namespace

void SearchMultipulse(const Kernels& kernels, Word16* excitation, const Word16* target, const Word16* impulse,
                      Word16 openLoopLag, int sfc, SubframeParams& params)
{
    const int pulses = PulseCountTable[sfc];
    Candidate best;
    FindBest(kernels, best, target, impulse, pulses, SubFrLen);
    if (openLoopLag < TrainLagLimit)
        FindBest(kernels, best, target, impulse, pulses, openLoopLag);

    for (int i = 0; i < SubFrLen; ++i)
        excitation[i] = 0;
    for (int i = 0; i < pulses; ++i)
        excitation[best.position[i]] = best.amplitude[i];

    // Positions as a combinatorial number over the grid, signs as bits.
    int used = MaxPulseNum - pulses;
    params.pulseSigns = 0;
    params.pulsePositions = 0;
    for (int i = 0; i < GridPositions; ++i) {
        const Word16 pulse = excitation[best.grid + Sgrid * i];
        if (pulse == 0) {
            params.pulsePositions = L_add(params.pulsePositions, CombinatorialTable[used][i]);
            continue;
        }
        params.pulseSigns = shl(params.pulseSigns, 1);
        if (pulse < 0)
            params.pulseSigns = add(params.pulseSigns, 1);
        if (++used == MaxPulseNum)
            break;
    }
    params.gainLevel = best.gainLevel;
    params.grid = best.grid;
    params.train = best.train;

    if (best.train != 0)
        PulseTrain(excitation, excitation, openLoopLag);
}

} // namespace qwfc::celp

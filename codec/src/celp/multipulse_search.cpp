#include "multipulse_search.h"

#include "excitation.h"
#include "fast_sums.h"
#include "tables.h"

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

// Places the pulses one by one on grid k, each where the correlation left by
// the pulses before it is largest, all with the trial's amplitude.
void PlacePulses(Candidate& trial, const Word32* crossCorr, const Word16* autocorr, int k, int pulses)
{
    const Word16 amplitude = FcbkGainTable[trial.gainLevel];
    Word32 remaining[SubFrLen];
    bool taken[SubFrLen] = {};
    for (int j = k; j < SubFrLen; j += Sgrid)
        remaining[j] = crossCorr[j];

    trial.amplitude[0] = remaining[trial.position[0]] >= 0 ? amplitude : negate(amplitude);
    taken[trial.position[0]] = true;
    for (int j = 1; j < pulses; ++j) {
        Word32 largest = static_cast<Word32>(0xc0000000u);
        for (int l = k; l < SubFrLen; l += Sgrid) {
            if (taken[l])
                continue;
            const Word32 v = L_msu(remaining[l], trial.amplitude[j - 1],
                                   autocorr[abs_s(static_cast<Word16>(l - trial.position[j - 1]))]);
            remaining[l] = v;
            if (L_abs(v) > largest) {
                largest = L_abs(v);
                trial.position[j] = static_cast<Word16>(l);
            }
        }
        trial.amplitude[j] = remaining[trial.position[j]] >= 0 ? amplitude : negate(amplitude);
        taken[trial.position[j]] = true;
    }
}

// 2 <target, synthesized> - |synthesized|^2 for the trial's pulses. The pulses
// are taken in position order, as a full convolution would meet them.
Word32 Score(const Candidate& trial, const Word16* target, const Word16* response, int pulses)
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
    Word16 autocorr[SubFrLen];
    const int64_t workEnergy = Energy(k, work, SubFrLen);
    const bool plainAutocorr = ChainsStayInRange(workEnergy, workEnergy);
    auto correlateWork = [&](int lag) {
        return plainAutocorr ? 2 * k.dot(work + lag, work, SubFrLen - lag)
                             : MacSeries(k, 0, work + lag, work, SubFrLen - lag);
    };
    Word32 acc = correlateWork(0);
    Word16 exp = norm_l(acc);
    autocorr[0] = round_w(L_shl(acc, exp));
    for (int i = 1; i < SubFrLen; ++i)
        autocorr[i] = round_w(L_shl(correlateWork(i), exp));

    Word32 crossCorr[SubFrLen];
    exp = sub(exp, 4);
    const bool plainCross = ChainsStayInRange(Energy(k, target, SubFrLen), Energy(k, response, SubFrLen));
    for (int i = 0; i < SubFrLen; ++i) {
        const Word32 c = plainCross ? 2 * k.dot(target + i, response, SubFrLen - i)
                                    : MacSeries(k, 0, target + i, response, SubFrLen - i);
        crossCorr[i] = L_shl(c, exp);
    }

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
            PlacePulses(trial, crossCorr, autocorr, k, pulses);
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

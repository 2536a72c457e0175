/*
 * Runs the closed-loop pitch search for one subframe. For each of three or four candidate lags
 * around the open-loop lag, it builds the five-tap residual, filters it through the impulse
 * response and collects twenty correlation terms. All candidates' terms are normalized together to
 * 16 bits and scored against the rows of a pitch gain codebook, whose searched length the Taming
 * allowance widens. The winning candidate and row go into the frame parameters, and the filtered
 * adaptive contribution is subtracted from the target. Taming keeps a five-block error history:
 * allowance reads it during the search, and update shifts it by two blocks per subframe once the
 * final lag and gain are known.
 */
#include "adaptive_search.h"

#include "excitation.h"
#include "fast_sums.h"
#include "tables.h"

#include <algorithm>

namespace qwfc::celp {
namespace {

// Starting error of every history block, and also the constant term that WorstError adds.
constexpr Word32 InitialError = 4;
constexpr Word32 ErrorThreshold = 0x40000000;
// The shift maps the margin below the threshold, 0 .. 2^30, onto 0 .. 127. With every block at
// InitialError, (0x40000000 - 4) >> 23 gives 127.
constexpr Word16 AllowanceShift = 30 - 7;
// mult(x, InvBlock) is (x * 1092) >> 15. For example, 75 gives 2, but 60 gives only 1.
constexpr Word16 InvBlock = 1092; // 1/30 in Q15, a shade low
// Entries searched in each table when the allowance is 0; each allowance unit adds 4 small-table
// or 8 large-table entries.
constexpr int NbFilt085Min = 51;
constexpr int NbFilt170Min = 93;
constexpr int MaxCandidates = 4;          // lags tried: lag - 1 .. lag + 1, odd subframes lag + 2 too
constexpr int CrossTerms = AcbkGainEntry; // 5 crosses, 5 energies, 10 products

// Selects the 170-entry table at 5.3 kbit/s always, and at 6.3 kbit/s for lags of 58 and above.
bool UsesLargeTable(Rate rate, Word16 lag) { return rate == Rate::Rate53 || lag >= TrainLagLimit; }

// Sum of the magnitudes of each pitch gain codebook entry, for the check that
// lets the search skip saturation.
struct GainTableMagnitudes {
    Word32 small[NbFilt085];
    Word32 large[NbFilt170];
};

// Built once, on first use, by a function-local static, and shared by every later search.
const GainTableMagnitudes& GainMagnitudeTables()
{
    static const GainTableMagnitudes magnitudes = [] {
        // Zero-initialized, so the += in fill accumulates from 0.
        GainTableMagnitudes m{};
        auto fill = [](Word32* out, const Word16* table, int entries) {
            for (int i = 0; i < entries; ++i)
                for (int j = 0; j < CrossTerms; ++j)
                    out[i] += table[i * CrossTerms + j] < 0 ? -table[i * CrossTerms + j] : table[i * CrossTerms + j];
        };
        fill(m.small, AcbkGainTable085, NbFilt085);
        fill(m.large, AcbkGainTable170, NbFilt170);
        return m;
    }();
    return magnitudes;
}

// Computes 4 + 4 * (err * beta), with beta in Q15; the shift by 2 saturates at MaxWord32.
Word32 WorstError(Word32 err, Word16 beta) { return L_add(InitialError, L_shl(L_mls(err, beta), 2)); }

// The five taps of one candidate lag filtered through the impulse response:
// the last in full, the others by one-sample updates.
void FilterTaps(const Kernels& k, const Word16* residual, const Word16* impulse, const Word16* reversedImpulse,
                Word16 filtered[ClPitchOrd][SubFrLen])
{
    // The convolution, as the correlations of the reversed response with the residual.
    Word32 sums[SubFrLen];
    CorrelationSeries(k, reversedImpulse, residual + ClPitchOrd - 1, SubFrLen, sums);
    for (int i = 0; i < SubFrLen; ++i)
        filtered[ClPitchOrd - 1][i] = round_w(sums[SubFrLen - 1 - i]);
    // Goes downward because tap i is built from tap i + 1: its window starts one residual sample
    // earlier, so its output is tap i + 1 delayed by one sample plus residual[i] * impulse[j]. Its
    // first sample is residual[i] times a quarter (0x2000 in Q15), rounded.
    for (int i = ClPitchOrd - 2; i >= 0; --i) {
        filtered[i][0] = mult_r(residual[i], 0x2000);
        for (int j = 1; j < SubFrLen; ++j)
            filtered[i][j] = round_w(L_mac(L_deposit_h(filtered[i + 1][j - 1]), residual[i], impulse[j]));
    }
}

// Crosses with the target, energies and cross products of the taps, in the
// order of the gain codebook entries' values.
void CorrelationTerms(const Kernels& k, const Word16* target, const Word16 filtered[ClPitchOrd][SubFrLen], Word32* term)
{
    // Lays out 20 terms: 5 doubled target crosses, 5 energies, then 10 quadrupled products in the
    // order (1,0), (2,0), (2,1), (3,0) … (4,3).
    for (int i = 0; i < ClPitchOrd; ++i)
        *term++ = L_shl(HalfProductSeries(k, target, filtered[i], SubFrLen), 1);
    for (int i = 0; i < ClPitchOrd; ++i)
        *term++ = MacSeries(k, 0, filtered[i], filtered[i], SubFrLen);
    for (int i = 1; i < ClPitchOrd; ++i)
        for (int j = 0; j < i; ++j)
            *term++ = L_shl(HalfProductSeries(k, filtered[i], filtered[j], SubFrLen), 2);
}

struct GainChoice {
    Word32 score = 0;
    Word16 gainIndex = 0;
    // With the strict > below, if no entry scores above 0 the default stays: gain entry 0 at
    // candidate 1, the middle lag.
    Word16 candidate = Pstep;
};

// Scores the first `entries` gain codebook entries against one candidate's
// normalized terms and keeps the best choice so far.
void SearchGainTable(const Word16* terms, bool large, int entries, int candidate, GainChoice& best)
{
    const Word16* entry = large ? AcbkGainTable170 : AcbkGainTable085;
    const Word32* magnitude = large ? GainMagnitudeTables().large : GainMagnitudeTables().small;
    int32_t peak = 0;
    for (int j = 0; j < CrossTerms; ++j)
        peak = std::max<int32_t>(peak, terms[j] < 0 ? -int32_t{terms[j]} : terms[j]);
    for (int i = 0; i < entries; ++i, entry += CrossTerms) {
        Word32 score = 0;
        // If peak times the row's magnitude sum fits in 32 bits, no partial sum of the plain
        // products can overflow, so this path gives the saturating loop's result more cheaply.
        if (int64_t{peak} * magnitude[i] <= MaxWord32) {
            // No partial sum can saturate and no table value is -32768.
            for (int j = 0; j < CrossTerms; ++j)
                score += Word32{terms[j]} * entry[j];
        } else {
            // L_mult doubles the product and the shift halves it again; only the L_add
            // accumulation saturates.
            for (int j = 0; j < CrossTerms; ++j)
                score = L_add(score, L_shr(L_mult(terms[j], entry[j]), 1));
        }
        // Strict >, so on a tie the earlier entry and the earlier candidate are kept.
        if (score > best.score)
            best = GainChoice{score, static_cast<Word16>(i), static_cast<Word16>(candidate)};
    }
}

} // namespace

Taming::Taming()
{
    for (Word32& e : err_)
        e = InitialError;
}

Word16 Taming::allowance(Word16 lag1, Word16 lag2, bool tone) const
{
    // Block of the highest lag plus two. Example: lag1 = 40, lag2 = 42 gives zone2 = mult(44,
    // 1092) = 1, and i1 = -21 is clamped to 1, so zone1 = 0: blocks 0 and 1 are checked.
    const Word16 zone2 = mult(static_cast<Word16>(lag2 + ClPitchOrd / 2), InvBlock);
    int i1 = -SubFrLen + 1 + lag1 - ClPitchOrd / 2;
    if (i1 <= 0)
        i1 = 1;
    const Word16 zone1 = mult(static_cast<Word16>(i1), InvBlock);

    // Starts below any nonnegative error, so the first block examined always replaces it.
    Word32 worst = -1;
    for (int i = zone2; i >= zone1; --i)
        if (L_sub(err_[i], worst) > 0)
            worst = err_[i];
    const Word32 margin = L_sub(worst, ErrorThreshold);
    if (margin > 0 || tone)
        return 0;
    // Example: a worst error of 4 gives allowance 127. Then bound085 = min(51 + 508, 85) = 85, and
    // both tables are fully open.
    return extract_l(L_shr(L_negate(margin), AllowanceShift));
}

void Taming::update(Word16 openLoopLag, Word16 lagOffset, Word16 gainIndex, Rate rate)
{
    // The lag actually used: the offset counts from open-loop lag - 1.
    const Word16 lag = static_cast<Word16>(openLoopLag - Pstep + lagOffset);
    // Uses the same lag test as the search, so beta comes from the table that was searched.
    const Word16 beta = UsesLargeTable(rate, openLoopLag) ? TabGain170Table[gainIndex] : TabGain85Table[gainIndex];

    Word32 worst0;
    Word32 worst1;
    // Lags of up to half a block reach only into the newest block.
    if (lag <= SubFrLen / 2) {
        worst0 = worst1 = WorstError(err_[0], beta);
    } else {
        const Word16 iz = mult(lag, InvBlock);
        const Word16 next = add(iz, 1);
        // Tests whether 30 * (iz + 1) == lag, i.e. whether the lag is a whole number of blocks.
        // Example: lag 60 gives iz = 1, next = 2 and 60 == lag, so the error comes from blocks 0
        // and 1. Lag 75 gives iz = 2, so worst0 = max(err 0, err 1) and worst1 = max(err 2, err
        // 1).
        if (sub(shl(next, 5), shl(next, 1)) != lag) {
            // Covers lags 31 .. 59 (iz is at least 1 once lag > 30). Both new blocks take the
            // larger of blocks 0 and 1.
            if (iz == 1) {
                worst0 = WorstError(err_[0], beta);
                worst1 = WorstError(err_[1], beta);
                if (worst0 > worst1)
                    worst1 = worst0;
                else
                    worst0 = worst1;
            } else {
                worst0 = WorstError(err_[iz - 2], beta);
                const Word32 middle = WorstError(err_[iz - 1], beta);
                if (middle > worst0)
                    worst0 = middle;
                worst1 = WorstError(err_[iz], beta);
                if (middle > worst1)
                    worst1 = middle;
            }
        } else {
            // The lag is a whole number of blocks.
            worst0 = WorstError(err_[iz - 1], beta);
            worst1 = WorstError(err_[iz], beta);
        }
    }
    // A subframe spans two 30-sample blocks, so the history moves by two and the new blocks enter
    // at 0 and 1.
    for (int i = Blocks - 1; i >= 2; --i)
        err_[i] = err_[i - 2];
    err_[0] = worst0;
    err_[1] = worst1;
}

void SearchAdaptiveCodebook(const Kernels& kernels, Word16* target, const Word16* impulse, const Word16* pastExcitation,
                            FrameParams& params, int sfc, Rate rate, const Taming& taming, bool tone)
{
    // Subframes 0, 1 share lag 0 and subframes 2, 3 share lag 1.
    Word16 olp = params.openLoopLag[sfc >> 1];
    const bool evenSubframe = (sfc & 1) == 0;
    // Clamps to 19 .. 140 so the candidates olp - 1 .. olp + 1 stay within PitchMin .. PitchMax.
    if (evenSubframe) {
        if (olp == PitchMin)
            olp = static_cast<Word16>(olp + 1);
        if (olp > PitchMax - 5)
            olp = PitchMax - 5;
    }

    const int candidates = evenSubframe ? 3 : 4;
    Word16 reversedImpulse[SubFrLen];
    for (int i = 0; i < SubFrLen; ++i)
        reversedImpulse[i] = impulse[SubFrLen - 1 - i];
    Word16 residual[SubFrLen + ClPitchOrd - 1];
    Word16 filtered[ClPitchOrd][SubFrLen];
    Word32 terms[MaxCandidates * CrossTerms];
    for (int k = 0; k < candidates; ++k) {
        // Candidate k is the lag olp - 1 + k; its index is also the lag offset that gets stored.
        PitchResidual(residual, pastExcitation, static_cast<Word16>(olp - Pstep + k));
        FilterTaps(kernels, residual, impulse, reversedImpulse, filtered);
        CorrelationTerms(kernels, target, filtered, terms + k * CrossTerms);
    }

    // A single normalization shared by all candidates keeps their scores comparable. norm_l of a
    // zero peak gives 0, which leaves all terms at 0.
    Word32 peak = 0;
    for (int i = 0; i < candidates * CrossTerms; ++i)
        if (L_abs(terms[i]) > peak)
            peak = L_abs(terms[i]);
    const Word16 exp = norm_l(peak);
    Word16 scaled[MaxCandidates * CrossTerms];
    for (int i = 0; i < candidates * CrossTerms; ++i)
        scaled[i] = round_w(L_shl(terms[i], exp));

    const Word16 allowance =
        taming.allowance(static_cast<Word16>(olp - Pstep), static_cast<Word16>(olp - Pstep + candidates - 1), tone);
    // The small table is fully open from allowance 9 (51 + 36 ≥ 85), the large one from allowance
    // 10 (93 + 80 ≥ 170).
    const int bound085 = std::min<int>(NbFilt085Min + shl(allowance, 2), NbFilt085);
    const int bound170 = std::min<int>(NbFilt170Min + shl(allowance, 3), NbFilt170);

    GainChoice best;
    for (int k = 0; k < candidates; ++k) {
        // The decoder picks the table by the transmitted lag of the pair.
        const Word16 tableLag = evenSubframe ? static_cast<Word16>(olp - Pstep + k) : olp;
        const bool large = UsesLargeTable(rate, tableLag);
        SearchGainTable(scaled + k * CrossTerms, large, large ? bound170 : bound085, k, best);
    }

    // Subframes 0 and 2 fold their lag choice into the transmitted lag.
    Word16 lagOffset = best.candidate;
    if (evenSubframe) {
        olp = static_cast<Word16>(olp - Pstep + lagOffset);
        lagOffset = Pstep;
    }
    params.sub[sfc].lagOffset = lagOffset;
    params.sub[sfc].gainIndex = best.gainIndex;
    params.openLoopLag[sfc >> 1] = olp;

    Word16 contribution[SubFrLen];
    // Rebuilds the contribution exactly as the decoder will, so the target update matches what the
    // decoder reconstructs.
    DecodeAdaptiveCodebook(kernels, contribution, pastExcitation, olp, lagOffset, best.gainIndex, rate);
    for (int i = 0; i < SubFrLen; ++i) {
        // reversedImpulse[59 - i + j] is impulse[i - j], so this subtracts the contribution
        // convolved with the impulse response up to sample i. Halving the target first and
        // doubling afterwards leaves headroom in the accumulator.
        const Word32 acc = MsuSeries(kernels, L_shr(L_deposit_h(target[i]), 1), contribution,
                                     reversedImpulse + SubFrLen - 1 - i, i + 1);
        target[i] = round_w(L_shl(acc, 1));
    }
}

} // namespace qwfc::celp

/*
 * The encoder's analysis front end: a first-order filter over the input, windowed autocorrelation
 * and Levinson-Durbin recursion for each subframe, conversion of each LPC set to line spectral
 * pairs by a sign-change search on a cosine grid, and weighted split vector quantization of the
 * pairs. LpcAnalyzer keeps the previous frame's tail in history_. analyze reads that history and
 * delayFrame replaces it, so for one frame analyze comes first. Arithmetic goes through the
 * saturating basic operations, and the long sums go through the chosen kernel set.
 */
#include "lpc_analysis.h"

#include "dsp.h"
#include "fast_sums.h"
#include "tables.h"

#include <algorithm>
#include <bit>

namespace qwfc::celp {
namespace {

constexpr Word16 WhiteNoiseShift = 10;   // +1/1024 on the zero lag
constexpr Word16 SineThreshold = -31130; // second reflection coefficient of a tone: below -0.95

// Levinson-Durbin recursion; lpc in Q13. Stops early, keeping the lower-order
// filter, when the next reflection coefficient would not be below one.
// Returns the second reflection coefficient, which is near -1 for a pure tone
// (0 when the recursion stops before it).
Word16 Durbin(Word16* lpc, const Word16* corr, Word16 err)
{
    // Stays 0 unless the recursion reaches i == 1.
    Word16 second = 0;
    Word16 previous[LpcOrder];
    for (int i = 0; i < LpcOrder; ++i)
        lpc[i] = 0;

    for (int i = 0; i < LpcOrder; ++i) {
        // corr is acf + 1, so corr[i] is lag i + 1. lpc is in Q13, so each product is a quarter of
        // a Q15 one; shifting the correlation down by 2 puts both on one scale, and the shift back
        // up after the loop restores it.
        Word32 acc = L_shr(L_deposit_h(corr[i]), 2);
        for (int j = 0; j < i; ++j)
            acc = L_msu(acc, lpc[j], corr[i - j - 1]);
        acc = L_shl(acc, 2);

        const Word32 magnitude = L_abs(acc);
        // A magnitude at or above err in the high half means a reflection coefficient of at least
        // one. The loop then stops, leaving the higher coefficients at the zeros set above. A zero
        // err, as from a silent window, stops it at i = 0.
        if (magnitude >= L_deposit_h(err))
            break;
        // The magnitude is below err in the high half, so the quotient stays below one; the sign
        // is restored after the division.
        Word16 pk = div_l(magnitude, err);
        if (acc < 0)
            pk = negate(pk);
        if (i == 1)
            second = pk;

        // The prediction error shrinks by |acc pk|, the fixed-point form of err (1 - k^2).
        err = sub(err, round_w(L_abs(L_mls(acc, pk))));

        // The update reads lpc[i - j - 1] while it overwrites lpc[j], so the old values are copied
        // first.
        for (int j = 0; j < i; ++j)
            previous[j] = lpc[j];
        for (int j = 0; j < i; ++j)
            lpc[j] = round_w(L_msu(L_deposit_h(lpc[j]), pk, previous[i - j - 1]));
        // The new highest coefficient is the reflection coefficient rescaled from Q15 to Q13 with
        // rounding.
        lpc[i] = shr_r(pk, 2);
    }
    return second;
}

// Evaluates one of the interleaved polynomials as a cosine sum at grid step: parity 0 picks the
// even entries and 1 the odd ones, from the top down. Index step * j wraps around the table to
// give cos of j times the angle.
Word32 EvaluatePolynomial(const Word16* coefficients, int parity, int step)
{
    Word32 acc = 0;
    for (int j = 0; j <= LpcOrder / 2; ++j)
        acc = L_mac(acc, coefficients[LpcOrder - 2 * j + parity], CosineTable[step * j % CosineTableSize]);
    return acc;
}

} // namespace

void HighPassFilter::apply(Word16* samples, int count)
{
    for (int i = 0; i < count; ++i) {
        // Each output is the current and previous input, each times its constant, plus the
        // fed-back previous output.
        Word32 acc = L_mult(samples[i], 0x4000);
        acc = L_mac(acc, zeroDelay_, static_cast<Word16>(0xc000));
        // The delays carry across calls, so consecutive frames are filtered as one signal.
        zeroDelay_ = samples[i];
        acc = L_add(acc, L_mls(poleDelay_, 0x7f00));
        // The feedback keeps the full 32-bit output; only the sample written back is rounded.
        poleDelay_ = acc;
        samples[i] = round_w(acc);
    }
}

void LpcAnalyzer::analyze(const Kernels& kernels, const Word16* frame, Word16 lpc[SubFrames * LpcOrder])
{
    // History followed by the frame, so each analysis window can reach back into the previous
    // frame.
    Word16 buffer[History + Frame];
    for (int i = 0; i < History; ++i)
        buffer[i] = history_[i];
    for (int i = 0; i < Frame; ++i)
        buffer[History + i] = frame[i];

    Word16 window[LpcFrame];
    Word16 acf[LpcOrder + 1];
    for (int k = 0; k < SubFrames; ++k) {
        // Window k covers LpcFrame samples starting k subframes into the buffer.
        std::copy(buffer + k * SubFrLen, buffer + k * SubFrLen + LpcFrame, window);
        NormalizeVector(window, LpcFrame);
        for (int i = 0; i < LpcFrame; ++i)
            window[i] = mult_r(window[i], HammingWindowTable[i]);

        Word32 energy = MacSeries(kernels, 0, window, window, LpcFrame);
        // For example, an energy of 1024000 becomes 1025000.
        energy = L_add(energy, L_shr(energy, WhiteNoiseShift));
        // One shift normalizes the zero lag to full 16-bit range, and the same exp is applied to
        // every other lag so that all share one scale.
        const Word16 exp = norm_l(energy);
        acf[0] = round_w(L_shl(energy, exp));

        // A window that comes out all zero gets an all-zero autocorrelation. Durbin then stops at
        // once with zero coefficients.
        if (acf[0] == 0) {
            for (int i = 1; i <= LpcOrder; ++i)
                acf[i] = 0;
        } else {
            for (int i = 1; i <= LpcOrder; ++i) {
                // Lag i's correlation over LpcFrame - i overlapping samples, on the zero lag's
                // scale, weighted by its entry in BinomialWindowTable.
                const Word32 acc = L_mls(L_shl(MacSeries(kernels, 0, window + i, window, LpcFrame - i), exp),
                                         BinomialWindowTable[i - 1]);
                acf[i] = round_w(acc);
            }
        }
        // Each subframe shifts in one bit, so the newest subframe is bit 0.
        sineHistory_ = static_cast<Word16>(sineHistory_ << 1);
        if (Durbin(lpc + k * LpcOrder, acf + 1, acf[0]) < SineThreshold)
            ++sineHistory_;
    }
    // A tone is declared when nearly all of the last 15 subframes looked like one.
    sineHistory_ &= 0x7fff;
    if (std::popcount(static_cast<uint16_t>(sineHistory_)) >= 14)
        sineHistory_ = static_cast<Word16>(sineHistory_ | 0x8000);
}

void LpcAnalyzer::delayFrame(Word16* frame)
{
    // The whole buffer is built before writing, because frame is both read and overwritten.
    Word16 buffer[History + Frame];
    for (int i = 0; i < History; ++i)
        buffer[i] = history_[i];
    for (int i = 0; i < Frame; ++i)
        buffer[History + i] = frame[i];
    // The last History samples of history plus frame become the next history.
    for (int i = 0; i < History; ++i)
        history_[i] = buffer[Frame + i];
    // The frame comes back delayed by History / 2 samples, its start taken from the old history.
    for (int i = 0; i < Frame; ++i)
        frame[i] = buffer[History / 2 + i];
}

void LpcToLsp(const Word16* lpc, const Word16* prevLsp, Word16* lsp)
{
    Word16 expanded[LpcOrder];
    for (int i = 0; i < LpcOrder; ++i)
        expanded[i] = mult_r(lpc[i], BandExpTable[i]);

    // Sum and difference polynomials without their roots at z = -1 and z = +1,
    // interleaved p0 q0 p1 q1 ...; only half is kept, they are symmetric.
    Word32 pq[LpcOrder + 2];
    // Both polynomials start from the same leading coefficient, so peak below is never zero.
    pq[0] = pq[1] = 0x08000000;
    for (int i = 0; i < LpcOrder / 2; ++i) {
        // Each step combines the previous coefficient with coefficient i taken from both ends, so
        // the loop covers only half the order.
        Word32 acc = L_negate(pq[2 * i]);
        acc = L_msu(acc, expanded[i], 0x2000);
        pq[2 * i + 2] = L_msu(acc, expanded[LpcOrder - 1 - i], 0x2000);

        acc = L_msu(pq[2 * i + 1], expanded[i], 0x2000);
        pq[2 * i + 3] = L_mac(acc, expanded[LpcOrder - 1 - i], 0x2000);
    }
    // The middle terms weigh half in the cosine sums.
    pq[LpcOrder] = L_shr(pq[LpcOrder], 1);
    pq[LpcOrder + 1] = L_shr(pq[LpcOrder + 1], 1);

    Word32 peak = 0;
    for (Word32 v : pq)
        if (L_abs(v) > peak)
            peak = L_abs(v);
    // Normalizing by the largest magnitude lets the 16-bit copies use their full range without
    // changing any root.
    const Word16 exp = norm_l(peak);
    Word16 normalized[LpcOrder + 2];
    for (int i = 0; i < LpcOrder + 2; ++i)
        normalized[i] = round_w(L_shl(pq[i], exp));

    // Walk the upper half circle in steps of pi/256; the roots of the two
    // polynomials alternate, so only one is evaluated at a time.
    int parity = 0;
    Word32 previous = EvaluatePolynomial(normalized, parity, 0);
    int found = 0;
    for (int i = 1; i < CosineTableSize / 2; ++i) {
        Word32 current = EvaluatePolynomial(normalized, parity, i);
        // The xor is negative exactly when the two 32-bit values differ in sign, which puts a root
        // between steps i - 1 and i.
        if ((current ^ previous) < 0) {
            // The root lies |previous| / (|previous| + |current|) of a step past i - 1; e.g. 300
            // then -100 puts it three quarters along. Both parts share one normalizing shift, so
            // the divisor keeps its precision in 16 bits.
            Word32 sum = L_add(L_abs(current), L_abs(previous));
            Word32 part = L_abs(previous);
            const Word16 shift = norm_l(sum);
            sum = L_shl(sum, shift);
            part = L_shr(L_shl(part, shift), 8);
            const Word16 fraction = div_l(part, extract_h(sum));
            // The result holds the grid step above 7 fraction bits.
            lsp[found] = add(fraction, shl(static_cast<Word16>(i - 1), 7));
            if (++found == LpcOrder)
                break;
            // The roots alternate, so the search switches to the other polynomial and re-evaluates
            // at this step so that the next comparison is on that polynomial.
            parity ^= 1;
            current = EvaluatePolynomial(normalized, parity, i);
        }
        previous = current;
    }

    // With fewer than LpcOrder roots found, the previous frame's pairs are used instead.
    if (found != LpcOrder)
        for (int i = 0; i < LpcOrder; ++i)
            lsp[i] = prevLsp[i];
}

Word32 QuantizeLsp(Word16* lsp, const Word16* prevLsp)
{
    // Weights favour the frequencies that lie close to a neighbour.
    Word16 weight[LpcOrder];
    // The end frequencies have only one neighbour, so their single gap is used.
    weight[0] = sub(lsp[1], lsp[0]);
    weight[LpcOrder - 1] = sub(lsp[LpcOrder - 1], lsp[LpcOrder - 2]);
    for (int i = 1; i < LpcOrder - 1; ++i) {
        const Word16 above = sub(lsp[i + 1], lsp[i]);
        const Word16 below = sub(lsp[i], lsp[i - 1]);
        // Interior frequencies take the smaller of their two gaps.
        weight[i] = above > below ? below : above;
    }
    constexpr Word16 MinDistance = 0x0020;
    for (Word16& w : weight)
        w = w > MinDistance ? div_s(MinDistance, w) : MaxWord16;
    Word16 largest = 0;
    for (Word16 w : weight)
        if (w > largest)
            largest = w;
    // All weights are shifted by one amount, so the largest fills 16 bits and the ratios between
    // them stay unchanged.
    const Word16 exp = norm_s(largest);
    for (Word16& w : weight)
        w = shl(w, exp);

    // Target: the DC-free LSP minus its prediction from the previous frame.
    for (int i = 0; i < LpcOrder; ++i) {
        const Word16 prevDcFree = sub(prevLsp[i], LspDcTable[i]);
        // lsp becomes the target: its DC-free value minus LspPred0 times the previous frame's
        // DC-free value.
        lsp[i] = sub(sub(lsp[i], LspDcTable[i]), mult_r(prevDcFree, LspPred0));
    }

    static const Word16* const codebooks[LspQntBands] = {Band0Tb8, Band1Tb8, Band2Tb8};
    Word32 index = 0;
    for (int band = 0; band < LspQntBands; ++band) {
        // Each band covers size entries starting at first. size must not exceed 4, the length of
        // weighted.
        const int first = BandInfoTable[band][0];
        const int size = BandInfoTable[band][1];
        const Word16* entry = codebooks[band];
        Word32 best = -1;
        Word32 bestIndex = 0;
        for (int i = 0; i < LspCbSize; ++i, entry += size) {
            Word16 weighted[4];
            for (int j = 0; j < size; ++j)
                weighted[j] = mult_r(weight[first + j], entry[j]);
            Word32 acc = 0;
            for (int j = 0; j < size; ++j)
                acc = L_mac(acc, lsp[first + j], weighted[j]);
            // The score is 2 <t, W c> - <c, W c>. Since the weighted energy of the target is the
            // same for every entry, the largest score is the smallest weighted distance.
            acc = L_shl(acc, 1);
            for (int j = 0; j < size; ++j)
                acc = L_msu(acc, entry[j], weighted[j]);
            // best starts at -1, so an entry is taken only when it scores above that; if none
            // does, entry 0 is kept.
            if (acc > best) {
                best = acc;
                bestIndex = i;
            }
        }
        // Eight bits per band, so bands with indices 5, 17 and 200 pack to 5 << 16 | 17 << 8 |
        // 200.
        index = L_add(L_shl(index, 8), bestIndex);
    }
    return index;
}

} // namespace qwfc::celp

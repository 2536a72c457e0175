/*
 * Searches the 5.3 kbit/s fixed codebook: four signed pulses, one per track. Track a holds
 * positions 8i + 2a, and a shared grid bit moves all four pulses by one sample. The impulse
 * response is pitch-sharpened first. Its pairwise correlations and the backward-filtered target
 * then have signs folded in per pair of neighbouring positions. A threshold taken from the first
 * three tracks prunes the innermost loop, and a loop budget is carried between subframes in
 * extra_; startFrame resets it. The chosen pulses are packed into params, the gain is quantized,
 * and the excitation is written already sharpened.
 */
#include "algebraic_search.h"

#include "fast_sums.h"
#include "tables.h"

#include <algorithm>

namespace qwfc::celp {
namespace {

constexpr int Tracks = 4;
constexpr int TrackPositions = 8; // positions per track
constexpr int Step = 2 * Tracks;
// The last position of track 2 is 60 and of track 3 is 62, plus one for grid 1, so d and the
// correlations span 64.
constexpr int ExtendedLen = SubFrLen + 4; // tracks 2 and 3 reach past the subframe
constexpr Word16 SubframeBudget = 120;    // fourth-pulse loops per subframe
constexpr Word16 Threshold = 16384;       // 0.5 between the mean and the maximum

// Correlations of the impulse response between every pair of pulse
// positions (grid 0), for pulses of positive sign.
struct Correlations {
    Word16 energy[Tracks][TrackPositions];
    // Only pairs with a < b are filled; the first index is the position on track a.
    Word16 cross[Tracks][Tracks][TrackPositions * TrackPositions]; // [a][b], a < b: [ia * 8 + ib]
};

void CorrelateImpulse(const Kernels& k, const Word16* h, Correlations& rr)
{
    const Word32 energy = MacSeries(k, 0, h, h, SubFrLen);

    // Scaled for precision; zeros in front make the response 64 long so every
    // track position has its own response length.
    Word16 padded[ExtendedLen];
    for (int i = 0; i < 4; ++i)
        padded[i] = 0;
    // Halves h when the energy's high word exceeds 32000. Otherwise it shifts h up by half the
    // energy's normalization, because energy scales with the square. Example: energy 2^20 gives
    // norm_l 10, so h << 5 and the energy becomes about 2^30.
    if (extract_h(energy) > 32000) {
        for (int i = 0; i < SubFrLen; ++i)
            padded[i + 4] = shr(h[i], 1);
    } else {
        const Word16 k = shr(norm_l(energy), 1);
        for (int i = 0; i < SubFrLen; ++i)
            padded[i + 4] = shl(h[i], k);
    }

    // Here k names the kernels again. Because of the four leading zeros, the sum covers h[0 .. 59
    // - max(p, q)] against h shifted by the distance, which is the later pulse's response up to
    // the end of the subframe. Positions 60 .. 63 therefore correlate to 0.
    auto correlate = [&](int p, int q) {
        const int distance = p > q ? p - q : q - p;
        const int length = ExtendedLen - (p > q ? p : q);
        return extract_h(MacSeries(k, 0, padded, padded + distance, length));
    };

    for (int a = 0; a < Tracks; ++a)
        for (int i = 0; i < TrackPositions; ++i)
            rr.energy[a][i] = correlate(Step * i + 2 * a, Step * i + 2 * a);
    for (int a = 0; a < Tracks; ++a)
        for (int b = a + 1; b < Tracks; ++b)
            for (int i = 0; i < TrackPositions; ++i)
                for (int j = 0; j < TrackPositions; ++j)
                    rr.cross[a][b][i * TrackPositions + j] = correlate(Step * i + 2 * a, Step * j + 2 * b);
}

// Backward-filtered target, scaled so its maximum fits in 13 bits.
void CorrelateTarget(const Kernels& k, const Word16* h, const Word16* target, Word16* d)
{
    Word32 y32[SubFrLen];
    CorrelationSeries(k, target, h, SubFrLen, y32);
    Word32 peak = 0;
    for (int i = 0; i < SubFrLen; ++i) {
        if (L_abs(y32[i]) > peak)
            peak = L_abs(y32[i]);
    }
    Word16 shift = norm_l(peak);
    if (shift > 16)
        shift = 16;
    // Example: norm_l 10 means the peak is below 2^21, so a shift of 8 leaves d below 2^13. The
    // cap at 16 keeps the shift at 2 or more.
    shift = sub(18, shift);
    for (int i = 0; i < SubFrLen; ++i)
        d[i] = extract_l(L_shr(y32[i], shift));
}

// first is the grid. Only tracks 0 .. 2 (offsets 0, 2, 4) are used, since these are the pulses
// tested before the fourth loop.
Word16 ThresholdOf(const Word16* d, int first)
{
    Word16 max0 = d[first];
    Word16 max1 = d[first + 2];
    Word16 max2 = d[first + 4];
    for (int i = first + Step; i < SubFrLen; i += Step) {
        if (d[i] > max0)
            max0 = d[i];
        if (d[i + 2] > max1)
            max1 = d[i + 2];
        if (d[i + 4] > max2)
            max2 = d[i + 4];
    }
    const Word16 top = add(add(max0, max1), max2);
    Word32 sum = 0;
    for (int i = first; i < SubFrLen; i += Step) {
        sum = L_mac(sum, d[i], 1);
        sum = L_mac(sum, d[i + 2], 1);
        sum = L_mac(sum, d[i + 4], 1);
    }
    // L_mac doubles each value, so sum >> 4 is the 24-value total / 8, which is the mean of a
    // three-pulse sum.
    const Word16 mean = extract_l(L_shr(sum, 4));
    return add(mult(sub(top, mean), Threshold), mean);
}

// Quantized gain of the filtered codeword y (scaled down in place).
Word16 QuantizeGain(const Word16* target, Word16* y, Word16& level)
{
    // Scaled down so the energy accumulation below has headroom.
    for (int i = 0; i < SubFrLen; ++i)
        y[i] = shr(y[i], 3);
    Word32 acc = 0;
    for (int i = 0; i < SubFrLen; ++i)
        acc = L_mac(acc, target[i], y[i]);
    const Word16 expXy = norm_l(acc);
    Word16 xy = extract_h(L_shl(acc, expXy));
    // A non-positive correlation takes the lowest gain level.
    if (xy <= 0) {
        level = 0;
        return FcbkGainTable[0];
    }
    acc = 0;
    for (int i = 0; i < SubFrLen; ++i)
        acc = L_mac(acc, y[i], y[i]);
    const Word16 expYy = norm_l(acc);
    const Word16 yy = extract_h(L_shl(acc, expYy));

    // Both values are normalized to at least 16384, so halving xy keeps it below yy, as div_s
    // needs.
    xy = shr(xy, 1);
    Word16 gain = div_s(xy, yy);
    gain = shr(gain, sub(add(expXy, 5), expYy));

    level = 0;
    Word16 closest = abs_s(sub(gain, FcbkGainTable[0]));
    // Picks the nearest table level; on a tie the lower level is kept.
    for (int i = 1; i < NumOfGainLev; ++i) {
        const Word16 distance = abs_s(sub(gain, FcbkGainTable[i]));
        if (distance < closest) {
            closest = distance;
            level = static_cast<Word16>(i);
        }
    }
    return FcbkGainTable[level];
}

// Adds the pitch repetition that the decoder applies to the codeword.
void Sharpen(Word16* v, Word16 lag, Word16 gain)
{
    // Works forward in place, so a sample repeated from one lag back has already been sharpened,
    // and repeats compound.
    if (lag < TrainLagLimit)
        for (int i = lag; i < SubFrLen; ++i)
            v[i] = add(v[i], mult(v[i - lag], gain));
}

struct Codeword {
    // Kept if no pulse combination scores above zero.
    int position[Tracks] = {0, 2, 4, 6}; // on grid 0
    Word16 grid = 0;
};

// The four nested track loops, maximizing correlation^2 / energy. The fourth
// loop runs only when the first three pulses pass the threshold, and each run
// of it spends one unit of the budget.
// Plain integers give the saturating operators' results here: d is at most
// 2^13 in magnitude, so only a sum of four can reach the 16-bit limit, and the
// energies, at most sixteen correlations of 16 bits, stay far below 2^31.
Codeword SearchTracks(const Word16* d, const Correlations& rr, Word16 thres, Word16& budget)
{
    Codeword best;
    int32_t bestCorrSq = 0;
    // Starting from 0 / 32767, any combination with a positive corrSq wins the first comparison.
    int32_t bestEnergy = MaxWord16;
    for (int i0 = 0; i0 < TrackPositions; ++i0) {
        const int p0 = Step * i0;
        const int32_t alp0 = 2 * rr.energy[0][i0];
        for (int i1 = 0; i1 < TrackPositions; ++i1) {
            const int p1 = Step * i1 + 2;
            const int32_t ps1 = d[p0] + d[p1];
            // Sums for grid 1, whose pulses sit one sample later.
            const int32_t ps1a = d[p0 + 1] + d[p1 + 1];
            const int32_t alp1 = alp0 + 2 * rr.energy[1][i1] + 4 * rr.cross[0][1][i0 * TrackPositions + i1];
            for (int i2 = 0; i2 < TrackPositions; ++i2) {
                const int p2 = Step * i2 + 4;
                int32_t ps2 = ps1 + d[p2];
                const int32_t ps2a = ps1a + d[p2 + 1];
                const int32_t alp2 = alp1 + 2 * rr.energy[2][i2] + 4 * rr.cross[0][2][i0 * TrackPositions + i2] +
                                     4 * rr.cross[1][2][i1 * TrackPositions + i2];

                Word16 grid = 0;
                // The grid is fixed by the first three pulses, and the fourth pulse uses that
                // grid.
                if (ps2a > ps2) {
                    grid = 1;
                    ps2 = ps2a;
                }
                if (ps2 <= thres)
                    continue;

                for (int i3 = 0; i3 < TrackPositions; ++i3) {
                    const int p3 = Step * i3 + 6;
                    // Capped at MaxWord16, as a saturating add would cap it.
                    const int32_t ps3 = std::min<int32_t>(ps2 + d[p3 + grid], MaxWord16);
                    const int32_t alp3 = alp2 + 2 * rr.energy[3][i3] + 4 * rr.cross[0][3][i0 * TrackPositions + i3] +
                                         4 * rr.cross[1][3][i1 * TrackPositions + i3] +
                                         4 * rr.cross[2][3][i2 * TrackPositions + i3];
                    // Cast to 16 bits, which keeps only the low 16 bits of alp3 >> 5.
                    const int32_t alp = static_cast<Word16>(alp3 >> 5);
                    const int32_t corrSq = (ps3 * ps3) >> 15;
                    // Compares corrSq / alp with bestCorrSq / bestEnergy by cross-multiplying,
                    // which avoids a division.
                    if (corrSq * bestEnergy > bestCorrSq * alp) {
                        bestCorrSq = corrSq;
                        bestEnergy = alp;
                        best = Codeword{{p0, p1, p2, p3}, grid};
                    }
                }
                // Counts one unit per run of the fourth loop. On exhaustion budget is left at 0,
                // so the next subframe gets no carry-over.
                if (--budget <= 0)
                    return best;
            }
        }
    }
    return best;
}

} // namespace

void AlgebraicSearch::search(const Kernels& kernels, Word16* excitation, const Word16* target, const Word16* impulse,
                             Word16 lag, Word16 gainIndex, SubframeParams& params)
{
    // Sharpening lag and gain come from the adaptive codebook gain entry.
    const Word16 sharpLag = static_cast<Word16>(lag + Epsi170Table[gainIndex]);
    const Word16 sharpGain = Gain170Table[gainIndex];

    Word16 h[SubFrLen];
    for (int i = 0; i < SubFrLen; ++i)
        h[i] = shr(impulse[i], 1);
    Sharpen(h, sharpLag, sharpGain);

    Correlations rr;
    CorrelateImpulse(kernels, h, rr);
    Word16 d[ExtendedLen];
    CorrelateTarget(kernels, h, target, d);
    // Positions past the subframe add nothing to any pulse sum.
    for (int i = SubFrLen; i < ExtendedLen; ++i)
        d[i] = 0;

    // One sign per pair of neighbouring positions, so both grids share it.
    Word16 sign[ExtendedLen / 2];
    for (int i = 0; i < ExtendedLen; i += 2) {
        // A pair whose sum is negative gets sign -1 and is negated, so the search only adds
        // correlations.
        if (add(d[i], d[i + 1]) >= 0) {
            sign[i / 2] = 1;
        } else {
            sign[i / 2] = -1;
            d[i] = negate(d[i]);
            d[i + 1] = negate(d[i + 1]);
        }
    }
    sign[30] = sign[31] = 1;

    Word16 thres = ThresholdOf(d, 0);
    const Word16 oddThres = ThresholdOf(d, 1);
    if (oddThres > thres)
        thres = oddThres;

    // Folds the pair signs into the cross terms. The energies need no change because sign² = 1.
    for (int a = 0; a < Tracks; ++a)
        for (int b = a + 1; b < Tracks; ++b)
            for (int i = 0; i < TrackPositions; ++i)
                for (int j = 0; j < TrackPositions; ++j) {
                    Word16& r = rr.cross[a][b][i * TrackPositions + j];
                    r = i_mult(r, i_mult(sign[(Step * i + 2 * a) / 2], sign[(Step * j + 2 * b) / 2]));
                }

    // Gets 120 plus the leftover of the previous subframe; after startFrame, the first subframe
    // has 240.
    Word16 budget = static_cast<Word16>(SubframeBudget + extra_);
    const Codeword best = SearchTracks(d, rr, thres, budget);
    extra_ = budget;

    Word16 code[SubFrLen] = {};
    Word16 y[SubFrLen] = {};
    Word16 signs = 0;
    Word32 positions = 0;
    for (int t = 0; t < Tracks; ++t) {
        const int p = best.position[t] + best.grid;
        const Word16 s = sign[p / 2];
        if (s > 0)
            signs = static_cast<Word16>(signs + (1 << t));
        // p >> 3 is the position index i on its track (p = 8i + 2t + grid), packed in 3 bits per
        // track. Example: p = 45 on track 2 puts 5 at bits 6 .. 8.
        positions += static_cast<Word32>(p >> 3) << (3 * t);
        // A pulse past the subframe is packed but places nothing.
        if (p >= SubFrLen)
            continue;
        code[p] = s;
        // Accumulates the pulse's filtered response into y for the gain computation.
        for (int i = p, j = 0; i < SubFrLen; ++i, ++j)
            y[i] = s > 0 ? add(y[i], h[j]) : sub(y[i], h[j]);
    }
    params.pulseSigns = signs;
    params.pulsePositions = positions;
    params.grid = best.grid;
    params.train = 0;

    const Word16 gain = QuantizeGain(target, y, params.gainLevel);
    for (int i = 0; i < SubFrLen; ++i)
        excitation[i] = i_mult(code[i], gain);
    Sharpen(excitation, sharpLag, sharpGain);
}

} // namespace qwfc::celp

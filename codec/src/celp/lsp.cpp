/*
 * Decodes LSP vectors and turns them into LPC filters. InverseQuantizeLsp rebuilds a vector from
 * three 8-bit codebook entries plus a prediction from the previous vector, then spaces it with
 * SpreadLsp. InterpolateLsp blends the previous and current vectors for each subframe. LspToLpc
 * converts each blend in place through a cosine lookup and the sum and difference polynomials. No
 * state is kept between calls, and the previous vector is passed in each time.
 */
#include "lsp.h"

#include "tables.h"

#include <cstdint>

namespace qwfc::celp {
namespace {

// Ordered as the bands are numbered in the packed index.
const Word16* const BandTables[LspQntBands] = {Band0Tb8, Band1Tb8, Band2Tb8};

constexpr Word16 LowestLsp = 0x180;
constexpr Word16 HighestLsp = 0x7e00;
constexpr int StabilityPasses = 10;

// Pushes neighbours apart until every gap is at least minGap; false when
// that does not settle within the allowed passes.
bool SpreadLsp(Word16 lsp[LpcOrder], Word16 minGap)
{
    for (int pass = 0; pass < StabilityPasses; ++pass) {
        // Each pass first clamps the two end frequencies into range.
        if (lsp[0] < LowestLsp)
            lsp[0] = LowestLsp;
        if (lsp[LpcOrder - 1] > HighestLsp)
            lsp[LpcOrder - 1] = HighestLsp;

        for (int j = 1; j < LpcOrder; ++j) {
            // A positive overlap means the pair sits closer than minGap, and each side moves by
            // half of it. For example, with minGap 0x100, 0x1000 and 0x1080 overlap by 0x80 and
            // become 0x0fc0 and 0x10c0.
            Word16 overlap = sub(add(minGap, lsp[j - 1]), lsp[j]);
            if (overlap > 0) {
                overlap = shr(overlap, 1);
                lsp[j - 1] = sub(lsp[j - 1], overlap);
                lsp[j] = add(lsp[j], overlap);
            }
        }

        bool unstable = false;
        for (int j = 1; j < LpcOrder; ++j)
            if (sub(sub(add(lsp[j - 1], minGap), 4), lsp[j]) > 0)
                unstable = true;
        if (!unstable)
            return true;
    }
    // The caller then falls back to the previous vector.
    return false;
}

} // namespace

void InverseQuantizeLsp(Word16 lsp[LpcOrder], const Word16 prevLsp[LpcOrder], Word32 lspIndex, bool erased)
{
    Word16 minGap = 0x0100;
    Word16 predictor = LspPred0;
    // An erased frame ignores its index: it decodes entry 0 of every band and uses a wider gap and
    // the other predictor.
    if (erased) {
        lspIndex = 0;
        minGap = 0x0200;
        predictor = LspPred1;
    }

    // Bands are read from the last one, so the low 8 bits belong to band 2 and band 0 sits on top.
    for (int band = LspQntBands - 1; band >= 0; --band) {
        const int entry = lspIndex & 0xff;
        lspIndex >>= 8;
        const int first = BandInfoTable[band][0];
        const int size = BandInfoTable[band][1];
        for (int j = 0; j < size; ++j)
            lsp[first + j] = BandTables[band][entry * size + j];
    }

    for (int j = 0; j < LpcOrder; ++j) {
        // The prediction works on the previous DC-free vector, and the DC is added back with it.
        const Word16 prediction = mult_r(sub(prevLsp[j], LspDcTable[j]), predictor);
        lsp[j] = add(add(lsp[j], prediction), LspDcTable[j]);
    }

    if (!SpreadLsp(lsp, minGap))
        for (int j = 0; j < LpcOrder; ++j)
            lsp[j] = prevLsp[j];
}

void InterpolateLsp(Word16 lpc[SubFrames * LpcOrder], const Word16 currLsp[LpcOrder], const Word16 prevLsp[LpcOrder])
{
    // Step is a negative fraction, so subframe i gets prev (1 + w) - w curr with w = (i + 1) Step,
    // moving from the previous vector toward the current one. The last subframe ends close to the
    // current vector alone.
    constexpr Word16 Step = MinWord16 / SubFrames;
    Word16 weight = Step;
    for (int i = 0; i < SubFrames; ++i) {
        Word16* out = lpc + i * LpcOrder;
        for (int j = 0; j < LpcOrder; ++j) {
            Word32 acc = L_deposit_h(prevLsp[j]);
            acc = L_mac(acc, weight, prevLsp[j]);
            acc = L_msu(acc, weight, currLsp[j]);
            out[j] = round_w(acc);
        }
        // The interpolated vector is turned into LPC coefficients in place.
        LspToLpc(out);
        weight = add(weight, Step);
    }
}

void LspToLpc(Word16 lsp[LpcOrder])
{
    // Cosines by table lookup with linear interpolation, negated. The table
    // holds a whole turn, so reading the value as an unsigned 9.7 angle keeps
    // a negative one (from a damaged frame) inside it, at its mirror angle.
    for (int i = 0; i < LpcOrder; ++i) {
        const auto angle = static_cast<std::uint16_t>(lsp[i]);
        // The upper bits index the table and the low 7 bits are the fraction between entry j and
        // the next one; next wraps to 0 at the end of the table.
        const int j = angle >> 7;
        const int next = (j + 1) % CosineTableSize;
        Word32 acc = L_deposit_h(CosineTable[j]);
        const Word16 slope = sub(CosineTable[next], CosineTable[j]);
        // The 7 fraction bits are moved to the top of a 16-bit factor, with 0x80 added, and scale
        // the slope between the two entries.
        acc = L_mac(acc, slope, add(shl(static_cast<Word16>(angle & 0x007f), 8), 0x0080));
        acc = L_shl(acc, 1);
        lsp[i] = negate(round_w(acc));
    }

    // Sum and difference polynomials, built from the even and odd frequencies
    // two at a time, halved at each step to stay in range.
    constexpr int Half = LpcOrder / 2;
    Word32 p[Half + 1];
    Word32 q[Half + 1];
    // The first two even and odd frequencies start P and Q as quadratics; each later loop step
    // multiplies in one more factor.
    p[0] = 0x10000000;
    p[1] = L_mac(L_mult(lsp[0], 0x2000), lsp[2], 0x2000);
    p[2] = L_add(L_shr(L_mult(lsp[0], lsp[2]), 1), 0x20000000);
    q[0] = 0x10000000;
    q[1] = L_mac(L_mult(lsp[1], 0x2000), lsp[3], 0x2000);
    q[2] = L_add(L_shr(L_mult(lsp[1], lsp[3]), 1), 0x20000000);

    for (int i = 2; i < Half; ++i) {
        const Word16 pc = lsp[2 * i];
        const Word16 qc = lsp[2 * i + 1];
        p[i + 1] = L_add(L_mls(p[i], pc), p[i - 1]);
        q[i + 1] = L_add(L_mls(q[i], qc), q[i - 1]);

        // Coefficients are updated from the top down, so p[j - 1] and p[j - 2] still hold their
        // values from before this factor when p[j] is written.
        for (int j = i; j >= 2; --j) {
            p[j] = L_add(L_add(L_mls(p[j - 1], pc), L_shr(p[j], 1)), L_shr(p[j - 2], 1));
            q[j] = L_add(L_add(L_mls(q[j - 1], qc), L_shr(q[j], 1)), L_shr(q[j - 2], 1));
        }

        p[0] = L_shr(p[0], 1);
        q[0] = L_shr(q[0], 1);
        p[1] = L_shr(L_add(L_shr(L_deposit_h(pc), static_cast<Word16>(i)), p[1]), 1);
        q[1] = L_shr(L_add(L_shr(L_deposit_h(qc), static_cast<Word16>(i)), q[1]), 1);
    }

    // A(z) = (P(z) (1 + 1/z) + Q(z) (1 - 1/z)) / 2
    for (int i = 0; i < Half; ++i) {
        // The sum and the difference of the combined polynomials give the first and last halves of
        // the coefficients, written back over the array in place.
        Word32 acc = L_sub(L_add(p[i], p[i + 1]), q[i]);
        acc = L_add(acc, q[i + 1]);
        lsp[i] = negate(round_w(L_shl(acc, 3)));

        acc = L_add(L_add(p[i], p[i + 1]), q[i]);
        acc = L_sub(acc, q[i + 1]);
        lsp[LpcOrder - 1 - i] = negate(round_w(L_shl(acc, 3)));
    }
}

} // namespace qwfc::celp

#pragma once
// Small numeric helpers of the G.723.1 coder.

#include "constants.h"

#include <algorithm>
#include <cstdint>

namespace qwfc::celp {

// Scales the vector by a power of two so its largest magnitude lies in
// [2^11, 2^12] and returns that power (negative when the vector was reduced).
inline Word16 NormalizeVector(Word16* v, int len)
{
    int32_t peak = 0;
    for (int i = 0; i < len; ++i)
        peak = std::max(peak, v[i] < 0 ? -int32_t{v[i]} : int32_t{v[i]});
    const Word16 shift = norm_s(static_cast<Word16>(std::min<int32_t>(peak, MaxWord16)));
    // No result exceeds 12 bits, so the scaling is an exact shift.
    if (shift >= 3) {
        for (int i = 0; i < len; ++i)
            v[i] = static_cast<Word16>(v[i] * (1 << (shift - 3)));
    } else {
        for (int i = 0; i < len; ++i)
            v[i] = static_cast<Word16>(v[i] >> (3 - shift));
    }
    return static_cast<Word16>(shift - 3);
}

// Largest magnitude normalizeVector leaves.
inline constexpr int64_t NormalizedPeak = 4096;

// The multiply-accumulate chain sum of 2 a[i] b[i] for vectors from
// normalizeVector over at most SubFrLen samples: no partial sum can reach
// the 32-bit limits there, so a plain (vectorizable) sum is exact.
inline Word32 DotNormalized(const Word16* a, const Word16* b, int n)
{
    static_assert(SubFrLen * 2 * NormalizedPeak * NormalizedPeak <= MaxWord32);
    Word32 sum = 0;
    for (int i = 0; i < n; ++i)
        sum += Word32{a[i]} * b[i];
    return sum * 2;
}

// Sum of magnitudes: with it a caller bounds every partial sum of a
// multiply-accumulate chain, and where the bound stays within 32 bits the
// saturating chain equals the plain (much faster) sum.
// In 32 bits, which vectorize: the coder's vectors are far shorter than 2^16.
inline int64_t MagnitudeSum(const Word16* c, int n)
{
    int32_t sum = 0;
    for (int i = 0; i < n; ++i)
        sum += c[i] < 0 ? -int32_t{c[i]} : c[i];
    return sum;
}

inline int64_t PeakMagnitude(const Word16* v, int n)
{
    int32_t peak = 0;
    for (int i = 0; i < n; ++i)
        peak = std::max(peak, v[i] < 0 ? -int32_t{v[i]} : int32_t{v[i]});
    return peak;
}

inline constexpr int64_t Word16Magnitude = 0x8000;

// Square root of a positive 32-bit value, as a 14-bit result.
inline Word16 SquareRoot(Word32 value)
{
    Word16 root = 0;
    Word16 bit = 0x4000;
    for (int i = 0; i < 14; ++i) {
        const Word16 trial = add(root, bit);
        if (value >= L_mult(trial, trial))
            root = trial;
        bit = shr(bit, 1);
    }
    return root;
}

// The coder's linear congruential noise source.
inline Word16 NextRandom(Word16& seed)
{
    const Word32 t = (L_deposit_l(seed) & 0xffff) * 521 + 259;
    seed = extract_l(t);
    return seed;
}

} // namespace qwfc::celp

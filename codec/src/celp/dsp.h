#pragma once
// Small numeric helpers of the G.723.1 coder.

#include "tables.h"

namespace qwfc::celp {

// Scales the vector so its largest magnitude lies just below 2^12 and returns
// the power of two applied (negative when the vector was reduced).
inline Word16 normalizeVector(Word16* v, int len)
{
    Word16 peak = 0;
    for (int i = 0; i < len; ++i) {
        const Word16 a = abs_s(v[i]);
        if (a > peak)
            peak = a;
    }
    const Word16 shift = norm_s(peak);
    const Word16 factor = ShiftTable[shift];
    for (int i = 0; i < len; ++i)
        v[i] = extract_l(L_shr(L_mult(factor, v[i]), 4));
    return sub(shift, 3);
}

// Square root of a positive 32-bit value, as a 14-bit result.
inline Word16 squareRoot(Word32 value)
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
inline Word16 nextRandom(Word16& seed)
{
    const Word32 t = (L_deposit_l(seed) & 0xffff) * 521 + 259;
    seed = extract_l(t);
    return seed;
}

} // namespace qwfc::celp

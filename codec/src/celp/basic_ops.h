#pragma once
// The saturating fixed-point operators the G.723.1 coder is defined with.
// Every result must match the Recommendation's operators bit for bit, so each
// function keeps their exact saturation and rounding; they are inline and
// mostly branch-free because the coder spends nearly all its time in them.
// No overflow flag is kept: nothing in the decoder reads one.

#include <cstdint>

namespace qwfc::celp {

using Word16 = int16_t;
using Word32 = int32_t;

inline constexpr Word16 MaxWord16 = 0x7fff;
inline constexpr Word16 MinWord16 = -0x8000;
inline constexpr Word32 MaxWord32 = 0x7fffffff;
inline constexpr Word32 MinWord32 = -0x7fffffff - 1;

inline Word16 saturate(Word32 v)
{
    return static_cast<Word16>(v > MaxWord16 ? MaxWord16 : (v < MinWord16 ? MinWord16 : v));
}

inline Word16 add(Word16 a, Word16 b) { return saturate(Word32{a} + b); }
inline Word16 sub(Word16 a, Word16 b) { return saturate(Word32{a} - b); }
inline Word16 abs_s(Word16 a) { return a == MinWord16 ? MaxWord16 : static_cast<Word16>(a < 0 ? -a : a); }
inline Word16 negate(Word16 a) { return a == MinWord16 ? MaxWord16 : static_cast<Word16>(-a); }
inline Word16 extract_h(Word32 a) { return static_cast<Word16>(a >> 16); }
inline Word16 extract_l(Word32 a) { return static_cast<Word16>(a); }
inline Word32 L_deposit_h(Word16 a) { return static_cast<Word32>(static_cast<uint32_t>(a) << 16); }
inline Word32 L_deposit_l(Word16 a) { return a; }

inline Word32 L_add(Word32 a, Word32 b)
{
    Word32 r;
    if (__builtin_add_overflow(a, b, &r))
        return a < 0 ? MinWord32 : MaxWord32;
    return r;
}

inline Word32 L_sub(Word32 a, Word32 b)
{
    Word32 r;
    if (__builtin_sub_overflow(a, b, &r))
        return a < 0 ? MinWord32 : MaxWord32;
    return r;
}

inline Word32 L_negate(Word32 a) { return a == MinWord32 ? MaxWord32 : -a; }
inline Word32 L_abs(Word32 a) { return a == MinWord32 ? MaxWord32 : (a < 0 ? -a : a); }

// Only -1 x -1 overflows the doubled product.
inline Word32 L_mult(Word16 a, Word16 b)
{
    const Word32 p = Word32{a} * b;
    return p == 0x40000000 ? MaxWord32 : p * 2;
}

inline Word16 mult(Word16 a, Word16 b) { return saturate((Word32{a} * b) >> 15); }
inline Word16 mult_r(Word16 a, Word16 b) { return saturate((Word32{a} * b + 0x4000) >> 15); }

inline Word32 L_mac(Word32 acc, Word16 a, Word16 b) { return L_add(acc, L_mult(a, b)); }
inline Word32 L_msu(Word32 acc, Word16 a, Word16 b) { return L_sub(acc, L_mult(a, b)); }

inline Word16 round_w(Word32 a) { return extract_h(L_add(a, 0x8000)); }
inline Word16 mac_r(Word32 acc, Word16 a, Word16 b) { return round_w(L_mac(acc, a, b)); }
inline Word16 msu_r(Word32 acc, Word16 a, Word16 b) { return round_w(L_msu(acc, a, b)); }

inline Word16 shl(Word16 a, Word16 n);

inline Word16 shr(Word16 a, Word16 n)
{
    if (n < 0)
        return shl(a, static_cast<Word16>(n < -16 ? 16 : -n));
    return static_cast<Word16>(a >> (n > 15 ? 15 : n));
}

inline Word16 shl(Word16 a, Word16 n)
{
    if (n < 0)
        return shr(a, static_cast<Word16>(n < -16 ? 16 : -n));
    if (a == 0)
        return 0;
    if (n > 15)
        return a > 0 ? MaxWord16 : MinWord16;
    return saturate(static_cast<Word32>(static_cast<uint32_t>(Word32{a}) << n));
}

inline Word32 L_shl(Word32 a, Word16 n);

inline Word32 L_shr(Word32 a, Word16 n)
{
    if (n < 0)
        return L_shl(a, static_cast<Word16>(n < -32 ? 32 : -n));
    return a >> (n > 31 ? 31 : n);
}

inline Word32 L_shl(Word32 a, Word16 n)
{
    if (n <= 0)
        return L_shr(a, static_cast<Word16>(n < -32 ? 32 : -n));
    if (n > 31)
        n = 31;
    if (a > (MaxWord32 >> n))
        return MaxWord32;
    if (a < (MinWord32 >> n))
        return MinWord32;
    return static_cast<Word32>(static_cast<uint32_t>(a) << n);
}

inline Word16 shr_r(Word16 a, Word16 n)
{
    if (n > 15)
        return 0;
    Word16 r = shr(a, n);
    if (n > 0 && (a & (1 << (n - 1))) != 0)
        ++r;
    return r;
}

inline Word32 L_shr_r(Word32 a, Word16 n)
{
    if (n > 31)
        return 0;
    Word32 r = L_shr(a, n);
    if (n > 0 && (a & (Word32{1} << (n - 1))) != 0)
        ++r;
    return r;
}

// Leading sign bits of a 16-bit value; 0 for 0.
inline Word16 norm_s(Word16 a)
{
    if (a == 0)
        return 0;
    if (a == -1)
        return 15;
    const uint32_t v = static_cast<uint16_t>(a < 0 ? ~a : a);
    return static_cast<Word16>(__builtin_clz(v) - 17);
}

// Leading sign bits of a 32-bit value; 0 for 0.
inline Word16 norm_l(Word32 a)
{
    if (a == 0)
        return 0;
    if (a == -1)
        return 31;
    const uint32_t v = static_cast<uint32_t>(a < 0 ? ~a : a);
    return static_cast<Word16>(__builtin_clz(v) - 1);
}

// num / den in Q15 for 0 <= num <= den, den > 0. The Recommendation's fifteen
// steps of restoring division give the floor of the quotient, which one
// division gives without their branches.
inline Word16 div_s(Word16 num, Word16 den)
{
    if (num == 0 || den <= 0 || num < 0)
        return 0;
    if (num >= den)
        return MaxWord16;
    return static_cast<Word16>((Word32{num} << 15) / den);
}

// num / (den << 16) in Q15 for num >= 0, den > 0; saturates at 0x7fff. As
// div_s: the floor of (num / 2) * 2^15 / (den * 2^15).
inline Word16 div_l(Word32 num, Word16 den)
{
    if (den <= 0 || num < 0)
        return 0;
    if (num >= L_deposit_h(den))
        return MaxWord16;
    return static_cast<Word16>((num >> 1) / den);
}

// Plain 16-bit product, wrapping as the Recommendation's integer multiply does.
inline Word16 i_mult(Word16 a, Word16 b) { return static_cast<Word16>(Word32{a} * b); }

// A 32-bit value times a Q15 factor.
inline Word32 L_mls(Word32 a, Word16 v)
{
    Word32 t = (a & 0xffff) * Word32{v};
    t >>= 15;
    return L_mac(t, v, extract_h(a));
}

} // namespace qwfc::celp

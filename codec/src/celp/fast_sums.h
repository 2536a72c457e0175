#pragma once
// Sums of products with exactly the results of the saturating accumulator
// chains they replace. When no partial sum can reach the 32-bit limits the
// sum is taken in plain integers, by the coder's kernels; otherwise the
// saturating chain runs as written.

#include "basic_ops.h"
#include "constants.h"
#include "kernels.h"

#include <algorithm>
#include <cstdint>

namespace qwfc::celp {

namespace detail {

inline int64_t Magnitude(Word32 v) { return v < 0 ? -int64_t{v} : int64_t{v}; }

} // namespace detail

// L_mac(... L_mac(acc, a[0], b[0]) ..., a[n-1], b[n-1])
inline Word32 MacSeries(const Kernels& k, Word32 acc, const Word16* a, const Word16* b, int n)
{
    const ProductSums s = k.sumProducts(a, b, n);
    if (detail::Magnitude(acc) + 2 * s.bound <= MaxWord32)
        return static_cast<Word32>(acc + 2 * s.sum);
    for (int i = 0; i < n; ++i)
        acc = L_mac(acc, a[i], b[i]);
    return acc;
}

// L_msu(... L_msu(acc, a[0], b[0]) ..., a[n-1], b[n-1])
inline Word32 MsuSeries(const Kernels& k, Word32 acc, const Word16* a, const Word16* b, int n)
{
    const ProductSums s = k.sumProducts(a, b, n);
    if (detail::Magnitude(acc) + 2 * s.bound <= MaxWord32)
        return static_cast<Word32>(acc - 2 * s.sum);
    for (int i = 0; i < n; ++i)
        acc = L_msu(acc, a[i], b[i]);
    return acc;
}

// acc = L_add(acc, L_shr(L_mult(a[i], b[i]), 1)) over i, from acc = 0.
inline Word32 HalfProductSeries(const Kernels& k, const Word16* a, const Word16* b, int n)
{
    const ProductSums s = k.sumProducts(a, b, n);
    // Below 2^30 no single product is the one L_mult saturates.
    if (s.bound < (int64_t{1} << 30))
        return s.sum;
    Word32 acc = 0;
    for (int i = 0; i < n; ++i)
        acc = L_add(acc, L_shr(L_mult(a[i], b[i]), 1));
    return acc;
}

// The sum of squares of v, exact.
inline int64_t Energy(const Kernels& k, const Word16* v, int n) { return k.sumProducts(v, v, n).bound; }

// The chain L_mac(... L_mac(0, v[0], v[0]) ..., v[n-1], v[n-1]): an energy
// chain only grows, so it saturates exactly when its sum would.
inline Word32 SaturatingEnergy(const Kernels& k, const Word16* v, int n)
{
    const int64_t e = 2 * Energy(k, v, n);
    return e > MaxWord32 ? MaxWord32 : static_cast<Word32>(e);
}

// True when no multiply-accumulate chain from 0 over parts of two vectors of
// these energies can reach the 32-bit limits: by the Cauchy-Schwarz
// inequality, every partial sum of 2 a[i] b[i] lies within
// 2 sqrt(energyA energyB). (A product L_mult saturates needs both energies
// at 2^30 or more, so it is ruled out as well.)
inline bool ChainsStayInRange(int64_t energyA, int64_t energyB)
{
    return __int128{4} * energyA * energyB <= __int128{MaxWord32} * MaxWord32;
}

// out[lag] = MacSeries(k, 0, a + lag, b, n - lag) for every lag < n <= SubFrLen:
// the correlations of a with the start of b. Where the energies bound every
// chain they are taken all at once, by the filter kernel over a copy of a
// that zeros make long enough for every lag.
inline void CorrelationSeries(const Kernels& k, const Word16* a, const Word16* b, int n, Word32* out)
{
    if (!ChainsStayInRange(Energy(k, a, n), Energy(k, b, n))) {
        for (int lag = 0; lag < n; ++lag)
            out[lag] = MacSeries(k, 0, a + lag, b, n - lag);
        return;
    }
    Word16 padded[2 * SubFrLen] = {};
    std::copy(a, a + n, padded);
    k.filter(padded, b, n, out, n);
    for (int lag = 0; lag < n; ++lag)
        out[lag] *= 2;
}

// The two arithmetics a recursive filter's multiply-accumulate chains can run
// in: the saturating one they are defined by, and plain integers, which wrap
// where the other saturates. A filter runs a stretch plainly, and only where
// the values it produced show that some partial sum could have reached the
// 32-bit limits does it run the stretch again with saturation.
struct SaturatingChain {
    static Word32 mac(Word32 acc, Word16 a, Word16 b) { return L_mac(acc, a, b); }
    static Word32 msu(Word32 acc, Word16 a, Word16 b) { return L_msu(acc, a, b); }
};

struct PlainChain {
    static Word32 mac(Word32 acc, Word16 a, Word16 b) { return Wrapped(static_cast<uint32_t>(acc) + Doubled(a, b)); }
    static Word32 msu(Word32 acc, Word16 a, Word16 b) { return Wrapped(static_cast<uint32_t>(acc) - Doubled(a, b)); }

private:
    static uint32_t Doubled(Word16 a, Word16 b) { return 2u * static_cast<uint32_t>(int32_t{a} * b); }
    static Word32 Wrapped(uint32_t v) { return static_cast<Word32>(v); }
};

} // namespace qwfc::celp

#pragma once
// Sums of products with exactly the results of the saturating accumulator
// chains they replace. When no partial sum can reach the 32-bit limits the
// sum is taken in plain integers, which the compiler can vectorize; otherwise
// the saturating chain runs as written.

#include "basic_ops.h"

#include <cstdint>

namespace qwfc::celp {

namespace detail {

struct ProductSums {
    int64_t sum = 0;   // sum of a[i] * b[i]
    int64_t bound = 0; // sum of |a[i] * b[i]|
};

inline ProductSums SumProducts(const Word16* a, const Word16* b, int n)
{
    ProductSums s;
    for (int i = 0; i < n; ++i) {
        const int32_t p = int32_t{a[i]} * b[i];
        s.sum += p;
        s.bound += p < 0 ? -int64_t{p} : int64_t{p};
    }
    return s;
}

inline int64_t Magnitude(Word32 v) { return v < 0 ? -int64_t{v} : int64_t{v}; }

} // namespace detail

// L_mac(... L_mac(acc, a[0], b[0]) ..., a[n-1], b[n-1])
inline Word32 MacSeries(Word32 acc, const Word16* a, const Word16* b, int n)
{
    const detail::ProductSums s = detail::SumProducts(a, b, n);
    if (detail::Magnitude(acc) + 2 * s.bound <= MaxWord32)
        return static_cast<Word32>(acc + 2 * s.sum);
    for (int i = 0; i < n; ++i)
        acc = L_mac(acc, a[i], b[i]);
    return acc;
}

// L_msu(... L_msu(acc, a[0], b[0]) ..., a[n-1], b[n-1])
inline Word32 MsuSeries(Word32 acc, const Word16* a, const Word16* b, int n)
{
    const detail::ProductSums s = detail::SumProducts(a, b, n);
    if (detail::Magnitude(acc) + 2 * s.bound <= MaxWord32)
        return static_cast<Word32>(acc - 2 * s.sum);
    for (int i = 0; i < n; ++i)
        acc = L_msu(acc, a[i], b[i]);
    return acc;
}

// acc = L_add(acc, L_shr(L_mult(a[i], b[i]), 1)) over i, from acc = 0.
inline Word32 HalfProductSeries(const Word16* a, const Word16* b, int n)
{
    const detail::ProductSums s = detail::SumProducts(a, b, n);
    // Below 2^30 no single product is the one L_mult saturates.
    if (s.bound < (int64_t{1} << 30))
        return static_cast<Word32>(s.sum);
    Word32 acc = 0;
    for (int i = 0; i < n; ++i)
        acc = L_add(acc, L_shr(L_mult(a[i], b[i]), 1));
    return acc;
}

} // namespace qwfc::celp

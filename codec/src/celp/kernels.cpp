/*
 * Holds the plain scalar loops and the three fixed kernel sets, and chooses among them at run
 * time. Only the AVX2 set depends on a processor check, made once inside Avx2Kernels. BestKernels
 * and RunnableKernels both go through that check, and the SSE2 set is returned without one.
 */
#include "kernels.h"

#include "kernels_x86.h"

namespace qwfc::celp {

ProductSums SumProductsScalar(const Word16* a, const Word16* b, int n)
{
    // Accumulated unsigned so that a total past 32 bits wraps modulo 2^32 instead of overflowing a
    // signed integer.
    uint32_t sum = 0;
    int64_t bound = 0;
    for (int i = 0; i < n; ++i) {
        // Even -32768 squared, 2^30, fits in 32 bits, so each product is exact.
        const int32_t p = int32_t{a[i]} * b[i];
        sum += static_cast<uint32_t>(p);
        // With n an int, a 64-bit total of magnitudes of at most 2^30 each cannot overflow.
        bound += p < 0 ? -int64_t{p} : int64_t{p};
    }
    return {static_cast<Word32>(sum), bound};
}

Word32 DotScalar(const Word16* a, const Word16* b, int n)
{
    uint32_t sum = 0;
    for (int i = 0; i < n; ++i)
        sum += static_cast<uint32_t>(int32_t{a[i]} * b[i]);
    return static_cast<Word32>(sum);
}

void FilterScalar(const Word16* x, const Word16* taps, int order, Word32* out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = DotScalar(x + i, taps, order);
}

namespace {

const Kernels Scalar{"scalar", SumProductsScalar, DotScalar, FilterScalar};
const Kernels Sse2{"SSE2", x86::SumProductsSse2, x86::DotSse2, x86::FilterSse2};
const Kernels Avx2{"AVX2", x86::SumProductsAvx2, x86::DotAvx2, x86::FilterAvx2};

} // namespace

const Kernels& ScalarKernels() { return Scalar; }

const Kernels& Sse2Kernels() { return Sse2; }

const Kernels* Avx2Kernels()
{
    // Initialized here too, as a coder may be made before main, by a static object.
    static const bool runnable = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return runnable ? &Avx2 : nullptr;
}

const Kernels& BestKernels()
{
    const Kernels* avx2 = Avx2Kernels();
    // There is no fallback to the scalar set here.
    return avx2 != nullptr ? *avx2 : Sse2Kernels();
}

std::vector<const Kernels*> RunnableKernels()
{
    // The scalar set comes first, so the first entry can serve as the reference for the others.
    std::vector<const Kernels*> sets{&Scalar, &Sse2};
    if (const Kernels* avx2 = Avx2Kernels())
        sets.push_back(avx2);
    return sets;
}

} // namespace qwfc::celp

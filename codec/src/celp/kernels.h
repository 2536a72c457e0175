#pragma once
// The loops the coder spends most of its time in, as plain integer sums of
// 16-bit products, in one implementation per instruction set. Every set gives
// the same results; a coder picks its set once, when it is made.

#include "basic_ops.h"

#include <cstdint>
#include <vector>

namespace qwfc::celp {

struct ProductSums {
    Word32 sum;    // sum of a[i] * b[i]; exact whenever bound < 2^31
    int64_t bound; // sum of |a[i] * b[i]|
};

struct Kernels {
    const char* name;
    // Both sums of the products a[i] * b[i] for i < n.
    ProductSums (*sumProducts)(const Word16* a, const Word16* b, int n);
    // The sum of a[i] * b[i] for i < n, modulo 2^32.
    Word32 (*dot)(const Word16* a, const Word16* b, int n);
    // out[i] = the sum of taps[j] * x[i + j] for j < order, modulo 2^32, for i < n.
    void (*filter)(const Word16* x, const Word16* taps, int order, Word32* out, int n);
};

// The plain loops, which every other set must equal.
const Kernels& ScalarKernels();
const Kernels& Sse2Kernels();
// Null when this processor lacks AVX2.
const Kernels* Avx2Kernels();

// The fastest set this processor runs.
const Kernels& BestKernels();
// Every set this processor runs, the plain loops first.
std::vector<const Kernels*> RunnableKernels();

} // namespace qwfc::celp

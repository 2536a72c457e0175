#pragma once
// The kernels written with x86-64 vector instructions: SSE2, which every
// x86-64 processor has, and AVX2, which only runs where the processor says
// it has it. Each keeps the scalar form's results; the wider forms hand the
// last few samples on to the narrower ones.

#include "kernels.h"

namespace qwfc::celp {

ProductSums SumProductsScalar(const Word16* a, const Word16* b, int n);
Word32 DotScalar(const Word16* a, const Word16* b, int n);
void FilterScalar(const Word16* x, const Word16* taps, int order, Word32* out, int n);

namespace x86 {

ProductSums SumProductsSse2(const Word16* a, const Word16* b, int n);
Word32 DotSse2(const Word16* a, const Word16* b, int n);
void FilterSse2(const Word16* x, const Word16* taps, int order, Word32* out, int n);

ProductSums SumProductsAvx2(const Word16* a, const Word16* b, int n);
Word32 DotAvx2(const Word16* a, const Word16* b, int n);
void FilterAvx2(const Word16* x, const Word16* taps, int order, Word32* out, int n);

} // namespace x86
} // namespace qwfc::celp

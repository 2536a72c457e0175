// Built for every x86-64 processor: only the functions marked for AVX2 use
// it, and they run only where the processor has it.

#include "kernels_x86.h"

#include <immintrin.h>

// The target attribute lets just the marked functions use AVX2 instructions while the rest of the
// file is built for the base instruction set; they may be called only through the set that
// Avx2Kernels hands out after its processor check.
#define QWFC_AVX2 __attribute__((target("avx2")))

namespace qwfc::celp::x86 {
namespace {

QWFC_AVX2 __m256i Load(const Word16* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }

QWFC_AVX2 __m256i Magnitudes(__m256i v)
{
    // sign is all ones in negative lanes and zero elsewhere, so xor then subtract negates just
    // those lanes; -32768 stays 0x8000, which read as unsigned is 32768.
    const __m256i sign = _mm256_srai_epi16(v, 15);
    return _mm256_sub_epi16(_mm256_xor_si256(v, sign), sign);
}

QWFC_AVX2 __m128i FoldLanes32(__m256i v)
{
    // Adds the upper four 32-bit lanes onto the lower four, wrapping as the scalar sum does.
    return _mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
}

QWFC_AVX2 Word32 LaneSum32(__m256i v)
{
    __m128i s = FoldLanes32(v);
    // Swapping the 64-bit halves and then neighbouring lanes leaves the full total in every lane,
    // so lane 0 is read.
    s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(1, 0, 3, 2)));
    s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(s);
}

QWFC_AVX2 int64_t LaneSum64(__m256i v)
{
    const __m128i s = _mm_add_epi64(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    // Each half holds two 64-bit lanes after the fold; both are added.
    return _mm_cvtsi128_si64(s) + _mm_extract_epi64(s, 1);
}

// Added as unsigned so that the sum wraps modulo 2^32 like the other kernels.
Word32 Wrapped(Word32 a, Word32 b) { return static_cast<Word32>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }

// The first `count` samples (fewer than 16, rounded down to pairs) and zeros
// after them, without reading past them.
QWFC_AVX2 __m256i LoadPairs(const Word16* p, int count)
{
    const __m256i pairIndex = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    // Lane k is enabled while k < count / 2. For example, count 7 loads pairs 0 to 2 (samples 0 to
    // 5) and leaves sample 6 to the caller. Masked-off lanes touch no memory and read as zero.
    const __m256i wanted = _mm256_cmpgt_epi32(_mm256_set1_epi32(count / 2), pairIndex);
    return _mm256_maskload_epi32(reinterpret_cast<const int*>(p), wanted);
}

struct WideSums {
    __m256i sum;   // 32-bit lanes
    __m256i bound; // 64-bit lanes
};

QWFC_AVX2 void AddProducts(WideSums& s, __m256i x, __m256i y)
{
    // madd multiplies 16-bit lanes and adds neighbouring products into 32-bit lanes. Its only
    // wrap, two -32768 squares giving 2^31, has the same value modulo 2^32, so the sum still
    // matches the scalar loop.
    s.sum = _mm256_add_epi32(s.sum, _mm256_madd_epi16(x, y));
    // Unsigned products of the magnitudes, at most 2^30; two of them fit 32 bits.
    const __m256i mx = Magnitudes(x);
    const __m256i my = Magnitudes(y);
    // mullo gives the low 16 bits and mulhi_epu16 the high 16 bits of each unsigned product;
    // interleaving them rebuilds the full 32-bit products.
    const __m256i low = _mm256_mullo_epi16(mx, my);
    const __m256i high = _mm256_mulhi_epu16(mx, my);
    const __m256i pairs = _mm256_add_epi32(_mm256_unpacklo_epi16(low, high), _mm256_unpackhi_epi16(low, high));
    const __m256i zero = _mm256_setzero_si256();
    // Interleaving with zero widens each pair sum to 64 bits as unsigned, which matters because a
    // sum of two magnitudes can reach 2^31.
    s.bound = _mm256_add_epi64(
        s.bound, _mm256_add_epi64(_mm256_unpacklo_epi32(pairs, zero), _mm256_unpackhi_epi32(pairs, zero)));
}

} // namespace

QWFC_AVX2 ProductSums SumProductsAvx2(const Word16* a, const Word16* b, int n)
{
    WideSums s{_mm256_setzero_si256(), _mm256_setzero_si256()};
    int i = 0;
    // Whole blocks of 16 samples, loaded unaligned.
    for (; i + 16 <= n; i += 16)
        AddProducts(s, Load(a + i), Load(b + i));
    const int rest = n - i;
    // The fewer than 16 samples left go in as whole pairs padded with zeros, and the zeros add
    // nothing to either sum.
    AddProducts(s, LoadPairs(a + i, rest), LoadPairs(b + i, rest));
    // The odd last sample, if there is one, is at n - 1. When rest is even, the scalar call gets a
    // count of zero and reads nothing; e.g. n = 37 takes two blocks, pairs from 32 to 35, and
    // sample 36 here.
    const ProductSums last = SumProductsScalar(a + n - rest % 2, b + n - rest % 2, rest % 2);
    return {Wrapped(LaneSum32(s.sum), last.sum), LaneSum64(s.bound) + last.bound};
}

QWFC_AVX2 Word32 DotAvx2(const Word16* a, const Word16* b, int n)
{
    __m256i sum = _mm256_setzero_si256();
    int i = 0;
    for (; i + 16 <= n; i += 16)
        sum = _mm256_add_epi32(sum, _mm256_madd_epi16(Load(a + i), Load(b + i)));
    const int rest = n - i;
    sum = _mm256_add_epi32(sum, _mm256_madd_epi16(LoadPairs(a + i, rest), LoadPairs(b + i, rest)));
    // Same split as SumProductsAvx2: blocks of 16, masked pairs, then at most one scalar product.
    return Wrapped(LaneSum32(sum), DotScalar(a + n - rest % 2, b + n - rest % 2, rest % 2));
}

// As FilterSse2, sixteen outputs at a time. The even and odd outputs
// interleave within each 128-bit half, so the halves are put in order last.
QWFC_AVX2 void FilterAvx2(const Word16* x, const Word16* taps, int order, Word32* out, int n)
{
    // Taps are taken two at a time; an odd last tap is handled after the pair loop.
    const int pairs = order / 2;
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        __m256i even = _mm256_setzero_si256();
        __m256i odd = _mm256_setzero_si256();
        for (int p = 0; p < pairs; ++p) {
            const int j = 2 * p;
            // The tap pair is broadcast as one 32-bit value, taps[j] low and taps[j + 1] high.
            // madd then gives lane m the contribution x[i+j+2m] taps[j] + x[i+j+2m+1] taps[j+1] to
            // output i + 2m, and the load shifted by one gives output i + 2m + 1.
            const __m256i pair = _mm256_set1_epi32(
                static_cast<int32_t>(static_cast<uint16_t>(taps[j]) | static_cast<uint32_t>(taps[j + 1]) << 16));
            even = _mm256_add_epi32(even, _mm256_madd_epi16(Load(x + i + j), pair));
            odd = _mm256_add_epi32(odd, _mm256_madd_epi16(Load(x + i + j + 1), pair));
        }
        // Outputs 0-3 and 8-11, then 4-7 and 12-15.
        __m256i low = _mm256_unpacklo_epi32(even, odd);
        __m256i high = _mm256_unpackhi_epi32(even, odd);
        if (order % 2 != 0) {
            // Sample m of this load meets the last tap for output i + m. Signed mullo and mulhi
            // give each product's 16-bit halves, and interleaving them yields the products in the
            // same lane order as low and high.
            const __m256i samples = Load(x + i + order - 1);
            const __m256i tap = _mm256_set1_epi16(taps[order - 1]);
            const __m256i productLow = _mm256_mullo_epi16(samples, tap);
            const __m256i productHigh = _mm256_mulhi_epi16(samples, tap);
            low = _mm256_add_epi32(low, _mm256_unpacklo_epi16(productLow, productHigh));
            high = _mm256_add_epi32(high, _mm256_unpackhi_epi16(productLow, productHigh));
        }
        // Selector 0x20 joins the lower halves of low and high (outputs 0-7), and 0x31 joins the
        // upper halves (outputs 8-15).
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_permute2x128_si256(low, high, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i + 8), _mm256_permute2x128_si256(low, high, 0x31));
    }
    // The fewer than 16 outputs left go to the SSE2 form, which takes eight more if it can and
    // passes the rest to the scalar loop.
    FilterSse2(x + i, taps, order, out + i, n - i);
}

} // namespace qwfc::celp::x86

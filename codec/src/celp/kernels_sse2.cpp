/*
 * SSE2 forms of the three kernels. Each works through eight samples or outputs per step with
 * 16-bit multiply-adds into 32-bit lanes, then hands the remainder to the scalar loop. The dot
 * sums of the two parts are added modulo 2^32, so the results equal the scalar ones. The unnamed
 * helpers do unaligned loads, lane magnitudes and the reduction of lanes to one sum.
 */
#include "kernels_x86.h"

#include <emmintrin.h>

namespace qwfc::celp::x86 {
namespace {

__m128i Load(const Word16* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// |v| as unsigned 16-bit lanes, so that -32768 gives 32768.
__m128i Magnitudes(__m128i v)
{
    // Negative lanes get an all-ones sign mask, so xor then subtract negates them; -32768 stays
    // 0x8000, which is 32768 unsigned.
    const __m128i sign = _mm_srai_epi16(v, 15);
    return _mm_sub_epi16(_mm_xor_si128(v, sign), sign);
}

Word32 LaneSum32(__m128i v)
{
    // The two shuffles add the swapped 64-bit halves and then the swapped neighbours, leaving the
    // wrapped total in every lane; lane 0 is read.
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(v);
}

int64_t LaneSum64(__m128i v)
{
    // The alignment is needed because _mm_store_si128 requires a 16-byte-aligned address.
    alignas(16) int64_t lanes[2];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), v);
    return lanes[0] + lanes[1];
}

} // namespace

ProductSums SumProductsSse2(const Word16* a, const Word16* b, int n)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i sum = zero;
    __m128i bound = zero;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m128i x = Load(a + i);
        const __m128i y = Load(b + i);
        // madd's only wrap, from two -32768 squares, still has the right value modulo 2^32, so the
        // lane sums match the scalar total.
        sum = _mm_add_epi32(sum, _mm_madd_epi16(x, y));
        // Unsigned products of the magnitudes, at most 2^30; two of them fit 32 bits.
        const __m128i mx = Magnitudes(x);
        const __m128i my = Magnitudes(y);
        // mullo and mulhi_epu16 give each unsigned product's low and high 16 bits; interleaving
        // rebuilds the 32-bit products and adds them two per lane.
        const __m128i low = _mm_mullo_epi16(mx, my);
        const __m128i high = _mm_mulhi_epu16(mx, my);
        const __m128i pairs = _mm_add_epi32(_mm_unpacklo_epi16(low, high), _mm_unpackhi_epi16(low, high));
        // Interleaving with zero widens each pair sum to 64 bits as unsigned, since two magnitudes
        // of 2^30 reach 2^31.
        bound = _mm_add_epi64(bound, _mm_add_epi64(_mm_unpacklo_epi32(pairs, zero), _mm_unpackhi_epi32(pairs, zero)));
    }
    // At most seven samples are left; n - i may be zero, and the scalar loop then adds nothing.
    const ProductSums rest = SumProductsScalar(a + i, b + i, n - i);
    // Both parts are added as unsigned so that the total wraps modulo 2^32.
    return {static_cast<Word32>(static_cast<uint32_t>(LaneSum32(sum)) + static_cast<uint32_t>(rest.sum)),
            LaneSum64(bound) + rest.bound};
}

Word32 DotSse2(const Word16* a, const Word16* b, int n)
{
    __m128i sum = _mm_setzero_si128();
    int i = 0;
    for (; i + 8 <= n; i += 8)
        sum = _mm_add_epi32(sum, _mm_madd_epi16(Load(a + i), Load(b + i)));
    return static_cast<Word32>(static_cast<uint32_t>(LaneSum32(sum)) +
                               static_cast<uint32_t>(DotScalar(a + i, b + i, n - i)));
}

// Eight outputs at a time. A pair of taps multiplies neighbouring samples in
// one step, which gives the even outputs from x[i + j] and the odd ones from
// x[i + j + 1]; an odd last tap is multiplied on its own.
void FilterSse2(const Word16* x, const Word16* taps, int order, Word32* out, int n)
{
    const int pairs = order / 2;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m128i even = _mm_setzero_si128();
        __m128i odd = _mm_setzero_si128();
        for (int p = 0; p < pairs; ++p) {
            const int j = 2 * p;
            // taps[j] goes in the low half and taps[j + 1] in the high half of every 32-bit lane.
            // madd with x from i + j then gives lane m the pair's share of output i + 2m, and the
            // load one sample later gives output i + 2m + 1.
            const __m128i pair = _mm_set1_epi32(
                static_cast<int32_t>(static_cast<uint16_t>(taps[j]) | static_cast<uint32_t>(taps[j + 1]) << 16));
            even = _mm_add_epi32(even, _mm_madd_epi16(Load(x + i + j), pair));
            odd = _mm_add_epi32(odd, _mm_madd_epi16(Load(x + i + j + 1), pair));
        }
        // Interleaving even and odd lanes puts outputs 0-3 in first and 4-7 in second.
        __m128i first = _mm_unpacklo_epi32(even, odd);
        __m128i second = _mm_unpackhi_epi32(even, odd);
        if (order % 2 != 0) {
            const __m128i samples = Load(x + i + order - 1);
            const __m128i tap = _mm_set1_epi16(taps[order - 1]);
            // Signed low and high halves of each sample times the last tap; interleaving them
            // gives 32-bit products for outputs in order.
            const __m128i low = _mm_mullo_epi16(samples, tap);
            const __m128i high = _mm_mulhi_epi16(samples, tap);
            first = _mm_add_epi32(first, _mm_unpacklo_epi16(low, high));
            second = _mm_add_epi32(second, _mm_unpackhi_epi16(low, high));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), first);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 4), second);
    }
    // The fewer than eight outputs left use the scalar loop.
    FilterScalar(x + i, taps, order, out + i, n - i);
}

} // namespace qwfc::celp::x86

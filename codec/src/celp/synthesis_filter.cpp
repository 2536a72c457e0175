#include "synthesis_filter.h"

#include "dsp.h"
#include "fast_sums.h"

#include <algorithm>

namespace qwfc::celp {
namespace {

// Runs the filter with plain sums into history, after its LpcOrder past
// outputs; false when the outputs show that a sum could have saturated.
// Every sum's terms are bounded by the largest input and the largest output,
// so where that bound holds, each output in turn equals the saturating
// filter's.
bool RunPlainly(const Word16* input, const Word16* taps, Word16* history)
{
    for (int i = 0; i < SubFrLen; ++i) {
        uint32_t sum = 0; // wraps harmlessly when the bound fails
        for (int j = 0; j < LpcOrder; ++j)
            sum += static_cast<uint32_t>(Word32{taps[j]} * history[i + j]);
        const int64_t acc = (int64_t{input[i]} << 13) + 2 * int64_t{static_cast<Word32>(sum)};
        // round_w(L_shl(acc, 2)): the rounded high half of 4 acc, clamped where the shift saturates.
        history[LpcOrder + i] = static_cast<Word16>(std::clamp<int64_t>((acc + 0x2000) >> 14, MinWord16, MaxWord16));
    }
    const int64_t bound = (PeakMagnitude(input, SubFrLen) << 13) +
                          2 * MagnitudeSum(taps, LpcOrder) * PeakMagnitude(history, LpcOrder + SubFrLen);
    return bound <= MaxWord32;
}

} // namespace

void SynthesisFilter::run(Word16 speech[SubFrLen], const Word16 lpc[LpcOrder])
{
    // Past outputs, oldest first, followed by this subframe's.
    Word16 history[LpcOrder + SubFrLen];
    Word16 taps[LpcOrder];
    for (int j = 0; j < LpcOrder; ++j) {
        history[LpcOrder - 1 - j] = delay_[j];
        taps[LpcOrder - 1 - j] = lpc[j];
    }
    Word16 input[SubFrLen];
    std::copy(speech, speech + SubFrLen, input);
    if (!RunPlainly(input, taps, history))
        for (int i = 0; i < SubFrLen; ++i)
            history[LpcOrder + i] =
                round_w(L_shl(MacSeries(kernels_, Word32{input[i]} << 13, taps, history + i, LpcOrder), 2));
    std::copy(history + LpcOrder, history + LpcOrder + SubFrLen, speech);
    for (int j = 0; j < LpcOrder; ++j)
        delay_[j] = history[LpcOrder + SubFrLen - 1 - j];
}

} // namespace qwfc::celp

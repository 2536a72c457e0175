/*
 * Finds the lag at which a 16-bit signal best repeats itself, as the smallest sum of absolute
 * differences between the signal and itself shifted by the lag.
 */
#include "period_search.h"

#include <cstdlib>

namespace qwfc {

namespace {

template <typename Difference>
int FindPeriod(const int16_t* x, int minLag, int maxLag, int window, Difference difference)
{
    // The strict comparison below keeps the earliest lag on a tie; the search reads maxLag +
    // window samples.
    int bestLag = minLag;
    int32_t bestSum = INT32_MAX;
    for (int lag = minLag; lag <= maxLag; ++lag) {
        int32_t sum = 0;
        for (int k = 0; k < window; ++k)
            sum += std::abs(difference(x[k + lag], x[k]));
        if (sum < bestSum) {
            bestSum = sum;
            bestLag = lag;
        }
    }
    return bestLag;
}

} // namespace

int FindSpeechPeriod(const int16_t* x)
{
    return FindPeriod(x, 16, 120, 120, [](int a, int b) { return a - b; });
}

int FindShiftPeriod(const int16_t* x)
{
    // Each difference is wrapped to 16 bits before abs: 30000 - (-30000) = 60000 wraps to -5536,
    // counted as 5536.
    return FindPeriod(x, 16, 64, 64, [](int a, int b) { return int{static_cast<int16_t>(a - b)}; });
}

} // namespace qwfc

/*
 * Shifts the pitch of one frame without changing its length. apply copies the frame into work_,
 * stretch repeatedly finds a pitch period there, drops or repeats it with a cross-fade, and
 * appends the result to stretched_. resample then reads count samples evenly from stretched_ with
 * linear interpolation. Gains and positions are fixed point with 16384 as one.
 */
#include "pitch_shift.h"

#include <algorithm>

#include "period_search.h"

namespace qwfc {

namespace {

constexpr int kUnity = 16384;

// Samples kept straight per period, in 1/256 of a period, for steps 1-7.
constexpr std::array<int, PitchShifter::kSteps> kStraightRatio{256, 383, 1023, 1280, 568, 393, 256};

constexpr bool LowersPitch(int step) { return step <= 3; }

// Periods are at least 16, so the divisor is at least 15: period 16 gives 1092 per sample,
// reaching 15 * 1092 = 16380, just under unity, at the period's last sample.
int FadeIncrement(int period) { return kUnity / (period - 1); }

// Position step when `count` samples are read evenly from `stretchedLength`.
int ResampleStep(int stretchedLength, int count) { return std::min(32767, stretchedLength * kUnity / count); }

} // namespace

void PitchShifter::reset() { work_.fill(0); }

void PitchShifter::apply(int step, int16_t* samples, int count)
{
    std::copy_n(samples, count, work_.begin());
    resample(stretch(step, count), samples, count);
}

int PitchShifter::stretch(int step, int count)
{
    int stretchedLength = 0;
    int consumed = 0;
    // Each cycle needs 128 samples because FindShiftPeriod reads that many.
    while (count - consumed >= kMinCycleInput) {
        const int period = FindShiftPeriod(work_.data());
        const int increment = FadeIncrement(period);
        int start = 0;
        if (LowersPitch(step)) {
            // Fade the second period in from the first, then drop the first.
            for (int i = 0; i < period; ++i) {
                const int a = i * increment;
                work_[period + i] = static_cast<int16_t>((work_[i] * (kUnity - a) + work_[period + i] * a) >> 14);
            }
            start = period;
        } else {
            // Keep the first period, then repeat it faded into the next one.
            append(work_.data(), period, stretchedLength);
            for (int i = 0; i < period; ++i) {
                const int a = i * increment;
                work_[i] = static_cast<int16_t>((work_[period + i] * (kUnity - a) + work_[i] * a) >> 14);
            }
        }
        // For example period 40 at step 3 keeps 40 * 1023 >> 8 = 159 samples straight.
        const int straight = (period * kStraightRatio[step - 1]) >> 8;
        append(work_.data() + start, straight, stretchedLength);
        const int used = start + straight;
        consumed += used;
        // The next cycle starts at work_[0]; the last `used` entries keep their old values.
        std::copy(work_.begin() + used, work_.end(), work_.begin());
    }
    // A remainder shorter than one cycle's input is appended unchanged.
    if (consumed < count)
        append(work_.data(), count - consumed, stretchedLength);
    return stretchedLength;
}

void PitchShifter::append(const int16_t* from, int length, int& stretchedLength)
{
    std::copy_n(from, length, stretched_.begin() + stretchedLength);
    stretchedLength += length;
}

void PitchShifter::resample(int stretchedLength, int16_t* samples, int count) const
{
    const int step = ResampleStep(stretchedLength, count);
    for (int j = 0; j < count; ++j) {
        const int position = j * step;
        // Clamping keeps index + 1 inside the stretched samples; fraction is in sixteenths, e.g.
        // position 20480 gives index 1 and fraction 20 - 16 = 4.
        const int index = std::min(position >> 14, stretchedLength - 2);
        const int fraction = (position >> 10) - 16 * index;
        const int here = stretched_[index];
        samples[j] = static_cast<int16_t>(here + ((fraction * (stretched_[index + 1] - here)) >> 4));
    }
}

} // namespace qwfc

/*
 * Changes the speed of speech frame by frame. Each process call puts the kept history and then the
 * new input into work_, and either passes it through, flushes it on a change of step, or stretches
 * it. Stretching finds a pitch period with FindSpeechPeriod, drops one period when faster or
 * repeats one with a cross-fade when slower, and then copies a number of samples straight that
 * StraightLength works out from the step's ratio. Output that does not fit is owed to the next
 * call through pending_ and the overflow buffer, which keepHistory puts ahead of the unused input.
 */
#include "time_stretcher.h"

#include <algorithm>
#include <cstdio>

#include "period_search.h"

namespace qwfc {

namespace {

constexpr int kWinLength = 120;
constexpr int kFractionBits = 11;
constexpr int kFractionMask = (1 << kFractionBits) - 1;

// Samples copied straight per pitch period, by step.
constexpr std::array<StraightLength::Ratio, TimeStretcher::kMaxStep + 1> kStraightRatios{{
    {2048, 0, 0},      // 2x
    {3413, 682, 1365}, // 1.6x
    {6144, 0, 0},      // 1.33x
    {14336, 0, 0},     // 1.14x
    {0, 0, 0},         // normal speed: not used
    {16384, 0, 0},     // 0.89x
    {8192, 0, 0},      // 0.8x
    {5461, 682, 1365}, // 0.73x
    {4096, 0, 0},      // 0.67x
    {3276, 1638, 819}, // 0.62x
    {2730, 1365, 682}, // 0.57x
    {2340, 1170, 585}, // 0.53x
    {2048, 0, 0},      // 0.5x
}};

constexpr bool IsFaster(int step) { return step < TimeStretcher::kNormalStep; }

// Weight that fades one pitch period into another, per sample, over 32768.
int FadeWeight(int period) { return std::min(32767, 32768 / (period - 1)); }

int16_t Mix(int16_t fadingOut, int16_t fadingIn, int weight)
{
    // Weight 0 gives 32767/32768 of fadingOut and none of fadingIn.
    return static_cast<int16_t>(((32767 - weight) * fadingOut + weight * fadingIn) >> 15);
}

} // namespace

// Copies first and then second, cut to fit dest; e.g. sizes 5 and 10 into 8 give 5 + 3 = 8.
int ConcatenateBounded(std::span<const int16_t> first, std::span<const int16_t> second, std::span<int16_t> dest)
{
    const std::size_t fromFirst = std::min(first.size(), dest.size());
    const std::size_t fromSecond = std::min(second.size(), dest.size() - fromFirst);
    std::copy_n(first.begin(), fromFirst, dest.begin());
    std::copy_n(second.begin(), fromSecond, dest.begin() + fromFirst);
    return static_cast<int>(fromFirst + fromSecond);
}

void TimeStretcher::reset(int step)
{
    history_.fill(0);
    startStep(step);
}

void TimeStretcher::startStep(int step)
{
    step_ = step;
    pending_ = 0;
    // The history counts as kInitSize samples, zeros after reset, which delays all output by that
    // much.
    size_ = kInitSize;
    straightLength_ = StraightLength(kStraightRatios[step]);
}

int TimeStretcher::process(int step, const int16_t* in, int count, int16_t* out)
{
    ++calls_;
    // size_ counts the history and then the new input.
    std::copy_n(history_.begin(), size_, work_.begin());
    std::copy_n(in, count, work_.begin() + size_);
    size_ += count;
    // A step change is handled before anything else; the new step takes effect from the next call.
    if (step != step_)
        return switchStep(step, out);
    if (step == kNormalStep)
        return passThrough(count, out);
    return stretch(outputCount(step, count), out);
}

int TimeStretcher::switchStep(int step, int16_t* out)
{
    if (size_ < kInitSize)
        std::printf("FATAL ERROR!!! %lld: speed.size(%d) < INIT_SIZE(%d)\n", static_cast<long long>(calls_), size_,
                    kInitSize);
    // All but the last kInitSize samples go out, and those kInitSize stay as history.
    const int flushed = std::max(0, size_ - kInitSize);
    copyOut(0, flushed, out);
    keepHistory({}, flushed, kInitSize);
    startStep(step);
    return flushed;
}

int TimeStretcher::passThrough(int count, int16_t* out)
{
    if (size_ != count + kInitSize)
        std::printf("FATAL ERROR!!! %lld: speed.size(%d) = INIT_SIZE(%d)+G_header.pcm_frame(%d)\n",
                    static_cast<long long>(calls_), size_, kInitSize, count);
    // The output is the input of kInitSize samples earlier.
    copyOut(0, count, out);
    keepHistory({}, count, kInitSize);
    return count;
}

int TimeStretcher::stretch(int target, int16_t* out)
{
    int produced = 0;
    int pos = 0;
    int overflowLength = 0;
    auto copyStraight = [&](int length) {
        copyOut(pos, length, out + produced);
        produced += length;
        pos += length;
        size_ -= length;
    };

    // Straight samples owed by the previous call go out first.
    if (pending_ > 0) {
        const int length = std::min(pending_, target);
        copyStraight(length);
        pending_ -= length;
    }
    while (produced < target) {
        if (size_ < kPitchMax + kWinLength)
            std::printf("FATAL ERROR!!! %lld: speed.size(%d) < (PITCH_MAX+WINLENGTH) (%d)\n",
                        static_cast<long long>(calls_), size_, kPitchMax + kWinLength);
        int16_t* x = work_.data() + pos;
        const int period = FindSpeechPeriod(x);
        const int weight = FadeWeight(period);
        if (IsFaster(step_)) {
            // Fade the next period in from this one, then drop this one.
            for (int i = 0; i < period; ++i)
                x[period + i] = Mix(x[i], x[period + i], std::min(i * weight, 32767));
            // Faster speed drops the period from the output by moving past it.
            pos += period;
            size_ -= period;
        } else {
            // Play this period, then play it again faded in from the next one. What
            // the output has no room for is owed to the next call.
            const int played = std::min(target - produced, period);
            copyOut(pos, played, out + produced);
            produced += played;
            // Only the cycle that fills the output can leave a nonzero overflow.
            overflowLength = period - played;
            std::copy_n(x + played, overflowLength, overflow_.begin());
            for (int i = 0; i < period; ++i)
                x[i] = Mix(x[period + i], x[i], std::min(i * weight, 32767));
        }
        int straight = straightLength_.next(period);
        if (produced < target) {
            const int length = std::min(target - produced, straight);
            copyStraight(length);
            straight -= length;
        }
        // Whatever straight copy did not fit is owed to the next call.
        pending_ = straight;
    }
    if (size_ + overflowLength > kBufferLen)
        std::printf("FATAL ERROR!!! %lld: speed.size(%d)+oflw(%d) > BUFFERLEN(%d)\n", static_cast<long long>(calls_),
                    size_, overflowLength, kBufferLen);
    // The owed rest of the played period comes first, then the unused samples.
    keepHistory({overflow_.data(), static_cast<std::size_t>(overflowLength)}, pos, size_);
    // The owed overflow sits ahead of the unused samples in the history, so the next call copies
    // it out first.
    pending_ += overflowLength;
    return target;
}

// Returns period * (a / 2048 + b / 2048^2 + c / 2048^3), carrying each level's fraction in f1_,
// f2_ and f3_ so rounding does not build up over calls. For example ratio {2048, 0, 0} with period
// 50 gives 102400 >> 11 = 50, so at 2x speed a cycle drops 50 samples and keeps 50.
int StraightLength::next(int period)
{
    const int t3 = ratio_.c * period;
    f3_ += t3 & kFractionMask;
    int u = f2_ + (t3 >> kFractionBits) + (f3_ >> kFractionBits);
    f3_ &= kFractionMask;
    const int t2 = ratio_.b * period;
    u += t2 & kFractionMask;
    int v = f1_ + (t2 >> kFractionBits) + (u >> kFractionBits);
    f2_ = u & kFractionMask;
    const int t1 = ratio_.a * period;
    v += t1 & kFractionMask;
    f1_ = v & kFractionMask;
    return (t1 >> kFractionBits) + (v >> kFractionBits);
}

void TimeStretcher::copyOut(int from, int length, int16_t* out) const
{
    std::copy_n(work_.begin() + from, length, out);
}

// What does not fit in the history is dropped from its end.
void TimeStretcher::keepHistory(std::span<const int16_t> owed, int from, int length)
{
    // A negative length keeps nothing from work_.
    const std::span<const int16_t> rest(work_.data() + from, static_cast<std::size_t>(std::max(length, 0)));
    // size_ becomes what fits in history_; the rest is dropped from its end.
    size_ = ConcatenateBounded(owed, rest, history_);
}

} // namespace qwfc

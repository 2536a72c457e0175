#pragma once
// Playback speed change in 13 steps that keeps the pitch: whole pitch periods
// are dropped (faster) or repeated (slower) with cross-fades, and the samples
// between them are copied straight.

#include <array>
#include <cstdint>
#include <span>

#include "qwfc/speed_changer.h"

namespace qwfc {

// Copies `first`, then `second`, into `dest`, dropping from the end of `second`
// whatever does not fit. Returns the number of samples copied.
int ConcatenateBounded(std::span<const int16_t> first, std::span<const int16_t> second, std::span<int16_t> dest);

// Lengths of P * R for successive pitch periods P, with the ratio
// R = (a + b/2048 + c/2048^2) / 2048. The fraction is carried from one period to
// the next, so the lengths always add up to the whole part of R times their periods.
class StraightLength {
public:
    struct Ratio {
        int a, b, c;
    };

    StraightLength() = default;
    explicit StraightLength(Ratio ratio) : ratio_(ratio) {}

    int next(int period);

private:
    Ratio ratio_{};
    int f1_ = 0, f2_ = 0, f3_ = 0; // the fraction in three 11-bit places, most significant first
};

class TimeStretcher {
public:
    static constexpr int kNormalStep = kNormalSpeedStep;
    static constexpr int kMaxStep = kSlowestSpeedStep;
    static constexpr int kMaxFrame = 320;
    static constexpr int kInitSize = kSpeedChangerHistory; // history after a reset or a step change
    static constexpr int kBufferLen = 360;                 // the most history kept between calls

    // Output samples per call at `step` for frames of `frameLength` samples.
    static constexpr int outputCount(int step, int frameLength) { return SpeedOutputCount(step, frameLength); }

    TimeStretcher() { reset(kNormalStep); }

    // Starts over at `step` with a history of kInitSize zero samples.
    void reset(int step);

    // Takes `count` (at most kMaxFrame) samples and writes the output to `out`,
    // which holds 2 * count samples. A call with another step flushes the history
    // and switches to that step for the following calls. Returns the number of
    // samples written.
    int process(int step, const int16_t* in, int count, int16_t* out);

private:
    static constexpr int kPitchMax = 120;
    // A pitch search and its cross-fade reach 2 * kPitchMax samples past the read
    // position, which runs past the valid samples only when the history runs short;
    // the spare room keeps those reads inside the buffer.
    static constexpr int kWorkLength = kBufferLen + kMaxFrame + 2 * kPitchMax;

    void startStep(int step);
    int switchStep(int step, int16_t* out);
    int passThrough(int count, int16_t* out);
    int stretch(int target, int16_t* out);
    void copyOut(int from, int length, int16_t* out) const;
    void keepHistory(std::span<const int16_t> owed, int from, int length);

    std::array<int16_t, kBufferLen> history_{};
    std::array<int16_t, kWorkLength> work_{}; // the history, then the new samples
    std::array<int16_t, kPitchMax> overflow_{};
    int step_ = kNormalStep;
    int size_ = 0;    // samples in the history (or in work_ while a call runs)
    int pending_ = 0; // samples owed to the output straight from the start of the history
    StraightLength straightLength_;
    int64_t calls_ = 0;
};

} // namespace qwfc

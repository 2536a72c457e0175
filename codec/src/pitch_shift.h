#pragma once
// Pitch shift in seven steps that keeps the frame's length: whole pitch periods
// are dropped (lower pitch) or repeated (higher pitch) with cross-fades, then the
// result is resampled back to the frame's length.

#include <array>
#include <cstdint>

namespace qwfc {

class PitchShifter {
public:
    static constexpr int kMaxFrame = 320;
    static constexpr int kSteps = 7;

    void reset();
    // Shifts `count` (at most kMaxFrame) samples in place; step 1-3 lowers the
    // pitch, 4-7 raises it.
    void apply(int step, int16_t* samples, int count);

private:
    static constexpr int kMinCycleInput = 128;
    // A cycle appends at most twice what it consumes, and the last one may consume
    // up to kMaxFrame - kMinCycleInput samples past the end of the frame.
    static constexpr int kMaxStretched = 2 * (2 * kMaxFrame - kMinCycleInput);

    int stretch(int step, int count);
    void resample(int stretchedLength, int16_t* samples, int count) const;
    void append(const int16_t* from, int length, int& stretchedLength);

    // The last cycle of a frame may read past its valid samples into what the
    // buffer holds from earlier shifts, so it keeps its contents between frames.
    std::array<int16_t, kMaxFrame> work_{};
    std::array<int16_t, kMaxStretched> stretched_{};
};

} // namespace qwfc

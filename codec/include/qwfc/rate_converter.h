#pragma once
// The 4:3 rational resampler of mode 0: zero-stuffing interpolation, a 33-tap
// low-pass at the intermediate rate, and decimation.

#include <array>
#include <cstdint>

namespace qwfc {

class RateConverter {
public:
    static constexpr int kTaps = 33;
    // Both paths of a mode-0 frame run through 960 intermediate samples (320 x 3, 240 x 4).
    static constexpr int kMaxIntermediate = 960;

    RateConverter(int up, int down) { reset(up, down); }

    // Stores the factors (L, M) and clears both filter histories.
    void reset(int up, int down);

    // n samples to n * L / M (320 -> 240). `in` and `out` may be the same buffer.
    void downConvert(const int16_t* in, int16_t* out, int n);
    // n samples to n * M / L (240 -> 320). `in` and `out` may be the same buffer.
    void upConvert(const int16_t* in, int16_t* out, int n);

private:
    using DelayLine = std::array<int16_t, kTaps>;
    static int32_t filter(DelayLine& line, int16_t x);

    int up_ = 3;
    int down_ = 4;
    DelayLine downLine_{};
    DelayLine upLine_{};
    std::array<int16_t, kMaxIntermediate> intermediate_{};
};

} // namespace qwfc

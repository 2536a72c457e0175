#pragma once
// The 4:3 rational resampler of mode 0: zero-stuffing interpolation, a 33-tap
// low-pass at the intermediate rate, and decimation.

#include <array>
#include <cstdint>

namespace qwfc {

class RateConverter {
public:
    static constexpr int kTaps = 33;
    // The largest frame either path takes in (320 samples down, 240 up).
    static constexpr int kMaxInput = 320;

    RateConverter(int up, int down) { reset(up, down); }

    // Stores the factors (L, M) and clears both filter histories.
    void reset(int up, int down);

    // n samples to n * L / M (320 -> 240). `in` and `out` may be the same buffer.
    void downConvert(const int16_t* in, int16_t* out, int n);
    // n samples to n * M / L (240 -> 320). `in` and `out` may be the same buffer.
    void upConvert(const int16_t* in, int16_t* out, int n);

private:
    // Input samples older than the frame that the filter still reaches.
    static constexpr int kHistory = kTaps - 1;

    // The recent input of one path: history first, then the frame being converted.
    struct Path {
        std::array<int16_t, kHistory + kMaxInput> samples{};
        int32_t filterAt(int position, int interpolation) const;
        void take(const int16_t* in, int n);
        void keepHistory(int n);
    };

    int up_ = 3;
    int down_ = 4;
    Path downPath_;
    Path upPath_;
};

} // namespace qwfc
